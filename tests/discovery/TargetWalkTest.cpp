// Walks of the printer a device URI names, against agents on loopback
// addresses that stand for printers: a silent printer, an agent that drops
// requests of several variables, and a printer behind a print server (two
// private schedulers, the client's queue forwarding to the server's).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <CoreFoundation/CoreFoundation.h>
#include <Printing/Printing.h>

#include "CupsTestServer.h"
#include "CustomContext.h"
#include "DiscoveryTestSupport.h"
#include "ProfileList.h"
#include "ProfileWalk.h"
#include "agent/SnmpAgent.h"

namespace {

const char kResponder[] = QV_SOURCE_DIR "/tests/discovery/responder.py";
const char kSamplePPD[] = QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd";

// The one row the responder's table holds, as the RGB list gets it.
const Rows kResponderRow = {{2, 9, "REP.ICC", 4, "Repeated", 1}};

// Runs GetProfilesFromMIB for a printer with this device URI; returns the
// note the walk left in the session.
SInt32 WalkURI(const std::string &uri, std::string *host = nullptr)
{
    PMPrintSession session = PMHostCreateSession();
    CFStringRef ppd = CFStringCreateWithCString(nullptr, kSamplePPD, kCFStringEncodingUTF8);
    CFStringRef deviceURI = CFStringCreateWithCString(nullptr, uri.c_str(), kCFStringEncodingUTF8);
    PMHostSessionSetPrinter(session, CFSTR("QV17"), ppd, deviceURI);
    CustomContext context{};
    context.printSession = session;
    GetProfilesFromMIB(&context);
    SInt32 note = WalkNoteOf(session, host);
    CFRelease(deviceURI);
    CFRelease(ppd);
    PMHostReleaseSession(session);
    return note;
}

// The lines of the responder's request log: the variables of each GetNext.
std::vector<int> RequestsLogged(const std::string &path)
{
    std::vector<int> requests;
    std::ifstream in(path);
    for (int variables; in >> variables;)
        requests.push_back(variables);
    return requests;
}

class AgentWalkTest : public ::testing::Test {
protected:
    void SetUp() override { setup_ = &SnmpPrepareEnvironment(1, 1); }
    void TearDown() override
    {
        for (pid_t pid : agents_)
            SnmpStopAgent(pid);
    }
    // Starts the responder in mode on address, logging its GetNext requests
    // to log (under the setup's folder).
    void Start(const std::string &mode, const std::string &address, const std::string &log)
    {
        std::string error;
        pid_t pid = SnmpStartResponder(*setup_, kResponder, mode, &error, address, setup_->workDir + "/" + log);
        ASSERT_GT(pid, 0) << error;
        agents_.push_back(pid);
    }
    std::string Log(const std::string &log) const { return setup_->workDir + "/" + log; }

    const SnmpTestSetup *setup_ = nullptr;
    std::vector<pid_t> agents_;
};

// A silent printer is asked twice (one request of several variables, then
// one of a single variable in place of its retry), and once again by the next
// walk of the process; the session names the host asked.
TEST_F(AgentWalkTest, SilentPrinterIsAskedTwiceThenOnce)
{
    Start("silent", "127.0.0.2", "silent.log");
    TempHome home;
    std::string host;
    EXPECT_EQ(WalkURI("socket://127.0.0.2:9100/", &host), kPMWalkNoteDidNotAnswer);
    EXPECT_EQ(host, "127.0.0.2");
    EXPECT_EQ(RequestsLogged(Log("silent.log")).size(), 2u);

    EXPECT_EQ(WalkURI("socket://127.0.0.2:9100/"), kPMWalkNoteDidNotAnswer);
    EXPECT_EQ(RequestsLogged(Log("silent.log")).size(), 3u);
}

// An agent that never answers a request of several variables gives the same
// lists as one that answers them, and is then asked one variable at a time.
TEST_F(AgentWalkTest, AgentDroppingRowRequestsGivesTheSameLists)
{
    Start("table", "127.0.0.3", "table.log");
    Start("onebyone", "::1", "onebyone.log");
    StoredLists byRows, oneByOne;
    {
        TempHome home;
        EXPECT_EQ(WalkURI("socket://127.0.0.3/"), kPMWalkNoteNone);
        byRows = ReadFile();
    }
    {
        TempHome home;
        EXPECT_EQ(WalkURI("socket://[::1]/"), kPMWalkNoteNone);
        oneByOne = ReadFile();
    }
    EXPECT_EQ(byRows.rgb, kResponderRow);
    EXPECT_EQ(oneByOne.rgb, byRows.rgb);
    EXPECT_EQ(oneByOne.sim, byRows.sim);
    EXPECT_EQ(oneByOne.dst, byRows.dst);
    std::vector<int> requests = RequestsLogged(Log("onebyone.log"));
    ASSERT_FALSE(requests.empty());
    EXPECT_GT(requests.front(), 1);
    for (size_t i = 1; i < requests.size(); i++)
        EXPECT_EQ(requests[i], 1) << "request " << i;

    // The next walk of that agent asks one variable per request from the start.
    TempHome again;
    size_t before = requests.size();
    EXPECT_EQ(WalkURI("socket://[::1]/"), kPMWalkNoteNone);
    requests = RequestsLogged(Log("onebyone.log"));
    ASSERT_GT(requests.size(), before);
    for (size_t i = before; i < requests.size(); i++)
        EXPECT_EQ(requests[i], 1) << "request " << i;
    EXPECT_EQ(ReadFile().rgb, kResponderRow);
}

// A queue that forwards to a print server: the walk asks the printer the
// server's queue prints to (its agent on 127.0.0.2), not the server.
TEST_F(AgentWalkTest, ForwardingQueueShowsThePrintersProfiles)
{
    Start("table", "127.0.0.2", "printer.log");
    CupsTestServer server;
    ASSERT_TRUE(server.ready()) << server.error();
    CupsTestServer client;
    ASSERT_TRUE(client.ready()) << client.error();
    CupsCommandResult added = server.Run("lpadmin -h " + server.server() +
                                         " -p QV17 -E -v socket://127.0.0.2:9100 -P '" + kSamplePPD + "'");
    ASSERT_EQ(added.status, 0) << added.output;
    added = server.Run("lpadmin -h " + server.server() + " -p QV17 -c Colour");
    ASSERT_EQ(added.status, 0) << added.output;
    for (const char *resource : {"printers/QV17", "classes/Colour"}) {
        SCOPED_TRACE(resource);
        const std::string queue = std::string("Office") + (resource[0] == 'c' ? "Class" : "");
        added = client.Run("lpadmin -h " + client.server() + " -p " + queue + " -E -v ipp://" + server.server() + "/" +
                           resource + " -P '" + kSamplePPD + "'");
        ASSERT_EQ(added.status, 0) << added.output;

        // The client's queue, through colorpane as a person would use it.
        TempHome home;
        std::string command = "CUPS_SERVER=" + client.server() + " " QV_BINARY_DIR "/bin/colorpane --printer " +
                              queue + " --home '" + home.path() + "' --summary >/dev/null 2>&1";
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        EXPECT_EQ(ReadFile().rgb, kResponderRow);
    }
}

} // namespace
