// Print in the dialog sends the same job as colorpane does with the same
// choices, to a queue of a private scheduler.
#include <QScrollArea>
#include <QScrollBar>
#include "DialogFixture.h"

#include <QPushButton>

#include <fstream>
#include <sstream>

#include <QInputDialog>

#include "CupsTestServer.h"
#include "ListedProfiles.h"
#include "ProfileFile.h"

namespace {

// The words of the job's "%%QVJobOptions:" line that are the pane's.
std::vector<std::string> PaneOptions(const std::string &job)
{
    std::vector<std::string> words;
    for (const std::string &word : CupsJobOptions(job))
        if (word.rfind("Vx", 0) == 0 || word.rfind("print-color-mode", 0) == 0)
            words.push_back(word);
    std::sort(words.begin(), words.end());
    return words;
}

class DialogPrintTest : public DialogTest {
protected:
    static void SetUpTestSuite()
    {
        server = new CupsTestServer;
        ASSERT_TRUE(server->ready()) << server->error();
        server->UseFromThisProcess();
        std::string folder = server->folder();
        ASSERT_TRUE(server->AddRecordingQueue("QV17", SamplePPD())) << server->error();
        ASSERT_TRUE(server->AddQueue("Second", SamplePPD())) << server->error();
        ASSERT_EQ(server->Run("sed s/QV17/QV18/g " + SamplePPD() + " > " + folder + "/other.ppd").status, 0);
        ASSERT_TRUE(server->AddRecordingQueue("Other", folder + "/other.ppd")) << server->error();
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
    EXPECT_EQ(CupsJobFeatures(jobs[1]), CupsJobFeatures(jobs[0]));
    EXPECT_EQ(PaneOptions(jobs[1]), PaneOptions(jobs[0]));
    EXPECT_FALSE(PaneOptions(jobs[1]).empty());
    const std::vector<std::string> features = CupsJobFeatures(jobs[1]);
    for (const char *chosen : {"%%BeginFeature: *VxQuickColor UserDefined", "%%BeginFeature: *VxImageRenderIntent Saturation",
                               "%%BeginFeature: *VxBrightness Plus2"})
        EXPECT_NE(std::find(features.begin(), features.end(), chosen), features.end()) << chosen;
}

// A preset saved from the dialog, with a custom profile, is listed in the
// chooser; lp prints it, and the dialog started on QUEUE/NAME (the profile
// back in its popup) prints the same job.
TEST_F(DialogPrintTest, APresetPrintsTheSameJobFromLpAndTheDialog)
{
    // One listed profile, which the failed walk of the sink keeps.
    ASSERT_TRUE(WriteListedProfiles(home, {{"PHOTO.ICC", "Studio Photo", kProfileLocationCard}}));

    const std::string page = server->folder() + "/page.ps";
    ASSERT_NO_FATAL_FAILURE(Start("en", "Second", page));
    EXPECT_FALSE(dialog->deletePresetButton()->isEnabled());
    PickItem("BrightnessPopup", 5);
    PickItem("QuickColorPopup", 4);
    ClickWidget("GoToAdvancedOptionsButton");
    // The PPD's four choices and the profile; no pseudo-choice of libcups.
    EXPECT_EQ(GetControl32BitMaximum(Control("ImageRGBSourcePopup")), 5);
    PickItem("ImageRGBSourcePopup", 5);
    QTest::mouseClick(dialog->savePresetButton(), Qt::LeftButton);
    auto *ask = dialog->findChild<QInputDialog *>("PresetName");
    ASSERT_NE(ask, nullptr);
    ask->setTextValue("Proof");
    ask->accept();
    EXPECT_GE(dialog->printers()->findText("Second/Proof"), 0) << dialog->status().toStdString();

    size_t before = server->WaitForJobs(0).size();
    ASSERT_EQ(server->Run("lp -d Second/Proof " + page).status, 0);
    dialog.reset();
    ASSERT_NO_FATAL_FAILURE(Start("en", "Second/Proof", page));
    EXPECT_TRUE(dialog->deletePresetButton()->isEnabled());
    EXPECT_EQ(GetControl32BitValue(Control("ImageRGBSourcePopup")), 5);
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    EXPECT_GT(dialog->lastJob(), 0) << dialog->status().toStdString();
    std::vector<std::string> jobs = server->WaitForJobs(before + 2);
    ASSERT_EQ(jobs.size(), before + 2);
    std::vector<std::string> byLp = CupsJobFeatures(jobs[before]), byDialog = CupsJobFeatures(jobs[before + 1]);
    EXPECT_EQ(byDialog, byLp);
    for (const char *chosen : {"%%BeginFeature: *CustomVxImageRGBSource True", "%%BeginFeature: *VxBrightness Plus2"})
        EXPECT_NE(std::find(byLp.begin(), byLp.end(), chosen), byLp.end()) << chosen;
    EXPECT_NE(jobs[before + 1].find("(/ataCf1a/data/USfiles/Profiles/PHOTO.ICC)"), std::string::npos);

    QTest::mouseClick(dialog->deletePresetButton(), Qt::LeftButton);
    EXPECT_LT(dialog->printers()->findText("Second/Proof"), 0);
    EXPECT_EQ(dialog->printers()->currentText(), "Second");
}

// Save as Defaults stores the pane's choices for the chosen queue; another
// queue in the chooser starts the pane again for that printer.
// A queue adds its state line (and, here, the walk's note) above and below
// the pane; the window makes room for them instead of scrolling the pane.
TEST_F(DialogPrintTest, QueueLinesDoNotSqueezeThePane)
{
    ASSERT_NO_FATAL_FAILURE(Start("en", "QV17"));
    QScrollArea *scroll = dialog->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_GE(scroll->viewport()->height(), scroll->widget()->sizeHint().height());
}

TEST_F(DialogPrintTest, SaveAsDefaultsAndAnotherQueue)
{
    ASSERT_NO_FATAL_FAILURE(Start("en", "Second"));
    PickItem("QuickColorPopup", 2);
    ClickWidget("EconoModeCheckBox");
    QPushButton *save = nullptr;
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == "Save as &Defaults")
            save = b;
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()); // the dialog stays open
    std::string saved = server->Run("lpoptions -p Second").output;
    for (const char *expected : {"VxQuickColor=Photo", "VxEconoMode=True"})
        EXPECT_NE(saved.find(expected), std::string::npos) << expected << " in " << saved;

