// colorpane-walk's command line: a bad one ends with one clear line on stderr
// and exit status 2, before any walk (so the real preferences stay untouched).
// A walk whose list cannot be written, or a session that cannot be set up,
// ends with one line and exit status 1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "DiscoveryTestSupport.h"
#include "../support/StoppedHolder.h"
#include "agent/SnmpAgent.h"

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

// Runs the program with arguments; shell commands in setup run first in the
// same subshell (limits that the program inherits).
// Runs a program of the build with arguments; setup runs first in the same
// subshell, wrapper (strace, for example) runs the program.
Outcome RunProgram(const std::string &program, const std::string &arguments, const std::string &setup = "",
                   const std::string &wrapper = "");

Outcome RunWalkProgram(const std::string &arguments, const std::string &setup = "")
{
    return RunProgram("colorpane-walk", arguments, setup);
}

Outcome RunProgram(const std::string &program, const std::string &arguments, const std::string &setup,
                   const std::string &wrapper)
{
    char errPath[] = "/tmp/qv-walk-stderr-XXXXXX";
    int fd = mkstemp(errPath);
    if (fd >= 0)
        close(fd);
    std::string command =
        "(" + setup + " exec " + wrapper + " " QV_BINARY_DIR "/bin/" + program + " " + arguments + ") 2>" + errPath;
    Outcome outcome{-1, "", ""};
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return outcome;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        outcome.out += buffer;
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE *err = fopen(errPath, "r")) {
        while (fgets(buffer, sizeof buffer, err) != nullptr)
            outcome.err += buffer;
        fclose(err);
    }
    remove(errPath);
    return outcome;
}

TEST(WalkProgramTest, BadCommandLinesExitWithTwoAndOneLine)
{
    struct {
        const char *arguments;
        const char *reason;
    } const table[] = {
        {"", "--device-uri is required"},
        {"--ppd /dev/null", "--device-uri is required"},
        {"--device-uri", "--device-uri needs a value"},
        {"--device-uri ''", "--device-uri needs a value"},
        {"--verbose --device-uri socket://127.0.0.1", "unknown option '--verbose'"},
        {"--device-uri socket://127.0.0.1 --home", "--home needs a value"},
    };
    for (auto t : table) {
        SCOPED_TRACE(t.arguments);
        Outcome outcome = RunWalkProgram(t.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, std::string("colorpane-walk: ") + t.reason + " (see --help)\n");
    }
}

TEST(WalkProgramTest, HelpPrintsTheUsage)
{
    Outcome outcome = RunWalkProgram("--help");
    EXPECT_EQ(outcome.status, 0);
    for (const char *option : {"--device-uri URI", "--ppd FILE", "--home DIR", "--version"})
        EXPECT_NE(outcome.out.find(option), std::string::npos) << option << " in " << outcome.out;
}

// Profile list files that cannot be written: the merge's write fails, the
// program says what failed and exits with 1.  The printer is the scripted
// responder on the loopback, serving one row.  A file size limit
// stands in for a full disk: the file can be made, only its bytes do not
// fit (it holds for root too).
TEST(WalkProgramTest, UnwritableListFileIsReported)
{
    namespace fs = std::filesystem;
    const SnmpTestSetup &setup = SnmpPrepareEnvironment(2, 1);
    std::string error;
    pid_t agent = SnmpStartResponder(setup, QV_SOURCE_DIR "/tests/discovery/responder.py", "table", &error);
    ASSERT_GT(agent, 0) << error;
    TempHome home;
    const std::string preferences = home.path() + "/Library/Preferences";
    const std::string file = preferences + "/net.colorpane.printers.QV17PS.profile.plist";
    const std::string longHome = home.path() + "/" + std::string(240, 'h');
    struct {
        const char *why;
        std::string home;
        std::string reason;
        const char *setup;
    } const table[] = {
        {"a folder in the file's place", home.path() + "/folder",
         "cannot write the profile list " + home.path() + "/folder/Library/Preferences/"
             "net.colorpane.printers.QV17PS.profile.plist: Is a directory", ""},
        {"preferences a file", home.path() + "/file",
         "cannot write the profile list " + home.path() + "/file/Library/Preferences/"
             "net.colorpane.printers.QV17PS.profile.plist: Not a directory", ""},
        {"home path over the limit", longHome,
         "cannot write the profile list: its path under the home folder is longer than 255 bytes (or there is no "
         "home folder)", ""},
        {"no room for the file's bytes", home.path() + "/full",
         "cannot write the profile list " + home.path() + "/full/Library/Preferences/"
             "net.colorpane.printers.QV17PS.profile.plist: File too large", "trap '' XFSZ; ulimit -f 1;"},
    };
    fs::create_directories(home.path() + "/folder/Library/Preferences/net.colorpane.printers.QV17PS.profile.plist");
    fs::create_directories(home.path() + "/file/Library");
    std::ofstream(home.path() + "/file/Library/Preferences") << "not a folder";
    fs::create_directories(longHome);
    fs::create_directories(home.path() + "/full");
    for (const auto &t : table) {
        SCOPED_TRACE(t.why);
        Outcome outcome = RunWalkProgram("--device-uri socket://127.0.0.1/ --home '" + t.home + "'", t.setup);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "colorpane-walk: " + t.reason + "\n");
    }

    // The same walk into a writable home succeeds and prints the row.
    Outcome fine = RunWalkProgram("--device-uri socket://127.0.0.1/ --home '" + home.path() + "'");
    SnmpStopAgent(agent);
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(fine.out, "RGB\t0\t2\t9\t1\t4\tREP.ICC\tRepeated\n");
    EXPECT_EQ(fine.err, "");
}

