// The headless host as a person or a script runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Runs colorpane with the given arguments (a shell fragment) and a temporary
// home folder, so that no real preferences are touched.
RunResult Colorpane(const std::string &args, const std::string &prefix = "")
{
    char tmpl[] = "/tmp/qv-host-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string cmd = prefix + QV_BINARY_DIR "/bin/colorpane --home " + dir + " " + args + " 2>" + dir + "/err";
    RunResult run{};
    if (std::FILE *p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
            run.out.append(buf.data(), n);
        int st = pclose(p);
        run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    if (std::FILE *e = std::fopen((dir + "/err").c_str(), "r")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), e)) > 0)
            run.err.append(buf.data(), n);
        std::fclose(e);
    }
    std::system(("rm -rf " + dir).c_str());
    return run;
}

const std::string kSample = QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd";
// Carries the model text but breaks the PPD format on line 4.
const std::string kBroken = QV_SOURCE_DIR "/tests/host/fixtures/broken-qv17.ppd";

TEST(Colorpane, PrintsThePaneIdentityReadThroughTheBundle)
{
    RunResult run = Colorpane("--ppd " + kSample);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("creator: vxco"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("title: Color Options"), std::string::npos);
    EXPECT_NE(run.out.find("size: 440 x 310"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

// A copy of the bundle whose Info.plist lacks "CFPlugInTypes".
std::string BundleWithoutTypes()
{
    std::string dir = QV_BINARY_DIR "/test-bundles/NoTypes.plugin";
    std::string cmd = "rm -rf " + dir + " && mkdir -p " QV_BINARY_DIR "/test-bundles && cp -r " QV_BUNDLE_DIR " " +
                      dir + " && python3 -c \"import plistlib,sys;p=sys.argv[1];d=plistlib.load(open(p,'rb'));"
                            "d.pop('CFPlugInTypes');plistlib.dump(d,open(p,'wb'))\" " +
                      dir + "/Contents/Info.plist";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return dir;
}

TEST(Colorpane, RefusesWhatItCannotUse)
{
    struct Case {
        const char *what;
        std::string args;
        int status;
        const char *message;
    } cases[] = {
        {"no printer", "", 2, "--ppd FILE or --printer QUEUE is required"},
        {"home without folder", "--ppd " + kSample + " --home", 2, "--home needs a value"},
        {"missing PPD", "--ppd /nonexistent.ppd", 2, "cannot read the PPD file"},
        {"bad flag", "--ppd " + kSample + " --frobnicate", 2, "unknown option"},
        {"flag without value", "--ppd", 2, "--ppd needs a value"},
        {"missing bundle", "--ppd " + kSample + " --bundle /nonexistent.plugin", 1, "cannot open the plug-in bundle"},
        {"bundle without types", "--ppd " + kSample + " --bundle " + BundleWithoutTypes(), 1, "CFPlugInTypes"},
        {"another model", "--ppd " QV_SOURCE_DIR "/tests/ppd/fixtures/model-lowercase.ppd", 3, "not for the supported printer model"},
        // Input that used to abort the process or be reported as another model.
        {"ticket that is a folder", "--ppd " + kSample + " --ticket-in /tmp --ticket-out -", 2,
         "cannot read the ticket file /tmp: it is a folder"},
        {"PPD that is a folder", "--ppd /tmp --summary", 2, "cannot read the PPD file /tmp: it is a folder"},
        {"PPD libcups cannot parse, summary", "--ppd " + kBroken + " --summary", 2,
         "Missing asterisk in column 1 on line 4"},
        {"PPD libcups cannot parse, ticket", "--ppd " + kBroken + " --ticket-out -", 2,
         "Missing asterisk in column 1 on line 4"},
        {"device URI that is not a URI", "--ppd " + kSample + " --device-uri 'no uri here' --summary", 2,
         "the device URI 'no uri here' is not a URI"},
        {"PPD and queue together", "--ppd " + kSample + " --printer qv17", 2, "name two printers"},
        {"saving without a queue", "--ppd " + kSample + " --save-defaults", 2, "--save-defaults needs --printer QUEUE"},
        // An empty home would be the real home.
        {"empty home", "--ppd " + kSample + " --home ''", 2, "--home needs a value"},
        {"stray word", "--ppd " + kSample + " extra", 2, "unexpected argument 'extra'"},
        {"ticket key with an escaped NUL",
         "--ppd " + kSample + " --ticket-in " QV_SOURCE_DIR "/tests/host/fixtures/nul-key.json --ticket-out -", 2,
         "holds a NUL character"},
        {"bad copies", "--ppd " + kSample + " -n 0", 2, "bad copies '0'"},
        // Copies given as a job option are held to the same range as -n.
        {"copies option over the range", "--ppd " + kSample + " -o copies=99999 --summary", 2,
         "-o bad copies '99999': a number from 1 to 9999"},
        // A pane option whose value the PPD does not list is refused, naming
        // the option and its choices.
        {"pane option with a choice the PPD lacks", "--ppd " + kSample + " -o VxQuickColor=Bogus --summary", 2,
         "no choice 'Bogus' for VxQuickColor (its choices: "},
        {"boolean pane option", "--ppd " + kSample + " -o VxColorAsGray=maybe --ticket-out -", 2,
         "no choice 'maybe' for VxColorAsGray (its choices: True, False)"},
        // A value the scheduler would not take is refused at once.
        {"job option value over 32 KB", "--ppd " + kSample + " -o media=$(head -c 40000 /dev/zero | tr '\\0' x) --summary", 2,
         "-o media: the value is 40000 bytes long; the scheduler takes at most 32767"},
    };
    for (const Case &c : cases) {
        RunResult run = Colorpane(c.args);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n') >= 1, true) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
    }
}

TEST(Colorpane, HelpAndVersion)
{
    RunResult help = Colorpane("--help");
    EXPECT_EQ(help.status, 0) << help.err;
    for (const char *group : {"Printer:", "Ticket:", "Output:", "Profile Management window actions", "lp's job flags:"})
        EXPECT_NE(help.out.find(group), std::string::npos) << group;
    EXPECT_NE(help.out.find("-o NAME[=VALUE]"), std::string::npos);
    RunResult version = Colorpane("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "colorpane " QV_VERSION "\n");
}

// A pane option given with -o is in the ticket before the pane opens.
TEST(Colorpane, PaneOptionOfDashOIsAChoiceInTheTicket)
{
    RunResult run = Colorpane("--ppd " + kSample + " -o VxBrightness=Plus2 -o media=A4 --summary --ticket-out -");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"VxBrightness\": \"Plus2\""), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("media"), std::string::npos) << run.out;
}

// The pane copies the PPD path into a 100-byte ASCII buffer; the host hands it
// a path that fits, so that a long or non-ASCII path works.
TEST(Colorpane, TakesAPPDPathOfAnyLengthAndCharacters)
{
    char tmpl[] = "/tmp/qv-host-path-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string deep = dir + "/Farbprofile für den Drucker im zweiten Stock/" + std::string(80, 'p');
    std::string ppd = deep + "/ORVEN QV17.ppd";
    ASSERT_EQ(std::system(("mkdir -p '" + deep + "' && cp " + kSample + " '" + ppd + "'").c_str()), 0);
    RunResult run = Colorpane("--ppd '" + ppd + "' --summary");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Quick Color\tStandard\n"), std::string::npos) << run.out;
    std::system(("rm -rf " + dir).c_str());
}

// A damaged installation: a copy of the bundle with one file spoiled by the
// shell command given.  colorpane reports the damaged bundle and exits 1; it
// neither blocks on a FIFO (timeout's status 124) nor dies in the loader.
TEST(Colorpane, ReportsADamagedBundle)
{
    const std::string bundle = QV_BINARY_DIR "/test-bundles/Damaged.plugin";
    const std::string res = bundle + "/Contents/Resources/";
    const std::string module = bundle + "/Contents/Linux/ColorOptions.so";
    struct Case {
        const char *what;
        std::string spoil;
        const char *message;
    } cases[] = {
        {"nib missing", "rm " + res + "ColorOptions.nib.plist", "Contents/Resources/ColorOptions.nib.plist is missing"},
        {"nib garbage", "echo garbage >" + res + "ColorOptions.nib.plist",
         "Contents/Resources/ColorOptions.nib.plist is not a valid resource file"},
        {"nib a folder", "rm " + res + "AdvancedOptions.nib.plist && mkdir " + res + "AdvancedOptions.nib.plist",
         "Contents/Resources/AdvancedOptions.nib.plist is not a regular file"},
        {"nib a FIFO", "rm " + res + "ColorOptions.nib.plist && mkfifo " + res + "ColorOptions.nib.plist",
         "Contents/Resources/ColorOptions.nib.plist is not a regular file"},
        {"Info.plist a FIFO", "rm " + bundle + "/Contents/Info.plist && mkfifo " + bundle + "/Contents/Info.plist",
         "Contents/Info.plist is not a regular file"},
        {"module a FIFO", "rm " + module + " && mkfifo " + module, "Contents/Linux/ColorOptions.so is not a regular file"},
        {"module cut short", "truncate -s 1000000 " + module, "Contents/Linux/ColorOptions.so is cut short"},
        {"module cut inside its header", "truncate -s 40 " + module, "Contents/Linux/ColorOptions.so is cut short"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(std::system(("rm -rf " + bundle + " && mkdir -p " QV_BINARY_DIR "/test-bundles && cp -r " QV_BUNDLE_DIR
                               " " + bundle + " && " + c.spoil).c_str()),
                  0)
            << c.what;
        RunResult run = Colorpane("--ppd " + kSample + " --bundle " + bundle + " --summary --ticket-out -", "timeout 60 ");
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("damaged"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.what;
    }
    // A FIFO in place of a localized table does not block: the pane falls
    // back to its own texts.
    ASSERT_EQ(std::system(("rm -rf " + bundle + " && cp -r " QV_BUNDLE_DIR " " + bundle + " && rm " + res +
                           "ja.lproj/Localizable.strings && mkfifo " + res + "ja.lproj/Localizable.strings")
                              .c_str()),
              0);
    RunResult run = Colorpane("--ppd " + kSample + " --bundle " + bundle + " --summary", "LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 timeout 60 ");
    EXPECT_EQ(run.status, 0) << run.err;
    std::system(("rm -rf " + bundle).c_str());
}

} // namespace
