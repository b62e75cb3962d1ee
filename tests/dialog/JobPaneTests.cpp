// The dialog's own panes (Copies & Pages, Paper, Printer Features), the
// grouped summary, the PPD in the user's language, the command line's job
// options, the printer chooser's state, and Print with all of them.
#include "DialogFixture.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QStackedWidget>
#include <QTreeWidget>

#include <cstdlib>
#include <cstdio>
#include <unistd.h>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>

#include <cups/cups.h>

#include "CupsTestServer.h"
#include "TicketJson.h"
#include "VirtualDisplay.h"

namespace {

// The sample PPD with paper options, a printer feature that conflicts with a
// media type, Japanese texts for some of them, and a Latin-1 choice text
// without a translation.
std::string WriteFeaturesPPD(const std::string &folder)
{
    std::ifstream in(QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd", std::ios::binary);
    std::string ppd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string extra = "*OpenGroup: Extra/Extra\n"
                              "*OpenUI *InputSlot/Paper Source: PickOne\n*DefaultInputSlot: Auto\n"
                              "*InputSlot Auto/Automatic: \"\"\n*InputSlot Tray1/Tray 1: \"\"\n*CloseUI: *InputSlot\n"
                              "*OpenUI *MediaType/Media Type: PickOne\n*DefaultMediaType: Plain\n"
                              "*MediaType Plain/Plain Paper: \"\"\n*MediaType Glossy/Glossy: \"\"\n"
                              "*MediaType Cafe/Papier Caf\xe9: \"\"\n*CloseUI: *MediaType\n"
                              "*OpenUI *Duplex/Two-Sided: PickOne\n*DefaultDuplex: None\n*Duplex None/Off: \"\"\n"
                              "*Duplex DuplexNoTumble/Long Edge: \"\"\n*Duplex DuplexTumble/Short Edge: \"\"\n"
                              "*CloseUI: *Duplex\n"
                              "*OpenUI *Stapling/Staple: PickOne\n*DefaultStapling: None\n*Stapling None/None: \"\"\n"
                              "*Stapling Corner/Top Left: \"\"\n*CloseUI: *Stapling\n"
                              "*CloseGroup: Extra\n"
                              "*UIConstraints: *Stapling Corner *MediaType Glossy\n"
                              "*UIConstraints: *MediaType Glossy *Stapling Corner\n"
                              "*ja.Translation InputSlot/給紙方法: \"\"\n*ja.InputSlot Tray1/トレイ 1: \"\"\n"
                              "*ja.MediaType Glossy/光沢紙: \"\"\n*ja.Translation Stapling/ホチキス: \"\"\n";
    const std::string end = "*% End of ORVEN QV17 PPD";
    ppd.insert(ppd.find(end), extra);
    const std::string path = folder + "/features.ppd";
    std::ofstream(path, std::ios::binary) << ppd;
    return path;
}

class JobPaneTest : public DialogTest {
protected:
    void TearDown() override
    {
        DialogTest::TearDown();
        unsetenv("LC_ALL");
    }
    // Starts the dialog on the features PPD, in the language (the locale
    // follows it, so that libcups localizes the PPD too), with job options.
    void StartFeatures(const char *language, std::vector<std::pair<std::string, std::string>> jobOptions = {})
    {
        if (std::string(language) == "ja")
            setenv("LC_ALL", "ja_JP.UTF-8", 1);
        CFBundleSetPreferredLanguages(language);
        dialog = std::make_unique<PrintDialog>();
        dialog->show();
        DialogOptions options;
        options.home = home;
        options.bundle = QV_BUNDLE_DIR;
        options.ppd = WriteFeaturesPPD(home);
        options.jobOptions = std::move(jobOptions);
        HostError error;
        ASSERT_TRUE(dialog->start(options, error)) << error.message;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    QComboBox *Popup(const char *keyword)
    {
        QComboBox *popup = dialog->jobPanes()->optionPopup(keyword);
        EXPECT_NE(popup, nullptr) << keyword;
        return popup;
    }
    static QStringList Items(QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; combo != nullptr && i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    // The summary's rows under the heading, as "label=value".
    QStringList SummaryUnder(const QString &heading)
    {
        dialog->showPane(1);
        QStringList rows;
        QTreeWidget *tree = dialog->summary();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == heading)
                for (int c = 0; c < tree->topLevelItem(i)->childCount(); ++c)
                    rows << tree->topLevelItem(i)->child(c)->text(0) + "=" + tree->topLevelItem(i)->child(c)->text(1);
        return rows;
    }
};

// The chooser lists the panes; Paper has the PPD's paper options and
// Printer Features every other option that is not the pane's.
TEST_F(JobPaneTest, PanesHoldThePrintersOptions)
{
    ASSERT_NO_FATAL_FAILURE(StartFeatures("en"));
    EXPECT_EQ(Items(dialog->paneChooser()),
              QStringList({"Color Options", "Copies & Pages", "Layout", "Paper", "Printer Features", "Job", "Preview",
                           "Summary"}));
    EXPECT_EQ(Items(Popup("PageSize")), QStringList({"US Letter", "US Legal", "A4"}));
    EXPECT_EQ(Items(Popup("MediaType")), QStringList({"Plain Paper", "Glossy", "Papier Café"}));
    EXPECT_NE(Popup("InputSlot"), nullptr);
    EXPECT_NE(Popup("Duplex"), nullptr);
    EXPECT_NE(dialog->jobPanes()->orientationPopup(), nullptr);
    EXPECT_TRUE(dialog->jobPanes()->paperPane()->isAncestorOf(Popup("MediaType")));
    EXPECT_TRUE(dialog->jobPanes()->featuresPane()->isAncestorOf(Popup("Stapling")));
    for (const char *notHere : {"PageRegion", "VxQuickColor", "VxImageHalftone"})
        EXPECT_EQ(dialog->jobPanes()->optionPopup(notHere), nullptr) << notHere;
    // Nothing changed: the job carries no option of these panes.
    EXPECT_TRUE(dialog->jobPanes()->jobOptions().empty());

    // Choosing works through the chooser as a person does.
    QComboBox *chooser = dialog->paneChooser();
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);
    QTest::keyClick(chooser, Qt::Key_Down);
    QTest::keyClick(chooser, Qt::Key_Down);
    EXPECT_EQ(chooser->currentText(), "Paper");
    EXPECT_TRUE(dialog->jobPanes()->paperPane()->isVisible());
}

// The wheel turned over a job pane's popup or spin box that has no focus
// (scrolling the Printer Features pane, or passing over Copies) changes
// nothing; once a person has focused the control, the wheel changes it.
TEST_F(JobPaneTest, TheWheelChangesOnlyAFocusedControl)
{
    ASSERT_NO_FATAL_FAILURE(StartFeatures("en"));
    struct Case {
        const char *what;
        QWidget *pane;
        QWidget *control;
    };
    JobPanes *panes = dialog->jobPanes();
    const Case cases[] = {
        {"Copies", panes->copiesPane(), panes->copiesBox()},
        {"Stapling", panes->featuresPane(), Popup("Stapling")},
        {"MediaType", panes->paperPane(), Popup("MediaType")},
        {"Orientation", panes->paperPane(), panes->orientationPopup()},
    };
    auto value = [](QWidget *w) {
        if (auto *spin = qobject_cast<QSpinBox *>(w))
            return spin->value();
        return qobject_cast<QComboBox *>(w)->currentIndex();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.control, nullptr);
        dialog->showPane(dialog->pages()->indexOf(c.pane));
        ASSERT_TRUE(c.control->isVisible());
        dialog->paneChooser()->setFocus();
        const int before = value(c.control);
        for (int delta : {-120, 120, 120}) { // a change either way from either end
            WheelAt(c.control, delta);
            EXPECT_EQ(value(c.control), before) << "the wheel changed a control without the focus";
        }
        EXPECT_FALSE(c.control->hasFocus()) << "the wheel gave the control the focus";
        c.control->setFocus();
        WheelAt(c.control, -120);
        if (value(c.control) == before) // at the end the wheel goes one way only
            WheelAt(c.control, 120);
        EXPECT_NE(value(c.control), before) << "the focused control did not take the wheel";
    }
}

// Conflicts are those libcups reports, marked on the options in conflict,
// in either pane, and cleared when the person resolves them.
TEST_F(JobPaneTest, ConflictsAreMarked)
{
    ASSERT_NO_FATAL_FAILURE(StartFeatures("en"));
    QLabel *note = dialog->jobPanes()->conflictLabel();
    EXPECT_TRUE(note->text().isEmpty());
    Popup("MediaType")->setCurrentIndex(1); // Glossy
    EXPECT_TRUE(note->text().isEmpty());
    Popup("Stapling")->setCurrentIndex(1); // Top Left
    EXPECT_TRUE(note->text().contains("Staple")) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains("Media Type")) << note->text().toStdString();
    QStringList features = SummaryUnder("Printer Features");
    EXPECT_TRUE(features.contains("Staple=Top Left")) << features.join("; ").toStdString();
    Popup("MediaType")->setCurrentIndex(0);
    EXPECT_TRUE(note->text().isEmpty()) << note->text().toStdString();
    const auto options = dialog->jobPanes()->jobOptions();
    EXPECT_EQ(options.at("Stapling"), "Corner");
    EXPECT_EQ(options.at("MediaType"), "Plain");
}

