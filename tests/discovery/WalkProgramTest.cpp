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
#include <string>

#include "DiscoveryTestSupport.h"
#include "agent/SnmpAgent.h"

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

// Runs the program with arguments; shell commands in setup run first in the
// same subshell (limits that the program inherits).
Outcome RunWalkProgram(const std::string &arguments, const std::string &setup = "")
{
    char errPath[] = "/tmp/qv-walk-stderr-XXXXXX";
    int fd = mkstemp(errPath);
    if (fd >= 0)
        close(fd);
    std::string command =
        "(" + setup + " exec " QV_BINARY_DIR "/bin/colorpane-walk " + arguments + ") 2>" + errPath;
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
// program says what failed and exits with 1.  The host "-Ci" is refused,
// which merges as a failed walk without any network.  A file size limit
// stands in for a full disk: the file can be made, only its bytes do not
// fit (it holds for root too).
TEST(WalkProgramTest, UnwritableListFileIsReported)
{
    namespace fs = std::filesystem;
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
        Outcome outcome = RunWalkProgram("--device-uri socket://-Ci/ --home '" + t.home + "'", t.setup);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "colorpane-walk: " + t.reason + "\n");
    }

    // The same walk into a writable home succeeds and prints nothing (the
    // lists are empty).
    Outcome fine = RunWalkProgram("--device-uri socket://-Ci/ --home '" + home.path() + "'");
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(fine.err, "");
}

// Another program keeps the list's lock (a stopped process): the walk waits a
// bounded time, merges nothing and says that the list is in use.
TEST(WalkProgramTest, AListKeptByAStoppedProgramIsReported)
{
    TempHome home;
    const std::string preferences = home.path() + "/Library/Preferences";
    std::filesystem::create_directories(preferences);
    const std::string list = preferences + "/net.colorpane.printers.QV17PS.profile.plist";
    const std::string lock = preferences + "/net.colorpane.printers.QV17PS.profile.lock";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0644);
        char c = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1)
            _exit(1);
        raise(SIGSTOP);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    Outcome outcome = RunWalkProgram("--device-uri socket://-Ci/ --home '" + home.path() + "'");
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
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
    EXPECT_EQ(outcome.err, "colorpane-walk: the printer at socket://127.0.0.1/ did not answer\n");
    EXPECT_TRUE(std::filesystem::exists(home.path() +
                                        "/Library/Preferences/net.colorpane.printers.QV17PS.profile.plist"));
}

} // namespace
