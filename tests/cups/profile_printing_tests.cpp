// Custom profiles and presets through a real scheduler: the chosen profile's
// device path reaches the printer's PostScript as the PPD's custom option,
// presets are CUPS instances that lp prints with, and two saves at once keep
// both queues' options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <cups/ppd.h>

#include "CupsDefaults.h"
#include "CupsTestServer.h"
#include "ListedProfiles.h"
#include "ProfileFile.h"
#include "TicketJson.h"

namespace {

const std::string kSample = QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd";
// The two profiles of the list: on the card, and on the disk with
// parentheses in its name, which a PostScript string must escape.
const std::string kCardPath = "/ataCf1a/data/USfiles/Profiles/PHOTO.ICC";
const std::string kDiskPathInPostScript = "(/ata1a/data/USfiles/Profiles/PRF\\0501\\051.ICC)";

std::string sReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool sHasFeature(const std::string &job, const std::string &feature)
{
    std::vector<std::string> features = CupsJobFeatures(job);
    return std::find(features.begin(), features.end(), "%%BeginFeature: " + feature) != features.end();
}

class ProfilePrinting : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new CupsTestServer;
        ASSERT_TRUE(server->ready()) << server->error();
        server->UseFromThisProcess();
        std::string folder = server->folder();
        ASSERT_EQ(server->Run("grep -v '^\\*\\(ja\\.\\)\\?\\(Param\\)\\?Custom' " + kSample + " > " + folder +
                              "/plain.ppd")
                      .status,
                  0);
        for (const auto &[queue, ppd] : {std::pair<std::string, std::string>{"qv17", kSample},
                                         {"left", kSample},
                                         {"right", kSample},
                                         {"plain", folder + "/plain.ppd"}})
            ASSERT_TRUE(server->AddQueue(queue, ppd)) << server->error();
        std::ofstream(folder + "/page.ps") << "%!PS\n72 72 moveto (page) show showpage\n";
        WriteProfiles();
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

    // Two listed RGB profiles, which a failed walk keeps.
    static void WriteProfiles()
    {
        ASSERT_TRUE(WriteListedProfiles(server->home(), {{"PHOTO.ICC", "Studio Photo", kProfileLocationCard},
                                                         {"PRF(1).ICC", "Épreuve", kProfileLocationDisk}}));
    }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };
    static Run Colorpane(const std::string &args)
    {
        static int runs = 0;
        std::string err = server->folder() + "/colorpane" + std::to_string(++runs) + ".err";
        CupsCommandResult run =
            server->Run(QV_BINARY_DIR "/bin/colorpane --home " + server->home() + " " + args + " 2>" + err, 60);
        return Run{run.status, run.output, sReadFile(err)};
    }
    // The clicks that choose the first custom profile for images and the
    // second for text (the popups hold four PPD choices).
    static std::string ChooseProfiles()
    {
        return "--click QuickColorPopup=4 --click GoToAdvancedOptionsButton --click ImageRGBSourcePopup=5 "
               "--click AdvancedOptionsTab=2 --click TextRGBSourcePopup=6 ";
    }
    std::string Page() const { return server->folder() + "/page.ps"; }

    static CupsTestServer *server;
};

CupsTestServer *ProfilePrinting::server = nullptr;

