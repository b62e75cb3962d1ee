// Print in the dialog sends the same job as colorpane does with the same
// choices, to a queue of a private scheduler.
#include "DialogFixture.h"

#include <QPushButton>

#include <fstream>
#include <sstream>

#include "CupsTestServer.h"

namespace {

// The "%%BeginFeature:" lines of a job, in order.
std::vector<std::string> Features(const std::string &job)
{
    std::vector<std::string> features;
    std::istringstream in(job);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("%%BeginFeature:", 0) == 0)
            features.push_back(line);
    return features;
}

// The words of the job's "%%QVJobOptions:" line that are the pane's.
std::vector<std::string> PaneOptions(const std::string &job)
{
    std::vector<std::string> words;
    size_t at = job.find("%%QVJobOptions: ");
    if (at == std::string::npos)
        return words;
    std::istringstream line(job.substr(at + 16, job.find('\n', at) - at - 16));
    for (std::string word; line >> word;)
        if (word.rfind("Vx", 0) == 0 || word.rfind("print-color-mode", 0) == 0)
            words.push_back(word);
    std::sort(words.begin(), words.end());
    return words;
}

// Writes the options of its job ahead of the job's data.
const char *const kRecordFilter = R"(#!/bin/sh
printf '%%%%QVJobOptions: %s\n' "$5"
if [ -n "$6" ]; then exec cat "$6"; else exec cat; fi
)";

class DialogPrintTest : public DialogTest {
protected:
    static void SetUpTestSuite()
    {
        server = new CupsTestServer;
        ASSERT_TRUE(server->ready()) << server->error();
        server->UseFromThisProcess();
        ASSERT_TRUE(server->AddFilter("qv-record-options", kRecordFilter));
        std::string folder = server->folder();
        ASSERT_EQ(server->Run("sed \"/^\\*NickName/a *cupsFilter2: \\\"application/vnd.cups-postscript "
                              "application/vnd.cups-postscript 0 qv-record-options\\\"\" " + SamplePPD() + " > " +
                              folder + "/record.ppd")
                      .status,
                  0);
        ASSERT_TRUE(server->AddQueue("QV17", folder + "/record.ppd")) << server->error();
        std::ofstream(folder + "/page.ps") << "%!PS\n72 72 moveto (page) show showpage\n";
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static CupsTestServer *server;
};

CupsTestServer *DialogPrintTest::server = nullptr;

TEST_F(DialogPrintTest, PrintSendsTheJobColorpaneSends)
{
    const std::string page = server->folder() + "/page.ps";
    CupsCommandResult byHost =
        server->Run(QV_BINARY_DIR "/bin/colorpane --home " + home + " --printer QV17 --click BrightnessPopup=5 "
                    "--click QuickColorPopup=4 --click GoToAdvancedOptionsButton --click ImageRenderIntentPopup=2 "
                    "--click GoToStandardOptionsButton --click ColorSeparationCheckBox --print " + page, 60);
    ASSERT_EQ(byHost.status, 0) << byHost.output;

    ASSERT_NO_FATAL_FAILURE(Start("en", "QV17", page));
    ASSERT_TRUE(dialog->printButton()->isEnabled());
    PickItem("BrightnessPopup", 5);
    PickItem("QuickColorPopup", 4);
    ClickWidget("GoToAdvancedOptionsButton");
    PickItem("ImageRenderIntentPopup", 2);
    ClickWidget("GoToStandardOptionsButton");
    ClickWidget("ColorSeparationCheckBox");
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    EXPECT_GT(dialog->lastJob(), 0) << dialog->status().toStdString();

    std::vector<std::string> jobs = server->WaitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(Features(jobs[1]), Features(jobs[0]));
    EXPECT_EQ(PaneOptions(jobs[1]), PaneOptions(jobs[0]));
    EXPECT_FALSE(PaneOptions(jobs[1]).empty());
    const std::vector<std::string> features = Features(jobs[1]);
    for (const char *chosen : {"%%BeginFeature: *VxQuickColor UserDefined", "%%BeginFeature: *VxImageRenderIntent Saturation",
                               "%%BeginFeature: *VxBrightness Plus2"})
        EXPECT_NE(std::find(features.begin(), features.end(), chosen), features.end()) << chosen;
}

} // namespace
