// colorpane with a CUPS queue: the pane's choices reach the printer's
// PostScript and filter, and are saved as the user's defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "CupsTestServer.h"
#include "ListedProfiles.h"
#include "ProfileFile.h"

namespace {

const std::string kSample = QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd";

std::string sReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The words of the job's "%%QVJobOptions:" line.
std::set<std::string> RecordedOptions(const std::string &job)
{
    std::vector<std::string> words = CupsJobOptions(job);
    return std::set<std::string>(words.begin(), words.end());
}

class CupsQueue : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new CupsTestServer;
        ASSERT_TRUE(server->ready()) << server->error();
        server->UseFromThisProcess();
        std::string folder = server->folder();
        // A queue of the supported model whose filter records its options,
        // and one of another model.
        ASSERT_TRUE(server->AddRecordingQueue("record", kSample)) << server->error();
        ASSERT_EQ(server->Run("sed s/QV17/QV18/g " + kSample + " > " + folder + "/other.ppd").status, 0);
        for (const auto &[queue, ppd] : {std::pair<std::string, std::string>{"qv17", kSample},
                                         {"saved", kSample},
                                         {"other", folder + "/other.ppd"},
                                         {"paused", kSample},
                                         {"closed", kSample}})
            ASSERT_TRUE(server->AddQueue(queue, ppd)) << server->error();
        ASSERT_EQ(server->Run("cupsdisable paused && cupsreject closed").status, 0);
        std::ofstream(folder + "/page.ps") << "%!PS\n/Helvetica findfont 12 scalefont setfont\n"
                                              "72 72 moveto (page) show showpage\n";
    }
    static void TearDownTestSuite()
    {
        if (::testing::UnitTest::GetInstance()->current_test_suite()->failed_test_count() > 0 && server != nullptr) {
            std::cerr << server->LogTail();
            server->KeepFolder();
        }
        delete server;
        server = nullptr;
    }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };
    // Runs colorpane with the arguments (a shell fragment) against the
    // fixture's scheduler, with the throwaway home as its preferences home.
    // environment: assignments put before the command, such as CUPS_SERVER=...
    static Run Colorpane(const std::string &args, const std::string &environment = "")
    {
        std::string err = server->folder() + "/colorpane.err";
        CupsCommandResult run = server->Run(environment + " " QV_BINARY_DIR "/bin/colorpane --home " + server->home() +
                                                " " + args + " 2>" + err,
                                            60);
        return Run{run.status, run.output, sReadFile(err)};
    }
    std::string Page() const { return server->folder() + "/page.ps"; }

    static CupsTestServer *server;
};

CupsTestServer *CupsQueue::server = nullptr;

TEST_F(CupsQueue, PrintCarriesThePaneChoicesAsLpDoes)
{
    std::string ticketFile = server->folder() + "/printed.json";
    Run run = Colorpane("--printer qv17 --click BrightnessPopup=5 --click QuickColorPopup=4 "
                        "--click GoToAdvancedOptionsButton --click ImageRenderIntentPopup=2 --ticket-out " +
                        ticketFile + " --print " + Page());
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_GT(std::atoi(run.out.c_str()), 0) << run.out;

    // The same options through lp.
    nlohmann::json ticket = nlohmann::json::parse(sReadFile(ticketFile));
    std::string lp = "lp -d qv17 -o print-color-mode=color";
    for (const auto &[key, value] : ticket.items())
        lp += " -o " + key + "=" + value.get<std::string>();
    CupsCommandResult byLp = server->Run(lp + " " + Page());
    ASSERT_EQ(byLp.status, 0) << byLp.output;

    std::vector<std::string> jobs = server->WaitForJobs(2);
    ASSERT_GE(jobs.size(), 2u);
    std::vector<std::string> pane = CupsJobFeatures(jobs[jobs.size() - 2]), byHand = CupsJobFeatures(jobs.back());
    EXPECT_EQ(pane, byHand);
    long options = std::count_if(pane.begin(), pane.end(),
                                 [](const std::string &f) { return f.rfind("%%BeginFeature: *Vx", 0) == 0; });
    EXPECT_EQ(options, 27);
    for (const char *chosen : {"%%BeginFeature: *VxQuickColor UserDefined", "%%BeginFeature: *VxImageRenderIntent Saturation",
                               "%%BeginFeature: *VxBrightness Plus2"})
        EXPECT_NE(std::find(pane.begin(), pane.end(), chosen), pane.end()) << chosen;
}