// lp's flags preset the widgets; a pane key goes into the ticket before
// Initialize, so the pane shows it.
TEST_F(JobPaneTest, CommandLineOptionsPresetThePanes)
{
    ASSERT_NO_FATAL_FAILURE(StartFeatures(
        "en", {{"copies", "3"}, {"page-ranges", "2,4-5"}, {"media", "A4"}, {"sides", "two-sided-long-edge"},
               {"collate", "false"}, {"orientation-requested", "4"}, {"VxQuickColor", "Vivid"}}));
    JobPanes *panes = dialog->jobPanes();
    EXPECT_EQ(panes->copiesBox()->value(), 3);
    EXPECT_FALSE(panes->collateBox()->isChecked());
    EXPECT_FALSE(panes->allPages()->isChecked());
    EXPECT_EQ(panes->pagesField()->text(), "2,4-5");
    EXPECT_EQ(Popup("PageSize")->currentText(), "A4");
    EXPECT_EQ(Popup("Duplex")->currentText(), "Long Edge");
    EXPECT_EQ(panes->orientationPopup()->currentText(), "Landscape");
    EXPECT_EQ(GetControl32BitValue(Control("QuickColorPopup")), 3);
    QStringList copies = SummaryUnder("Copies & Pages");
    EXPECT_EQ(copies, QStringList({"Copies=3", "Collated=Off", "Pages=2,4-5"}));
    QStringList paper = SummaryUnder("Paper");
    EXPECT_TRUE(paper.contains("Paper size=A4")) << paper.join("; ").toStdString();
    EXPECT_TRUE(paper.contains("Orientation=Landscape")) << paper.join("; ").toStdString();
    // The given options go with the job as given.
    auto options = panes->jobOptions();
    EXPECT_EQ(options.at("copies"), "3");
    EXPECT_EQ(options.at("page-ranges"), "2,4-5");
    EXPECT_EQ(options.at("media"), "A4");
    EXPECT_EQ(options.count("VxQuickColor"), 0u);
}

