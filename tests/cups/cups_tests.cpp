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

#include <nlohmann/json.hpp>

#include "CupsTestServer.h"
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

// A custom profile chosen in the pane reaches the filter under its own keys,
// and grayscale asks for a monochrome job.
TEST_F(CupsQueue, CustomProfileEntriesReachTheFilter)
{
    auto *lists = static_cast<ProfileList *>(std::calloc(3, sizeof(ProfileList)));
    ProfileEntry &entry = lists[kProfileClassRGB].entry[0];
    // The walk of the sink (which answers no SNMP) fails; the merge after it
    // keeps a listed user entry that has an index on the printer.
    entry.InMenu = kInMenuUserListed;
    entry.IndexOnDevice = 3;
    entry.ProfileClass = 1;
    entry.Location = kProfileLocationCard;
    std::snprintf(entry.FileName, sizeof entry.FileName, "PHOTO.ICC");
    std::snprintf(entry.ProfileName, sizeof entry.ProfileName, "Studio Photo");
    lists[kProfileClassRGB].iNum = 1;
    std::string home = server->home();
    ASSERT_EQ(std::system(("mkdir -p " + home + "/Library/Preferences").c_str()), 0);
    VxPListSetHomeDirectoryForTesting(home.c_str());
    EXPECT_EQ(VxPListWriteProfile_All(&lists[0], &lists[1], &lists[2]), 0);
    VxPListSetHomeDirectoryForTesting(nullptr);
    std::free(lists);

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

    // libcups sends "True" and "False" as booleans, which filters see as
    // NAME and noNAME, as with lp -o.
    std::set<std::string> options = RecordedOptions(jobs[before]);
    for (const char *expected : {"VxImageRGBSourceCustomFilename=/ataCf1a/data/USfiles/Profiles/PHOTO.ICC",
                                 "VxImageRGBSourceCustom", "noVxTextRGBSourceCustom", "VxImageRGBSource=None",
                                 "VxQuickColor=UserDefined", "noVxColorAsGray", "print-color-mode=color"})
        EXPECT_EQ(options.count(expected), 1u) << expected << " in " << jobs[before].substr(0, 2000);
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
    };
    for (const Case &c : cases) {
        Run run = Colorpane(c.args, std::string(c.what) == "no scheduler" ? "CUPS_SERVER=127.0.0.1:1" : "");
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    }
}

} // namespace