// A custom profile chosen in the pane reaches the filter as the PPD's custom
// value, and grayscale asks for a monochrome job.
TEST_F(CupsQueue, CustomProfileEntriesReachTheFilter)
{
    // The walk of the sink (which answers no SNMP) fails; the merge after it
    // keeps a listed user entry that has an index on the printer.
    const std::string home = server->home();
    ASSERT_TRUE(WriteListedProfiles(home, {{"PHOTO.ICC", "Studio Photo", kProfileLocationCard}}));

    std::string in = server->folder() + "/custom.json";
    std::ofstream(in) << R"({"VxQuickColor": "UserDefined", "VxImageRGBSourceCustom": "True",
                            "VxImageRGBSourceCustomFilename": "/ataCf1a/data/USfiles/Profiles/PHOTO.ICC"})";
    size_t before = server->WaitForJobs(0).size();
    Run custom = Colorpane("--printer record --ticket-in " + in + " --print " + Page());
    ASSERT_EQ(custom.status, 0) << custom.err;
    Run gray = Colorpane("--printer record --click ColorAsGrayCheckBox --print " + Page());
    ASSERT_EQ(gray.status, 0) << gray.err;
    std::vector<std::string> jobs = server->WaitForJobs(before + 2);
    ASSERT_EQ(jobs.size(), before + 2);

    // The profile goes as the PPD's custom value; the flag and path entries
    // stay in the ticket.  libcups sends "True" and "False" as booleans,
    // which filters see as NAME and noNAME, as with lp -o.
    std::set<std::string> options = RecordedOptions(jobs[before]);
    for (const char *expected : {"VxImageRGBSource=Custom./ataCf1a/data/USfiles/Profiles/PHOTO.ICC",
                                 "VxTextRGBSource=sRGB", "VxQuickColor=UserDefined", "noVxColorAsGray",
                                 "print-color-mode=color"})
        EXPECT_EQ(options.count(expected), 1u) << expected << " in " << jobs[before].substr(0, 2000);
    for (const std::string &option : options)
        EXPECT_EQ(option.find("RGBSourceCustom"), std::string::npos) << option;
    options = RecordedOptions(jobs[before + 1]);
    for (const char *expected : {"VxColorAsGray", "print-color-mode=monochrome"})
        EXPECT_EQ(options.count(expected), 1u) << expected << " in " << jobs[before + 1].substr(0, 2000);
}

TEST_F(CupsQueue, SavedDefaultsShowInLpoptionsAndTheNextTicket)
{
    // A queue default, the user's option of another queue, and one of this
    // queue that the pane does not own.
    ASSERT_EQ(server->Run("lpadmin -p saved -o VxBrightness=Plus1 && lpoptions -p qv17 -o number-up=2 && "
                          "lpoptions -p saved -o media=A4")
                  .status,
              0);
    Run first = Colorpane("--printer saved --ticket-out -");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(nlohmann::json::parse(first.out)["VxBrightness"], "Plus1");

    Run save = Colorpane("--printer saved --click QuickColorPopup=2 --click EconoModeCheckBox --save-defaults");
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(save.out, "");
    std::string saved = server->Run("lpoptions -p saved").output;
    for (const char *expected : {"VxQuickColor=Photo", "VxEconoMode=True", "VxBrightness=Plus1", "media=A4"})
        EXPECT_NE(saved.find(expected), std::string::npos) << expected << " in " << saved;
    EXPECT_NE(server->Run("lpoptions -p qv17").output.find("number-up=2"), std::string::npos);

    Run next = Colorpane("--printer saved --ticket-out - --summary");
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.out.find("\"VxQuickColor\": \"Photo\""), std::string::npos) << next.out;
    EXPECT_NE(next.out.find("EconoMode\tOn"), std::string::npos) << next.out;
}

// lp's flags go with the job as lp sends them, and a pane option given with
// -o is a choice in the ticket before the pane opens.
TEST_F(CupsQueue, LpFlagsMakeTheJobLpMakes)
{
    std::string ticketFile = server->folder() + "/flags.json";
    size_t before = server->WaitForJobs(0).size();
    Run run = Colorpane("-d record -n 2 -P 2 -o PageSize=Letter -o 'sides=two-sided-long-edge collate' "
                        "-o VxBrightness=Plus2 --ticket-out " + ticketFile + " --print " + Page());
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json ticket = nlohmann::json::parse(sReadFile(ticketFile));
    EXPECT_EQ(ticket["VxBrightness"], "Plus2");
    std::string lp = "lp -d record -n 2 -P 2 -o PageSize=Letter -o 'sides=two-sided-long-edge collate' "
                     "-o print-color-mode=color";
    // The profile options' flag and path entries stay in the ticket: on a PPD
    // with custom profile values the option's own value says it all.
    for (const auto &[key, value] : ticket.items())
        if (key.find("Custom") == std::string::npos)
            lp += " -o " + key + "=" + value.get<std::string>();
    ASSERT_EQ(server->Run(lp + " " + Page()).status, 0);
    // Standard input prints too.
    Run piped = Colorpane("-d record -n 2 -P 2 -o PageSize=Letter -o 'sides=two-sided-long-edge collate' "
                          "-o VxBrightness=Plus2 --print - < " + Page());
    ASSERT_EQ(piped.status, 0) << piped.err;
    ASSERT_EQ(server->Run(lp + " < " + Page()).status, 0);
    std::vector<std::string> jobs = server->WaitForJobs(before + 4);
    ASSERT_EQ(jobs.size(), before + 4);

    // The jobs differ only in what the scheduler stamps on each (identity,
    // times) and in the document name, which standard input has not.
    auto stamped = [](std::string job) {
        for (const char *word : {" job-uuid=", " time-at-", " date-time-at-", " document-name-supplied="})
            for (size_t at; (at = job.find(word)) != std::string::npos;)
                job.erase(at, job.find_first_of(" \n", at + 1) - at);
        return job;
    };
    const std::string pane = stamped(jobs[before]), byLp = stamped(jobs[before + 1]);
    EXPECT_TRUE(pane == byLp) << pane.substr(0, 3000) << "\n----\n" << byLp.substr(0, 3000);
    EXPECT_TRUE(stamped(jobs[before + 2]) == stamped(jobs[before + 3]));
    std::set<std::string> options = RecordedOptions(pane);
    for (const char *expected : {"page-ranges=2", "PageSize=Letter", "sides=two-sided-long-edge", "collate",
                                 "VxBrightness=Plus2", "print-color-mode=color"})
        EXPECT_EQ(options.count(expected), 1u) << expected << " in " << pane.substr(0, 2000);
    std::vector<std::string> all = CupsJobFeatures(pane);
    std::set<std::string> features(all.begin(), all.end());
    EXPECT_EQ(std::count_if(features.begin(), features.end(),
                            [](const std::string &f) { return f.rfind("%%BeginFeature: *Vx", 0) == 0; }),
              27);
    EXPECT_NE(std::find(features.begin(), features.end(), "%%BeginFeature: *PageSize Letter"), features.end());
}