// The page list is checked as the person types; Print waits for a good one,
// and while it waits the pane and Print's tooltip say what is wrong.
TEST_F(JobPaneTest, PageListIsCheckedAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(StartFeatures("en"));
    dialog->showPane(2);
    QLineEdit *field = dialog->jobPanes()->pagesField();
    struct {
        const char *typed;
        const char *problem; // empty: Print can take it
    } cases[] = {{"1-3,7", ""},
                 {"5", ""},
                 {"3-1", "The range 3-1 runs backwards: write it as 1-3."},
                 {"4-", "Give the last page of the range 4-."},
                 {"", "Type the pages to print"},
                 {"1,", "Give a page after the last comma."},
                 {"1,,2", "Give pages as numbers and ranges"},
                 {"a", "Give pages as numbers and ranges"},
                 {"0", "Pages are counted from 1."},
                 {"3,2-4", "ascending order, each once: 2-4 comes after a higher page"}};
    QLabel *error = dialog->jobPanes()->copiesPane()->findChild<QLabel *>("PagesError");
    ASSERT_NE(error, nullptr);
    for (const auto &c : cases) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, c.typed);
        const bool valid = c.problem[0] == '\0';
        EXPECT_EQ(dialog->jobPanes()->valid(), valid) << c.typed;
        EXPECT_TRUE(valid ? error->text().isEmpty() : error->text().contains(c.problem))
            << c.typed << ": " << error->text().toStdString();
        if (valid)
            EXPECT_EQ(dialog->jobPanes()->jobOptions().at("page-ranges"), c.typed);
    }
    QRadioButton *all = dialog->jobPanes()->allPages();
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2));
    EXPECT_TRUE(dialog->jobPanes()->valid());
    EXPECT_EQ(dialog->jobPanes()->jobOptions().count("page-ranges"), 0u);
}

// Copies are collated as lp's -o collate=true collates them: a ticked box
// with more than one copy asks for it, an unticked one says false, and one
// copy carries no collate option.
TEST_F(JobPaneTest, CollatedCopiesAskForCollation)
{
    ASSERT_NO_FATAL_FAILURE(StartFeatures("en"));
    JobPanes *panes = dialog->jobPanes();
    const struct {
        int copies;
        bool ticked;
        const char *collate; // null: not sent
    } cases[] = {{1, true, nullptr}, {2, true, "true"}, {2, false, "false"}, {5, true, "true"}};
    for (const auto &c : cases) {
        panes->copiesBox()->setValue(c.copies);
        panes->collateBox()->setChecked(c.ticked);
        const auto options = panes->jobOptions();
        if (c.copies > 1)
            EXPECT_EQ(options.at("copies"), std::to_string(c.copies));
        if (c.collate == nullptr)
            EXPECT_EQ(options.count("collate"), 0u) << c.copies;
        else
            EXPECT_EQ(options.count("collate") ? options.at("collate") : "", c.collate) << c.copies << c.ticked;
    }
}

