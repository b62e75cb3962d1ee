// Print to File saves what the printer would receive: the same PostScript
// features, with the pane's and the panes' choices, as the job Print sends
// to the queue.
#include "DialogFixture.h"

#include <QPushButton>

#include <fstream>
#include <sstream>

#include "CupsTestServer.h"

namespace {

// Streams the whole file through rdbuf in binary mode, so bytes come back exactly as saved and
// nothing is lost to newline conversion.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PrintToFileTest : public DialogTest {
protected:
    // Starts one server for every test in the suite; each ASSERT_TRUE stops setup with the
    // server's own error text as soon as a step fails.
    static void SetUpTestSuite()
    {
        server = new CupsTestServer;
        ASSERT_TRUE(server->ready()) << server->error();
        server->UseFromThisProcess();
        // QV17 is a recording queue, so the job that Print sends later can be read back with
        // WaitForJobs and compared with the saved file.
        ASSERT_TRUE(server->AddRecordingQueue("QV17", SamplePPD())) << server->error();
        // Writes a one-page PostScript document into the server's folder; the first test opens it
        // as the document to print.
        std::ofstream(server->folder() + "/page.ps") << "%!PS\n72 72 moveto (page) show showpage\n";
    }
    static void TearDownTestSuite()
    {
        // The pointer is reset so nothing after teardown can reach the deleted server.
        delete server;
        server = nullptr;
    }
    static CupsTestServer *server;
};

CupsTestServer *PrintToFileTest::server = nullptr;

TEST_F(PrintToFileTest, TheFileCarriesTheChoicesThePrinterReceives)
{
    const std::string page = server->folder() + "/page.ps";
    ASSERT_NO_FATAL_FAILURE(Start("en", "QV17", page));
    ASSERT_TRUE(dialog->printToFileButton()->isEnabled());
    PickItem("BrightnessPopup", 5);
    PickItem("QuickColorPopup", 4);
    ClickWidget("GoToAdvancedOptionsButton");
    PickItem("ImageRenderIntentPopup", 2);
    ClickWidget("GoToStandardOptionsButton");
    QComboBox *paper = dialog->jobPanes()->optionPopup("PageSize");
    ASSERT_NE(paper, nullptr);
    // Chooses the entry whose data is "A4"; when there is none, the last entry is chosen instead.
    paper->setCurrentIndex(paper->findData("A4") >= 0 ? paper->findData("A4") : paper->count() - 1);

    const std::string saved = home + "/page.prn";
    ASSERT_TRUE(dialog->printToFile(QString::fromStdString(saved))) << dialog->status().toStdString();
    EXPECT_TRUE(dialog->status().startsWith("Saved what the printer would receive")) << dialog->status().toStdString();
    // Each expected feature is looked up on its own, so the order of the features in the file does
    // not matter here.
    const std::vector<std::string> features = CupsJobFeatures(ReadFile(saved));
    for (const char *chosen : {"%%BeginFeature: *VxQuickColor UserDefined", "%%BeginFeature: *VxImageRenderIntent Saturation",
                               "%%BeginFeature: *VxBrightness Plus2", "%%BeginFeature: *PageSize A4"})
        EXPECT_NE(std::find(features.begin(), features.end(), chosen), features.end()) << chosen;

    // Print with the same choices: the printer receives the same features.
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    ASSERT_GT(dialog->lastJob(), 0) << dialog->status().toStdString();
    std::vector<std::string> jobs = server->WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    // Vector equality compares order as well as content, so the job must carry the same features
    // in the same sequence as the file.
    EXPECT_EQ(CupsJobFeatures(jobs[0]), features);
}

// A file the filters cannot convert: the dialog says why and an existing
// file of that name is left as it was.
TEST_F(PrintToFileTest, AFailureKeepsTheExistingFile)
{
    const std::string binary = home + "/data.bin";
    // The length 7 is needed because the literal holds a \x00 byte, and without it the string
    // would end after 5 bytes.
    std::ofstream(binary, std::ios::binary) << std::string("\x01\x02\x03\xff\xfe\x00\x10", 7);
    ASSERT_NO_FATAL_FAILURE(Start("en", "QV17", binary));
    const std::string saved = home + "/kept.prn";
    std::ofstream(saved) << "earlier output\n";
    EXPECT_FALSE(dialog->printToFile(QString::fromStdString(saved)));
    EXPECT_EQ(ReadFile(saved), "earlier output\n");
    EXPECT_NE(dialog->status().toStdString().find("data.bin"), std::string::npos) << dialog->status().toStdString();
    // grep counts names that contain "kept.prn" followed by one more character, so the kept file
    // itself is not counted. "|| true" keeps the exit status at zero when grep finds nothing,
    // since grep exits with 1 on a count of 0.
    const CupsCommandResult left = server->Run("ls " + home + " | grep -c 'kept.prn.' || true");
    EXPECT_EQ(left.output, "0\n") << "a temporary file was left";
}

} // namespace