// The popups offer the PPD's own choices and the two profiles, and the
// PostScript the printer receives names each chosen profile's path.
TEST_F(ProfilePrinting, ChosenProfilesReachThePostScript)
{
    Run run = Colorpane("--printer qv17 " + ChooseProfiles() + "--controls --ticket-out - --print " + Page());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("ImageRGBSourcePopup\t5\t6\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("TextRGBSourcePopup\t6\t6\t"), std::string::npos) << run.out;
    // The ticket keeps the pane's three entries.
    for (const std::string &entry : {std::string("\"VxImageRGBSourceCustom\": \"True\""),
                                     "\"VxImageRGBSourceCustomFilename\": \"" + kCardPath + "\"",
                                     std::string("\"VxImageRGBSource\": \"None\"")})
        EXPECT_NE(run.out.find(entry), std::string::npos) << entry << " in " << run.out;

    std::vector<std::string> jobs = server->WaitForJobs(server->WaitForJobs(0).size() + 1);
    ASSERT_FALSE(jobs.empty());
    const std::string &job = jobs.back();
    EXPECT_TRUE(sHasFeature(job, "*CustomVxImageRGBSource True")) << job.substr(0, 3000);
    EXPECT_TRUE(sHasFeature(job, "*CustomVxTextRGBSource True"));
    EXPECT_TRUE(sHasFeature(job, "*VxGraphicsRGBSource sRGB"));
    EXPECT_FALSE(sHasFeature(job, "*VxImageRGBSource None"));
    EXPECT_NE(job.find("(" + kCardPath + ")\n<</VxImageRGBSourcePath 3 -1 roll>> setpagedevice"), std::string::npos);
    EXPECT_NE(job.find(kDiskPathInPostScript + "\n<</VxTextRGBSourcePath"), std::string::npos);
}

// On a PPD without custom options the job prints with the rest and says why
// the profile is missing.
TEST_F(ProfilePrinting, APpdWithoutCustomOptionsPrintsWithAWarning)
{
    size_t before = server->WaitForJobs(0).size();
    Run run = Colorpane("--printer plain " + ChooseProfiles() + "--print " + Page());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("'" + kCardPath + "' chosen for VxImageRGBSource cannot reach the printer"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("chosen for VxTextRGBSource cannot reach"), std::string::npos) << run.err;
    std::vector<std::string> jobs = server->WaitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    EXPECT_TRUE(sHasFeature(jobs.back(), "*VxImageRGBSource None"));
    EXPECT_EQ(jobs.back().find("CustomVx"), std::string::npos);
}

// A preset is the instance QUEUE/NAME: lp prints with it, colorpane starts
// from it (the custom profile back in its popup), and it can be deleted.
TEST_F(ProfilePrinting, PresetsAreInstancesThatLpPrints)
{
    Run save = Colorpane("--printer qv17 " + ChooseProfiles() +
                         "--click GoToStandardOptionsButton --click BrightnessPopup=5 -o media=A4 "
                         "--save-preset Épreuve");
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(save.out, "");
    std::string saved = server->Run("lpoptions -p qv17/Épreuve").output;
    EXPECT_NE(saved.find("media=A4"), std::string::npos) << saved;
    EXPECT_NE(saved.find("VxBrightness=Plus2"), std::string::npos) << saved;

    size_t before = server->WaitForJobs(0).size();
    CupsCommandResult lp = server->Run("lp -d qv17/Épreuve " + Page());
    ASSERT_EQ(lp.status, 0) << lp.output;
    Run dialogLike = Colorpane("-d qv17/Épreuve --controls --print " + Page());
    ASSERT_EQ(dialogLike.status, 0) << dialogLike.err;
    EXPECT_NE(dialogLike.out.find("ImageRGBSourcePopup\t5\t6\t"), std::string::npos) << dialogLike.out;
    EXPECT_NE(dialogLike.out.find("TextRGBSourcePopup\t6\t6\t"), std::string::npos) << dialogLike.out;
    std::vector<std::string> jobs = server->WaitForJobs(before + 2);
    ASSERT_EQ(jobs.size(), before + 2);
    for (const std::string &job : {jobs[before], jobs[before + 1]}) {
        EXPECT_TRUE(sHasFeature(job, "*CustomVxImageRGBSource True")) << job.substr(0, 3000);
        EXPECT_TRUE(sHasFeature(job, "*VxBrightness Plus2"));
        EXPECT_TRUE(sHasFeature(job, "*PageSize A4"));
        EXPECT_NE(job.find(kDiskPathInPostScript), std::string::npos);
    }
    EXPECT_EQ(CupsJobFeatures(jobs[before]), CupsJobFeatures(jobs[before + 1]));

    Run remove = Colorpane("--printer qv17 --delete-preset Épreuve");
    EXPECT_EQ(remove.status, 0) << remove.err;
    EXPECT_EQ(sReadFile(server->home() + "/.cups/lpoptions").find("qv17/Épreuve"), std::string::npos);
    Run again = Colorpane("--printer qv17 --delete-preset Épreuve");
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("there is no preset qv17/Épreuve"), std::string::npos) << again.err;

    struct Case {
        const char *name, *reason;
    } refused[] = {{"''", "needs a value"},
                   {"a/b", "cannot hold '/'"},
                   {"'two words'", "spaces or control characters"},
                   {"\"$(printf 'tab\\there')\"", "spaces or control characters"}};
    for (const Case &c : refused) {
        Run bad = Colorpane("--printer qv17 --save-preset " + std::string(c.name));
        EXPECT_EQ(bad.status, 2) << c.name;
        EXPECT_NE(bad.err.find(c.reason), std::string::npos) << c.name << ": " << bad.err;
    }
}