// lp's -o for the Layout and Job panes preset their widgets, show in the
// summary and go with the job as given; a person's choice adds its option.
TEST_F(JobPaneTest, LayoutAndJobOptionsFromTheCommandLine)
{
    ASSERT_NO_FATAL_FAILURE(StartFeatures(
        "en", {{"number-up", "2"}, {"number-up-layout", "tblr"}, {"page-set", "odd"}, {"outputorder", "reverse"},
               {"fit-to-page", "true"}, {"job-priority", "80"}, {"job-hold-until", "indefinite"}}));
    LayoutPane *layout = dialog->jobPanes()->layoutPane();
    JobPane *job = dialog->jobPanes()->jobPane();
    EXPECT_EQ(layout->pagesPerSheet()->currentText(), "2");
    EXPECT_EQ(layout->pageOrder()->currentText(), "Top to bottom, left to right");
    EXPECT_TRUE(layout->pageOrder()->isEnabled());
    EXPECT_EQ(layout->pageSet()->currentText(), "Odd pages");
    EXPECT_TRUE(layout->reverseBox()->isChecked());
    EXPECT_TRUE(layout->fitBox()->isChecked());
    EXPECT_EQ(job->priorityBox()->value(), 80);
    EXPECT_EQ(job->whenPopup()->currentText(), "On hold");
    EXPECT_FALSE(job->timeEdit()->isEnabled());
    EXPECT_FALSE(job->coverBefore()->isEnabled()); // a PPD file has no queue to offer cover pages
    EXPECT_EQ(SummaryUnder("Layout"), QStringList({"Pages per sheet=2", "Page order=Top to bottom, left to right",
                                                   "Only print=Odd pages", "Reverse order=On", "Scale to fit=On"}));
    EXPECT_EQ(SummaryUnder("Job"), QStringList({"Priority=80", "Print at=On hold"}));
    auto options = dialog->jobPanes()->jobOptions();
    for (const auto &[name, value] : std::vector<std::pair<std::string, std::string>>{
             {"number-up", "2"}, {"page-set", "odd"}, {"outputorder", "reverse"}, {"job-hold-until", "indefinite"}})
        EXPECT_EQ(options[name], value) << name;

    // One page per sheet has no order to choose, and says so.
    layout->pagesPerSheet()->setCurrentIndex(0);
    EXPECT_FALSE(layout->pageOrder()->isEnabled());
    EXPECT_FALSE(layout->pageOrder()->toolTip().isEmpty());
    job->whenPopup()->setCurrentIndex(1);
    job->timeEdit()->setTime(QTime(23, 30));
    options = dialog->jobPanes()->jobOptions();
    EXPECT_EQ(options["number-up"], "1");
    EXPECT_EQ(options["job-hold-until"], HoldUntilValue(QTime(23, 30)));
    EXPECT_EQ(HoldUntilLocalTime(options["job-hold-until"]), QTime(23, 30));
    // Holding is for this job only; the layout is saved.
    EXPECT_EQ(dialog->jobPanes()->savedOptions().count("job-hold-until"), 0u);
    EXPECT_EQ(dialog->jobPanes()->savedOptions().at("page-set"), "odd");
}