TEST_F(CupsQueue, RefusalsEndWithTheirStatuses)
{
    struct Case {
        const char *what;
        std::string args;
        int status;
        const char *message;
    } cases[] = {
        {"another model", "--printer other --summary", 3, "not for the supported printer model"},
        {"unknown queue", "--printer nosuchqueue --summary", 2, "no CUPS queue named 'nosuchqueue'"},
        // Nothing listens on port 1 of the loopback.
        {"no scheduler", "--printer qv17 --summary", 2, "cannot reach the CUPS scheduler"},
        {"queue refusing jobs", "--printer closed --print " + Page(), 4, "not accepting jobs"},
        {"file of a refused format", "--printer qv17 --print " + kSample, 4, "document-format"},
        {"folder to print", "--printer qv17 --print " + server->folder(), 4, "it is a folder"},
        {"print without a queue", "--ppd " + kSample + " --print " + Page(), 2, "--print needs --printer QUEUE"},
        {"stopped queue keeps the job", "--printer paused --print " + Page(), 0, "is stopped; job"},
        {"empty file name to print", "--printer qv17 --print ''", 2, "--print needs a value"},
        {"FIFO to print", "--printer qv17 --print " + server->folder() + "/fifo", 4, "it is not a regular file"},
        {"endless device to print", "--printer qv17 --print /dev/zero", 4, "it is not a regular file"},
        {"bad page list", "-d qv17 -P 3-1 --print " + Page(), 2, "bad page list '3-1'"},
        {"two queues", "-d qv17 --printer record --summary", 2, "-d and --printer name two queues"},
    };
    ASSERT_EQ(server->Run("rm -f " + server->folder() + "/fifo && mkfifo " + server->folder() + "/fifo").status, 0);
    for (const Case &c : cases) {
        Run run = Colorpane(c.args, std::string(c.what) == "no scheduler" ? "CUPS_SERVER=127.0.0.1:1" : "");
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    }
}

// A scheduler that never answers, or one that is stopped, and files libcups
// would block on or cannot write, end with their real reason.
TEST_F(CupsQueue, SchedulerAndOptionFileProblemsNameTheRealCause)
{
    // A socket that listens but never accepts: connecting works, no answer comes.
    int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr *>(&address), size), 0);
    ASSERT_EQ(listen(silent, 8), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr *>(&address), &size), 0);
    std::string silentServer = "CUPS_SERVER=127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    std::string folder = server->folder();
    ASSERT_EQ(server->Run("mkdir -p " + folder + "/fifohome/.cups " + folder + "/filehome && mkfifo " + folder +
                          "/fifohome/.cups/lpoptions && touch " + folder + "/filehome/.cups")
                  .status,
              0);
    struct Case {
        const char *what;
        std::string environment, args;
        int status;
        std::string message;
    } cases[] = {
        {"scheduler that never answers", silentServer, "--timeout 1 --printer qv17 --summary", 2,
         "the CUPS scheduler 127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + " did not answer in time"},
        {"lpoptions that is a FIFO", "HOME=" + folder + "/fifohome", "--printer qv17 --summary", 2,
         "the saved options file " + folder + "/fifohome/.cups/lpoptions is not a regular file"},
        {"~/.cups that is a file", "HOME=" + folder + "/filehome", "--printer qv17 --save-defaults", 4,
         folder + "/filehome/.cups is not a folder"},
    };
    for (const Case &c : cases) {
        Run run = Colorpane(c.args, c.environment);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.find("successful-ok"), std::string::npos) << c.what << ": " << run.err;
    }
    close(silent);
}

} // namespace