    // The chooser offers both queues; picking the other one restarts the pane.
    QComboBox *printers = nullptr;
    for (QComboBox *combo : dialog->findChildren<QComboBox *>())
        if (combo->findText("QV17") >= 0 && combo->findText("Second") >= 0)
            printers = combo;
    ASSERT_NE(printers, nullptr);
    WindowRef before = dialog->paneWindow();
    printers->setFocus();
    QTest::keyClick(printers, Qt::Key_Home);
    if (printers->currentText() != "QV17")
        QTest::keyClick(printers, Qt::Key_Down);
    ASSERT_EQ(printers->currentText(), "QV17");
    EXPECT_NE(dialog->paneWindow(), before);
    EXPECT_EQ(GetControl32BitValue(Control("EconoModeCheckBox")), 0); // QV17 has no saved options
    ExpectMirrors(dialog->hostPane());
}

// A queue of another model chosen in the dialog: the pane area says the
// colour options are for the pane's model, Save as Defaults is off, and
// Print sends the file with none of the pane's options.  Given with
// --printer, the dialog opens on it.
TEST_F(DialogPrintTest, AnotherModelsQueue)
{
    const std::string page = server->folder() + "/page.ps";
    ASSERT_NO_FATAL_FAILURE(Start("en", "QV17", page));
    QComboBox *printers = nullptr;
    for (QComboBox *combo : dialog->findChildren<QComboBox *>())
        if (combo->findText("Other") >= 0)
            printers = combo;
    ASSERT_NE(printers, nullptr);
    printers->setCurrentIndex(printers->findText("Other"));
    emit printers->activated(printers->currentIndex());
    EXPECT_NE(dialog->paneMessage().indexOf("another model"), -1) << dialog->paneMessage().toStdString();
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    ASSERT_TRUE(dialog->printButton()->isEnabled());
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    ASSERT_GT(dialog->lastJob(), 0) << dialog->status().toStdString();
    std::vector<std::string> jobs = server->WaitForJobs(3);
    ASSERT_FALSE(jobs.empty());
    // None of the pane's options (print-color-mode may come from the
    // queue's defaults, as with lp).
    for (const std::string &word : PaneOptions(jobs.back()))
        EXPECT_EQ(word.rfind("Vx", 0), std::string::npos) << word;

    const std::string shot = home + "/other.png";
    CupsCommandResult run = server->Run("QT_QPA_PLATFORM=offscreen " QV_BINARY_DIR "/bin/colorpane-dialog --home " +
                                            home + " -d Other --screenshot " + shot + " " + page, 60);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(access(shot.c_str(), R_OK), 0);
}

} // namespace