// Under a Japanese locale the PPD's translated texts show in the pane, the
// Paper and Features panes and the summary; an untranslated Latin-1 text
// beside them stays intact.  libcups takes the PPD's language from the locale
// once per process, so under another locale the test runs itself again in a
// child process with a Japanese one.
TEST_F(JobPaneTest, JapaneseLocaleLocalizesThePPD)
{
    if (std::string(cupsLangDefault()->language).rfind("ja", 0) != 0) {
        char self[4096] = "";
        ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(length, 0);
        self[length] = '\0';
        const std::string command = std::string("LC_ALL=ja_JP.UTF-8 '") + self +
                                    "' --gtest_filter=JobPaneTest.JapaneseLocaleLocalizesThePPD 2>&1";
        std::string output;
        FILE *pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        int status = pclose(pipe);
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    ASSERT_NO_FATAL_FAILURE(StartFeatures("ja"));
    auto *quick = Widget("QuickColorPopup")->findChild<QComboBox *>();
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(Items(quick), QStringList({"標準", "写真", "鮮やか", "カスタム"}));
    EXPECT_EQ(Items(Popup("PageSize")), QStringList({"US レター", "US リーガル", "A4"}));
    EXPECT_EQ(Items(Popup("MediaType")), QStringList({"Plain Paper", "光沢紙", "Papier Café"}));
    EXPECT_EQ(Items(Popup("InputSlot")), QStringList({"Automatic", "トレイ 1"}));
    Popup("MediaType")->setCurrentIndex(2);
    QStringList pane = SummaryUnder("カラーオプション");
    EXPECT_TRUE(pane.contains("クイックカラー=標準")) << pane.join("; ").toStdString();
    QStringList paper = SummaryUnder("用紙");
    EXPECT_TRUE(paper.contains("用紙サイズ=US レター")) << paper.join("; ").toStdString();
    EXPECT_TRUE(paper.contains("用紙の種類=Papier Café")) << paper.join("; ").toStdString();
    QStringList features = SummaryUnder("プリンタの機能");
    EXPECT_TRUE(features.contains("ホチキス=None")) << features.join("; ").toStdString();
}

// The new panes fit the area in both languages: nothing cut off.
class JobPaneLayoutTest : public JobPaneTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(JobPaneLayoutTest, PanesFit)
{
    ASSERT_NO_FATAL_FAILURE(StartFeatures(GetParam()));
    for (int page : {2, 3, 4}) {
        dialog->showPane(page);
        QWidget *pane = dialog->findChild<QStackedWidget *>()->currentWidget();
        QCoreApplication::processEvents();
        std::vector<QWidget *> shown;
        for (QWidget *w : pane->findChildren<QWidget *>())
            if (w->isVisibleTo(pane) && (qobject_cast<QLabel *>(w) || qobject_cast<QComboBox *>(w) ||
                                         qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                                         qobject_cast<QSpinBox *>(w)))
                shown.push_back(w);
        for (QWidget *w : shown) {
            const std::string name = "pane " + std::to_string(page) + " " + w->metaObject()->className() + " " +
                                     w->objectName().toStdString();
            if (auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap())
                EXPECT_LE(label->sizeHint().width(), label->width()) << name << " " << label->text().toStdString();
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                EXPECT_LE(button->sizeHint().width(), button->width()) << name << " " << button->text().toStdString();
            if (auto *combo = qobject_cast<QComboBox *>(w))
                EXPECT_LE(combo->sizeHint().width(), combo->width()) << name;
            QRect r(w->mapTo(pane, QPoint(0, 0)), w->size());
            EXPECT_TRUE(pane->rect().contains(r)) << name;
        }
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b) {
                if (shown[a]->isAncestorOf(shown[b]) || shown[b]->isAncestorOf(shown[a]))
                    continue;
                QRect ra(shown[a]->mapTo(pane, QPoint(0, 0)), shown[a]->size());
                QRect rb(shown[b]->mapTo(pane, QPoint(0, 0)), shown[b]->size());
                EXPECT_FALSE(ra.intersects(rb)) << "pane " << page << ": " << shown[a]->objectName().toStdString()
                                                << " overlaps " << shown[b]->objectName().toStdString();
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, JobPaneLayoutTest, ::testing::Values("en", "ja"));

class JobPrintTest : public JobPaneTest {
protected:
    static void SetUpTestSuite()
    {
        server = new CupsTestServer;
        ASSERT_TRUE(server->ready()) << server->error();
        server->UseFromThisProcess();
        ASSERT_TRUE(server->AddRecordingQueue("Q", QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd")) << server->error();
        ASSERT_TRUE(server->AddQueue("Halted", QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd")) << server->error();
        // Another model: the sample PPD under another model name.
        ASSERT_EQ(server->Run("sed s/QV17/QV18/g " QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd > " +
                              server->folder() + "/other.ppd").status,
                  0);
        ASSERT_TRUE(server->AddRecordingQueue("Other", server->folder() + "/other.ppd")) << server->error();
        ASSERT_TRUE(server->AddRecordingQueue("Features", WriteFeaturesPPD(server->folder()))) << server->error();
        std::ofstream(server->folder() + "/doc.ps")
            << "%!PS-Adobe-3.0\n%%Pages: 3\n%%EndComments\n%%Page: 1 1\n(one) show showpage\n%%Page: 2 2\n(two) show showpage\n"
               "%%Page: 3 3\n(three) show showpage\n%%EOF\n";
        std::ofstream(server->folder() + "/report.txt") << "report\n";
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void StartQueue(const std::string &queue, const std::string &file,
                    std::vector<std::pair<std::string, std::string>> jobOptions)
    {
        CFBundleSetPreferredLanguages("en");
        dialog = std::make_unique<PrintDialog>();
        dialog->show();
        DialogOptions options;
        options.home = home;
        options.bundle = QV_BUNDLE_DIR;
        options.queue = queue;
        options.file = file;
        options.jobOptions = std::move(jobOptions);
        HostError error;
        ASSERT_TRUE(dialog->start(options, error)) << error.message;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    static CupsTestServer *server;
};

CupsTestServer *JobPrintTest::server = nullptr;

// The words of a job's options line other than the pane's.
std::vector<std::string> OtherOptions(const std::string &job)
{
    std::vector<std::string> words;
    for (const std::string &word : CupsJobOptions(job))
        if (word.rfind("Vx", 0) != 0 && word.rfind("noVx", 0) != 0 && word.rfind("print-color-mode", 0) != 0 &&
            word.rfind("job-uuid", 0) != 0 &&
            word.rfind("job-originating", 0) != 0 && word.rfind("date-time", 0) != 0 &&
            word.rfind("time-at", 0) != 0 && word.rfind("job-id", 0) != 0)
            words.push_back(word);
    std::sort(words.begin(), words.end());
    return words;
}

// Checks that the job the dialog sent for -n 2 -P 2 -o PageSize=pageSize is
// the one lp sent with the same flags and collate=true (the options other than the pane's, the
// printer's data after the options line and the features): 2 copies, only
// page 2 of doc.ps, the paper and the pane's 27 colour features.
void ExpectSameJobAsLp(const std::string &byLp, const std::string &byDialog, const std::string &pageSize)
{
    EXPECT_EQ(CupsJobFeatures(byDialog), CupsJobFeatures(byLp));
    EXPECT_EQ(OtherOptions(byDialog), OtherOptions(byLp));
    auto body = [](const std::string &job) { return job.substr(job.find('\n') + 1); };
    EXPECT_EQ(body(byDialog), body(byLp));
    const std::string data = body(byDialog);
    // Collated copies are made by the filter: page 2 twice.
    EXPECT_NE(data.find("(two) show"), std::string::npos) << data;
    EXPECT_NE(data.find("(two) show", data.find("(two) show") + 1), std::string::npos) << data;
    EXPECT_EQ(data.find("(one) show"), std::string::npos) << data;
    EXPECT_EQ(data.find("(three) show"), std::string::npos) << data;
    const std::vector<std::string> options = CupsJobOptions(byDialog);
    for (const std::string &expected : {std::string("page-ranges=2"), "PageSize=" + pageSize})
        EXPECT_NE(std::find(options.begin(), options.end(), expected), options.end()) << expected;
    const std::vector<std::string> features = CupsJobFeatures(byDialog);
    EXPECT_EQ(std::count_if(features.begin(), features.end(),
                            [](const std::string &f) { return f.find("*Vx") != std::string::npos; }),
              27);
    EXPECT_NE(std::find(features.begin(), features.end(), "%%BeginFeature: *PageSize " + pageSize), features.end());
}

// The dialog with -n 2 -P 2 -o PageSize=A4 (Return presses Print) prints
// what lp prints with the same flags, with the pane's colour features.
TEST_F(JobPrintTest, PrintSendsWhatLpSends)
{
    const std::string doc = server->folder() + "/doc.ps";
    const size_t before = server->WaitForJobs(0).size();
    CupsCommandResult lp = server->Run("lp -d Q -n 2 -P 2 -o collate=true -o PageSize=A4 " + doc);
    ASSERT_EQ(lp.status, 0) << lp.output;
    ASSERT_NO_FATAL_FAILURE(StartQueue("Q", doc, {{"copies", "2"}, {"page-ranges", "2"}, {"PageSize", "A4"}}));
    ASSERT_TRUE(dialog->printButton()->isEnabled()) << dialog->status().toStdString();
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_GT(dialog->lastJob(), 0) << dialog->status().toStdString();

    std::vector<std::string> jobs = server->WaitForJobs(before + 2);
    ASSERT_EQ(jobs.size(), before + 2);
    ExpectSameJobAsLp(jobs[before], jobs[before + 1], "A4");
}

// The dialog program on a real X display, started with lp's flags, prints
// when Return is pressed in its window and ends with status 0; the printer
// receives what lp sends for the same flags (collated copies asked for as
// lp needs them).  Among them: collated copies, another model's queue with
// copies and a page range, and two pages per sheet, odd pages only, in
// reverse order.
TEST_F(JobPrintTest, PrintOnARealDisplaySendsWhatLpSends)
{
    VirtualDisplay display(home);
    if (!display.missing().empty())
        GTEST_SKIP() << display.missing() << " is not installed (scripts/setup installs it)";
    ASSERT_TRUE(display.ready()) << display.error();
    const std::string doc = " " + server->folder() + "/doc.ps";
    const struct {
        std::string dialogFlags, lpFlags;
        std::vector<std::string> options; // in the filter's options (copies come apart)
        std::vector<std::string> data;    // in the printer's data
    } cases[] = {
        {"-d Q -n 2 -P 2 -o PageSize=Letter", "-d Q -n 2 -P 2 -o collate=true -o PageSize=Letter",
         {"page-ranges=2", "PageSize=Letter"}, {"(two) show"}},
        {"-d Q -n 2", "-d Q -n 2 -o collate=true", {"collate"}, {"(one) show"}},
        {"-d Other -n 2 -P 2-3", "-d Other -n 2 -P 2-3 -o collate=true", {"page-ranges=2-3", "collate"},
         {"(two) show", "(three) show"}},
        {"-d Q -o number-up=2 -o page-set=odd -o outputorder=reverse",
         "-d Q -o number-up=2 -o page-set=odd -o outputorder=reverse",
         {"number-up=2", "page-set=odd", "outputorder=reverse"},
         {"(one) show"}},
    };
    const std::string onDisplay = "DISPLAY=" + display.name() + " ";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialogFlags);
        const size_t before = server->WaitForJobs(0).size();
        CupsCommandResult lp = server->Run("lp " + c.lpFlags + doc);
        ASSERT_EQ(lp.status, 0) << lp.output;
        ASSERT_EQ(server->WaitForJobs(before + 1).size(), before + 1);
        auto dialogRun = std::async(std::launch::async, [&] {
            return server->Run(onDisplay + "QT_QPA_PLATFORM=xcb " QV_BINARY_DIR "/bin/colorpane-dialog --home " +
                                   home + " " + c.dialogFlags + doc,
                               120);
        });
        CupsCommandResult window =
            server->Run(onDisplay + "xdotool search --sync --limit 1 --name '^Print.*doc[.]ps'", 60);
        const std::string id = window.output.substr(0, window.output.find('\n'));
        // Keys made while the dialog still reads the printer are dropped, as a
        // person's are; like a person, the test presses Return again until the
        // dialog prints and ends (or its window is gone).
        std::string keys;
        for (int press = 0; window.status == 0 && press < 10; ++press) {
            CupsCommandResult key = server->Run(onDisplay + "xdotool windowactivate --sync " + id + " key Return", 30);
            keys += key.output;
            if (key.status != 0 || dialogRun.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
                break;
        }
        CupsCommandResult run = dialogRun.get();
        ASSERT_EQ(window.status, 0) << "the dialog's window did not appear: " << window.output << run.output;
        ASSERT_EQ(run.status, 0) << run.output << keys;
        EXPECT_NE(run.output.find("job "), std::string::npos) << run.output;

        std::vector<std::string> jobs = server->WaitForJobs(before + 2);
        ASSERT_EQ(jobs.size(), before + 2);
        const std::string &byLp = jobs[before], &byDialog = jobs[before + 1];
        EXPECT_EQ(CupsJobFeatures(byDialog), CupsJobFeatures(byLp));
        EXPECT_EQ(OtherOptions(byDialog), OtherOptions(byLp));
        auto body = [](const std::string &job) { return job.substr(job.find('\n') + 1); };
        EXPECT_EQ(body(byDialog), body(byLp));
        const std::vector<std::string> options = CupsJobOptions(byDialog);
        for (const std::string &expected : c.options)
            EXPECT_NE(std::find(options.begin(), options.end(), expected), options.end()) << expected;
        for (const std::string &expected : c.data)
            EXPECT_NE(body(byDialog).find(expected), std::string::npos) << expected;
    }
}

// Started without a document, Print is greyed and says why; Open… offers a
// file chooser and a file dropped on the window is taken as well; the title
// names the document.
TEST_F(JobPrintTest, DocumentFromOpenOrADrop)
{
    ASSERT_NO_FATAL_FAILURE(StartQueue("Q", "", {}));
    EXPECT_EQ(dialog->windowTitle(), "Print");
    EXPECT_FALSE(dialog->printButton()->isEnabled());
    EXPECT_TRUE(dialog->printButton()->toolTip().contains("Open…")) << dialog->printButton()->toolTip().toStdString();

    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    auto *chooser = dialog->findChild<QFileDialog *>("DocumentChooser");
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->nameFilters().front().contains("*.pdf"));
    chooser->setDirectory(QString::fromStdString(server->folder()));
    chooser->selectFile(QString::fromStdString(server->folder() + "/doc.ps"));
    static_cast<QDialog *>(chooser)->accept(); // as its Open button does
    EXPECT_EQ(dialog->document(), server->folder() + "/doc.ps");
    EXPECT_EQ(dialog->windowTitle(), "Print “doc.ps”");
    EXPECT_TRUE(dialog->printButton()->isEnabled());

    // A file dragged from a file manager onto the window.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(server->folder() + "/report.txt"))});
    const QPoint at = dialog->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.get(), &drop);
    EXPECT_EQ(dialog->windowTitle(), "Print “report.txt”");
    // A folder is not a document.
    QMimeData folder;
    folder.setUrls({QUrl::fromLocalFile(QString::fromStdString(server->folder()))});
    QDragEnterEvent refused(at, Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QCoreApplication::sendEvent(dialog.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    const size_t before = server->WaitForJobs(0).size();
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    ASSERT_GT(dialog->lastJob(), 0) << dialog->status().toStdString();
    std::vector<std::string> jobs = server->WaitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    EXPECT_NE(jobs.back().find("report"), std::string::npos);
}

// Print with options in conflict asks first: Cancel sends nothing, Print
// Anyway sends the job with the options as chosen.
TEST_F(JobPrintTest, ConflictingOptionsAreAskedAbout)
{
    const std::string doc = server->folder() + "/doc.ps";
    ASSERT_NO_FATAL_FAILURE(StartQueue("Features", doc, {}));
    Popup("MediaType")->setCurrentIndex(1); // Glossy
    Popup("Stapling")->setCurrentIndex(1);  // Top Left
    ASSERT_EQ(dialog->jobPanes()->conflicts(), QStringList({"Media Type", "Staple"}));
    const size_t before = server->WaitForJobs(0).size();
    for (bool anyway : {false, true}) {
        QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
        QMessageBox *question = dialog->conflictQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(question->text().contains("Media Type, Staple")) << question->text().toStdString();
        EXPECT_EQ(dialog->lastJob(), 0);
        QAbstractButton *answer = nullptr;
        for (QAbstractButton *b : question->buttons())
            if (b->text() == (anyway ? "Print Anyway" : "Cancel"))
                answer = b;
        ASSERT_NE(answer, nullptr);
        QTest::mouseClick(answer, Qt::LeftButton);
        EXPECT_EQ(dialog->conflictQuestion(), nullptr);
        EXPECT_EQ(dialog->lastJob() > 0, anyway) << dialog->status().toStdString();
    }
    std::vector<std::string> jobs = server->WaitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    const std::vector<std::string> options = CupsJobOptions(jobs.back());
    for (const char *chosen : {"Stapling=Corner", "MediaType=Glossy"})
        EXPECT_NE(std::find(options.begin(), options.end(), chosen), options.end()) << chosen;
}

// Another model's queue chosen in the chooser keeps copies, pages and the
// job panes, says the colour options are for the pane's model, and the
// line under the chooser follows the queue chosen.
TEST_F(JobPrintTest, AnotherModelKeepsTheJobPanes)
{
    ASSERT_EQ(server->Run("lpadmin -p Other -L 'Room 7' && lpadmin -p Q -L 'Room 1'").status, 0);
    ASSERT_NO_FATAL_FAILURE(StartQueue("Q", server->folder() + "/doc.ps", {{"copies", "2"}}));
    EXPECT_TRUE(dialog->printerState()->text().contains("Room 1"));
    QComboBox *printers = nullptr;
    for (QComboBox *combo : dialog->findChildren<QComboBox *>())
        if (combo->findText("Other") >= 0)
            printers = combo;
    ASSERT_NE(printers, nullptr);
    printers->setCurrentIndex(printers->findText("Other"));
    emit printers->activated(printers->currentIndex());
    EXPECT_TRUE(dialog->otherModel());
    EXPECT_TRUE(dialog->paneMessage().contains("for ORVEN QV17 printers")) << dialog->paneMessage().toStdString();
    EXPECT_TRUE(dialog->printerState()->text().contains("Room 7")) << dialog->printerState()->text().toStdString();
    EXPECT_EQ(dialog->jobPanes()->copiesBox()->value(), 2);
    EXPECT_NE(Popup("PageSize"), nullptr);
    EXPECT_TRUE(dialog->printButton()->isEnabled());
    const DialogJob job = dialog->printJob();
    EXPECT_EQ(job.queue, "Other");
    auto has = [&job](const std::string &name) {
        return std::any_of(job.options.begin(), job.options.end(), [&](const auto &o) { return o.first == name; });
    };
    EXPECT_TRUE(has("copies"));
    EXPECT_TRUE(has("collate"));
    EXPECT_FALSE(has("VxQuickColor")); // none of the pane's options
    server->Run("lpadmin -p Other -L '' && lpadmin -p Q -L ''");
}

// Save as Defaults stores the Paper pane's choice with the pane's (not the
// copies), and the next dialog on the queue starts with it.
TEST_F(JobPrintTest, SaveAsDefaultsKeepsThePaper)
{
    ASSERT_NO_FATAL_FAILURE(StartQueue("Halted", "", {{"copies", "4"}}));
    QComboBox *size = Popup("PageSize");
    size->setCurrentIndex(size->findData("Legal"));
    QPushButton *save = nullptr;
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == "Save as &Defaults")
            save = b;
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    const std::string saved = server->Run("lpoptions -p Halted").output;
    EXPECT_NE(saved.find("PageSize=Legal"), std::string::npos) << saved;
    EXPECT_NE(saved.find("VxQuickColor="), std::string::npos) << saved;
    EXPECT_EQ(saved.find("copies=4"), std::string::npos) << saved;

    dialog.reset();
    ASSERT_NO_FATAL_FAILURE(StartQueue("Halted", "", {}));
    EXPECT_EQ(Popup("PageSize")->currentData().toString(), "Legal");
    server->Run("lpoptions -p Halted -r PageSize");
}

// A stopped queue that takes no jobs is shown so, with CUPS's reason, before
// the person prints.
TEST_F(JobPrintTest, ChooserShowsAStoppedQueue)
{
    ASSERT_EQ(server->Run("cupsreject Halted && cupsdisable -r 'Out of toner' Halted && "
                          "lpadmin -p Halted -L 'Room 12'").status,
              0);
    ASSERT_NO_FATAL_FAILURE(StartQueue("Halted", "", {}));
    const QString state = dialog->printerState()->text();
    EXPECT_TRUE(state.startsWith("Stopped, not accepting jobs (Out of toner)")) << state.toStdString();
    EXPECT_TRUE(state.contains("Room 12")) << state.toStdString();
    EXPECT_TRUE(dialog->status().contains("Halted")) << dialog->status().toStdString();
    server->Run("cupsenable Halted && cupsaccept Halted");
}

} // namespace