// Another program keeps the list's lock (a stopped process): the walk waits a
// bounded time, merges nothing and says that the list is in use.
TEST(WalkProgramTest, AListKeptByAStoppedProgramIsReported)
{
    const SnmpTestSetup &setup = SnmpPrepareEnvironment(2, 1);
    std::string error;
    pid_t agent = SnmpStartResponder(setup, QV_SOURCE_DIR "/tests/discovery/responder.py", "table", &error);
    ASSERT_GT(agent, 0) << error;
    TempHome home;
    const std::string preferences = home.path() + "/Library/Preferences";
    std::filesystem::create_directories(preferences);
    const std::string list = preferences + "/net.colorpane.printers.QV17PS.profile.plist";
    const std::string lock = preferences + "/net.colorpane.printers.QV17PS.profile.lock";
    StoppedHolder holder(StoppedHolder::Flock(lock));
    ASSERT_TRUE(holder.held());
    Outcome outcome = RunWalkProgram("--device-uri socket://127.0.0.1/ --home '" + home.path() + "'");
    SnmpStopAgent(agent);
    holder.Release();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "colorpane-walk: cannot write the profile list " + list +
                               ": the profile list is in use by another program\n");
    EXPECT_FALSE(std::filesystem::exists(list));
}

// A device URI that is not one cannot make a session: one line, status 1, and
// nothing left allocated (the leak checker would change the status).
TEST(WalkProgramTest, BadDeviceURIIsReported)
{
    Outcome outcome = RunWalkProgram("--device-uri 'ipp://host/%zz'");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "colorpane-walk: cannot set up a printing session for ipp://host/%zz\n");
}

// Names from the printer are printed escaped: a tab, a line feed or a
// terminal control in a name adds no field, no line and no control.
TEST(WalkProgramTest, NamesWithControlsAreEscaped)
{
    const SnmpTestSetup &setup = SnmpPrepareEnvironment(2, 1);
    std::string error;
    pid_t agent = SnmpStartAgent(setup, QV_SOURCE_DIR "/tests/discovery/fixtures/controls.snmprec", &error);
    ASSERT_GT(agent, 0) << error;
    TempHome home;
    Outcome outcome = RunWalkProgram("--device-uri socket://127.0.0.1/ --home '" + home.path() + "'");
    SnmpStopAgent(agent);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "RGB\t0\t2\t51\t1\t4\tTAB.ICC\tTab\\tforged\\t1\\nRGB\\t0\\tfake\n"
                           "RGB\t1\t2\t52\t1\t4\tCSI.ICC\t\\x9b2J\\\\n\n");
}

// A printer that never answers: the merge runs as for any failed walk, and
// the program says so and ends with status 3.
TEST(WalkProgramTest, PrinterThatDoesNotAnswerExitsWithThree)
{
    const SnmpTestSetup &setup = SnmpPrepareEnvironment(2, 1);
    std::string error;
    pid_t agent = SnmpStartResponder(setup, QV_SOURCE_DIR "/tests/discovery/responder.py", "silent", &error);
    ASSERT_GT(agent, 0) << error;
    TempHome home;
    Outcome outcome = RunWalkProgram("--device-uri socket://127.0.0.1/ --home '" + home.path() + "'");
    SnmpStopAgent(agent);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, "colorpane-walk: the printer at 127.0.0.1 did not answer\n");
    EXPECT_TRUE(std::filesystem::exists(home.path() +
                                        "/Library/Preferences/net.colorpane.printers.QV17PS.profile.plist"));
}

const char kProfileListFile[] = "/Library/Preferences/net.colorpane.printers.QV17PS.profile.plist";

// A device URI whose host cannot be one is refused before any walk or merge.
TEST(WalkProgramTest, UnusableHostsAreRefused)
{
    for (const std::string &uri : {std::string("socket://-x"), std::string("socket://[::1"),
                                  "socket://" + std::string(300, 'a') + "/"}) {
        SCOPED_TRACE(uri);
        TempHome home;
        Outcome outcome = RunWalkProgram("--device-uri '" + uri + "' --home '" + home.path() + "'");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "colorpane-walk: the device URI '" + uri + "' names no usable host (see --help)\n");
        EXPECT_FALSE(std::filesystem::exists(home.path() + kProfileListFile));
    }
}