// The pane's list holds 8.3 names only, but a list written by another program
// may name a path with spaces and accented letters: saved as a preset, it
// reaches the printer as the same string.
TEST_F(ProfilePrinting, APathWithSpacesAndAccentsReachesThePrinter)
{
    const std::string path = "/ata1a/data/USfiles/Profiles/Mon épreuve.icc";
    ppd_file_t *ppd = ppdOpenFile(kSample.c_str());
    ASSERT_NE(ppd, nullptr);
    CFMutableDictionaryRef ticket = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                              &kCFTypeDictionaryValueCallBacks);
    TicketSetString(ticket, "VxGraphicsRGBSource", "None");
    TicketSetString(ticket, "VxGraphicsRGBSourceCustom", "True");
    TicketSetString(ticket, "VxGraphicsRGBSourceCustomFilename", path);
    HostError error;
    bool saved = CupsSavePreset("qv17", "Accents", ticket, error, nullptr, 30, ppd);
    CFRelease(ticket);
    ppdClose(ppd);
    ASSERT_TRUE(saved) << error.message;

    size_t before = server->WaitForJobs(0).size();
    CupsCommandResult lp = server->Run("lp -d qv17/Accents " + Page());
    ASSERT_EQ(lp.status, 0) << lp.output;
    std::vector<std::string> jobs = server->WaitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    EXPECT_TRUE(sHasFeature(jobs.back(), "*CustomVxGraphicsRGBSource True"));
    EXPECT_NE(jobs.back().find("(/ata1a/data/USfiles/Profiles/Mon \\303\\251preuve.icc)"), std::string::npos)
        << jobs.back().substr(0, 3000);
}

// Saves for two queues at once, round after round, keep both queues' choices.
TEST_F(ProfilePrinting, SavesAtOnceKeepBothQueues)
{
    const char *choices[] = {"Standard", "Photo", "Vivid"};  // QuickColorPopup items 1..3
    for (int round = 0; round < 6; ++round) {
        int left = round % 3 + 1, right = (round + 1) % 3 + 1;
        std::string command = "cd " + server->folder() + " || exit 1; ";
        for (const auto &[queue, item] : {std::pair<std::string, int>{"left", left}, {"right", right}})
            command += QV_BINARY_DIR "/bin/colorpane --home " + server->home() + " --printer " + queue +
                       " --click QuickColorPopup=" + std::to_string(item) + " -o qv-round-" + queue + "=" +
                       std::to_string(round) + " --save-defaults 2>>save.err & ";
        CupsCommandResult both = server->Run(command + "wait", 120);
        ASSERT_EQ(both.status, 0) << both.output << sReadFile(server->folder() + "/save.err");
        for (const auto &[queue, item] : {std::pair<std::string, int>{"left", left}, {"right", right}}) {
            std::string saved = server->Run("lpoptions -p " + queue).output;
            for (const std::string &option : {"qv-round-" + queue + "=" + std::to_string(round),
                                              "VxQuickColor=" + std::string(choices[item - 1])})
                EXPECT_NE(saved.find(option), std::string::npos) << "round " << round << ": " << saved;
        }
    }
}

} // namespace