// A printer that cannot be asked over the network: exit 3 with the reason,
// the lists printed as they are, and no name looked up and no packet sent
// for a USB printer (seen by strace).
TEST(WalkProgramTest, PrintersThatCannotBeAskedExitWithThree)
{
    TempHome home;
    ASSERT_TRUE(SeedFile({{4, 11, "PROF01.ICC", 4, "Office", 1}}));
    const std::string seeded = "RGB\t0\t4\t11\t1\t4\tPROF01.ICC\tOffice\n";
    struct {
        const char *uri;
        const char *err;
    } const table[] = {
        {"usb://ORVEN/QV17?serial=A1B2",
         "the device URI usb://ORVEN/QV17?serial=A1B2 names no network host; the printer's stored profiles can be "
         "read only over the network"},
        {"file:///dev/null",
         "the device URI file:///dev/null names no network host; the printer's stored profiles can be read only "
         "over the network"},
        {"socket://printer.invalid:9100/",
         "the printer's host printer.invalid does not resolve; the profile list is unchanged"},
    };
    for (auto t : table) {
        SCOPED_TRACE(t.uri);
        Outcome outcome = RunWalkProgram(std::string("--device-uri '") + t.uri + "' --home '" + home.path() + "'");
        EXPECT_EQ(outcome.status, 3);
        EXPECT_EQ(outcome.out, seeded);
        EXPECT_EQ(outcome.err, std::string("colorpane-walk: ") + t.err + "\n");
    }

    char trace[] = "/tmp/qv-walk-strace-XXXXXX";
    int fd = mkstemp(trace);
    ASSERT_GE(fd, 0);
    close(fd);
    Outcome traced = RunProgram("colorpane-walk",
                                "--device-uri 'usb://ORVEN/QV17?serial=A1B2' --home '" + home.path() + "'",
                                "ASAN_OPTIONS=detect_leaks=0",
                                "strace -f -qq -o " + std::string(trace) + " -e trace=network");
    std::ifstream in(trace);
    std::string calls((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    remove(trace);
    if (traced.status != 3 && calls.empty())
        GTEST_SKIP() << "strace cannot trace here: " << traced.err;
    EXPECT_EQ(traced.status, 3);
    EXPECT_EQ(calls.find("AF_INET"), std::string::npos) << calls;
}

// No program prints a device URI's user name or password: not in a refusal,
// not in a note, not when the URI does not parse.
TEST(WalkProgramTest, NoOutputHoldsTheUserInformation)
{
    // No agent listens on the configured port: a printer that does not answer.
    SnmpPrepareEnvironment(1, 1);
    const std::string ppd = QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd";
    const char *const uris[] = {
        "socket://alice:S3cretPw@127.0.0.1:9100/",
        "ipp://alice:S3cretPw@printer.invalid/ipp/print",
        "ipps://alice:S3cretPw@127.0.0.1:1/ipp/%zz",
        "usb://alice:S3cretPw@ORVEN/QV17",
        "socket://alice:S3cretPw@-x/",
        "socket://alice:S3cretPw@[::1/",
        "lpd://alice:S3cretPw/x@printer.invalid/queue",
    };
    for (const char *uri : uris) {
        TempHome home;
        const std::string common = std::string("--device-uri '") + uri + "' --home '" + home.path() + "'";
        const std::string shot = home.path() + "/shot.png";
        const struct {
            const char *program;
            std::string arguments;
        } runs[] = {
            {"colorpane-walk", common},
            {"colorpane", common + " --ppd '" + ppd + "' --summary"},
            {"colorpane-dialog", common + " --ppd '" + ppd + "' --screenshot '" + shot + "'"},
        };
        for (const auto &run : runs) {
            SCOPED_TRACE(std::string(run.program) + " " + uri);
            Outcome outcome = RunProgram(run.program, run.arguments, "QT_QPA_PLATFORM=offscreen");
            const std::string all = outcome.out + outcome.err;
            EXPECT_EQ(all.find("S3cretPw"), std::string::npos) << all;
            EXPECT_EQ(all.find("alice"), std::string::npos) << all;
        }
    }
}

// Without the SNMP library (a broken file of its name comes first in the
// search path) nothing is walked or merged, and the program says so.
TEST(WalkProgramTest, NoSnmpLibraryLeavesTheListsAlone)
{
    TempHome home;
    ASSERT_TRUE(SeedFile(OneEntryPerState()));
    const std::string folder = home.path() + "/lib";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" QV_NETSNMP_SONAME) << "not a library\n";
    Outcome outcome = RunWalkProgram("--device-uri socket://127.0.0.1/ --home '" + home.path() + "'",
                                     "LD_LIBRARY_PATH='" + folder + "'");
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, "colorpane-walk: the SNMP library cannot be loaded; the profile list is unchanged\n");
    EXPECT_EQ(ReadFile().rgb, OneEntryPerState());
}

} // namespace
