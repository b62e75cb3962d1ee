// The Preview pane: the sheets a PDF or PostScript document prints on, from
// the job's options, rendered in the background; and how pages are laid out.
#include "DialogFixture.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>

#include <fstream>

#include "PreviewLayout.h"
#include "PreviewPane.h"

namespace {

// Each page of the fixtures is filled with its own colour, so that a
// rendered page (and a cell of a drawn sheet) tells which page it is.
const QColor kPageColors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};

// A PDF of count pages, written with Qt's PDF writer.
void WritePDF(const QString &path, int count)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRect(QPoint(0, 0), QSize(612, 792)).adjusted(-50, -50, 50, 50), kPageColors[i]);
    }
}

// A PostScript document of count pages.
void WritePostScript(const std::string &path, int count)
{
    std::ofstream out(path);
    out << "%!PS-Adobe-3.0\n%%Pages: " << count << "\n";
    for (int i = 0; i < count; ++i) {
        const QColor c = kPageColors[i];
        out << "%%Page: " << i + 1 << " " << i + 1 << "\n"
            << c.redF() << " " << c.greenF() << " " << c.blueF() << " setrgbcolor 0 0 612 792 rectfill showpage\n";
    }
    out << "%%EOF\n";
}

// Which fixture page a colour is (-1: none).
int PageOfColor(QColor c)
{
    for (int i = 0; i < 5; ++i) {
        const QColor k = kPageColors[i];
        if (std::abs(c.red() - k.red()) < 40 && std::abs(c.green() - k.green()) < 40 && std::abs(c.blue() - k.blue()) < 40)
            return i;
    }
    return -1;
}

// The sheets as "0,1|2,3|4" (pages from 0).
std::string SheetsText(const std::vector<PreviewSheet> &sheets)
{
    std::string text;
    for (const PreviewSheet &sheet : sheets) {
        if (!text.empty())
            text += '|';
        for (size_t i = 0; i < sheet.pages.size(); ++i)
            text += (i ? "," : "") + std::to_string(sheet.pages[i]);
    }
    return text;
}

class PreviewTest : public DialogTest {
protected:
    void StartWith(const std::string &file, std::vector<std::pair<std::string, std::string>> jobOptions)
    {
        dialog = std::make_unique<PrintDialog>();
        dialog->show();
        DialogOptions options;
        options.home = home;
        options.bundle = QV_BUNDLE_DIR;
        options.ppd = SamplePPD();
        options.file = file;
        options.jobOptions = std::move(jobOptions);
        HostError error;
        ASSERT_TRUE(dialog->start(options, error)) << error.message;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Chooses Preview in the pane chooser and waits for the sheet.
    PreviewPane *ShowPreview()
    {
        QComboBox *chooser = dialog->paneChooser();
        const int row = chooser->findText("Preview");
        EXPECT_GE(row, 0);
        chooser->setCurrentIndex(row);
        emit chooser->activated(row);
        PreviewPane *pane = dialog->previewPane();
        EXPECT_TRUE(pane->isVisible());
        EXPECT_TRUE(pane->waitUntilSettled(60000)) << pane->message().toStdString();
        return pane;
    }
    // The pages drawn in the left and right half of the shown sheet, as the
    // person sees it.
    static std::pair<int, int> DrawnHalves(PreviewPane *pane)
    {
        const QImage shot = pane->sheetView()->grab().toImage();
        const QPoint centre(shot.width() / 2, shot.height() / 2);
        return {PageOfColor(shot.pixelColor(centre - QPoint(20, 0))), PageOfColor(shot.pixelColor(centre + QPoint(20, 0)))};
    }
    std::string Fixture(const char *name) const { return home + "/" + name; }
};

TEST(PreviewLayoutTest, SheetsFollowTheJobOptions)
{
    const struct {
        int pages;
        std::map<std::string, std::string> options;
        const char *sheets;
    } cases[] = {
        {5, {}, "0|1|2|3|4"},
        {5, {{"number-up", "2"}}, "0,1|2,3|4"},
        {5, {{"number-up", "2"}, {"page-set", "even"}}, "2,3"},
        {5, {{"page-set", "odd"}}, "0|2|4"},
        {5, {{"page-ranges", "2-3,5"}, {"outputorder", "reverse"}}, "4|2|1"},
        {9, {{"number-up", "4"}, {"page-ranges", "4-"}}, "3,4,5,6|7,8"},
        {3, {{"page-ranges", "7-9"}}, ""},
        {3, {{"number-up", "3"}, {"page-set", "sideways"}}, "0|1|2"}, // values CUPS does not take count as not given
        {0, {}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SheetsText(PreviewSheets(c.pages, PreviewLayoutFromOptions(c.options))), c.sheets) << c.sheets;
}

TEST(PreviewLayoutTest, CellsAndSheetFollowOrderAndOrientation)
{
    auto at = [](std::map<std::string, std::string> options, int index) {
        PreviewLayout layout = PreviewLayoutFromOptions(options);
        PreviewCell cell = PreviewCellAt(layout, PreviewGridFor(layout), index);
        return std::make_pair(cell.column, cell.row);
    };
    EXPECT_EQ(at({{"number-up", "4"}}, 1), std::make_pair(1, 0));
    EXPECT_EQ(at({{"number-up", "4"}}, 2), std::make_pair(0, 1));
    EXPECT_EQ(at({{"number-up", "4"}, {"number-up-layout", "tblr"}}, 1), std::make_pair(0, 1));
    EXPECT_EQ(at({{"number-up", "4"}, {"number-up-layout", "rlbt"}}, 0), std::make_pair(1, 1));
    EXPECT_EQ(at({{"number-up", "6"}}, 4), std::make_pair(1, 1));

    auto grid = [](std::map<std::string, std::string> options) {
        PreviewGrid g = PreviewGridFor(PreviewLayoutFromOptions(options));
        return std::to_string(g.columns) + "x" + std::to_string(g.rows) + (g.landscape ? " landscape" : " portrait");
    };
    EXPECT_EQ(grid({}), "1x1 portrait");
    EXPECT_EQ(grid({{"landscape", "true"}}), "1x1 landscape");
    EXPECT_EQ(grid({{"number-up", "2"}}), "2x1 landscape");
    EXPECT_EQ(grid({{"number-up", "2"}, {"orientation-requested", "4"}}), "1x2 portrait");
    EXPECT_EQ(grid({{"number-up", "6"}}), "3x2 landscape");
    EXPECT_EQ(grid({{"number-up", "16"}, {"orientation-requested", "3"}}), "4x4 portrait");
}

// A PDF two pages to a sheet: nothing is rendered before Preview is chosen;
// then the sheets, Next and Previous, the keys, and a page list from the
// Copies & Pages pane.
TEST_F(PreviewTest, PdfTwoUpWithNavigationAndThePanesPageList)
{
    const QString pdf = QString::fromStdString(Fixture("five.pdf"));
    WritePDF(pdf, 5);
    ASSERT_NO_FATAL_FAILURE(StartWith(pdf.toStdString(), {{"number-up", "2"}}));
    QTest::qWait(100);
    EXPECT_TRUE(dialog->previewPane()->sheets().empty());
    EXPECT_TRUE(dialog->previewPane()->pageImage(0).isNull());

    PreviewPane *pane = ShowPreview();
    EXPECT_EQ(SheetsText(pane->sheets()), "0,1|2,3|4");
    EXPECT_EQ(pane->message(), "Sheet 1 of 3 (pages 1, 2)");
    EXPECT_EQ(DrawnHalves(pane), std::make_pair(0, 1));
    EXPECT_FALSE(pane->previousButton()->isEnabled());

    QTest::mouseClick(pane->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(pane->waitUntilSettled(60000));
    EXPECT_EQ(pane->message(), "Sheet 2 of 3 (pages 3, 4)");
    EXPECT_EQ(DrawnHalves(pane), std::make_pair(2, 3));
    QTest::keyClick(pane, Qt::Key_End);
    ASSERT_TRUE(pane->waitUntilSettled(60000));
    EXPECT_EQ(pane->message(), "Sheet 3 of 3 (page 5)");
    EXPECT_EQ(PageOfColor(pane->pageImage(4).pixelColor(10, 10)), 4);
    EXPECT_FALSE(pane->nextButton()->isEnabled());
    QTest::mouseClick(pane->previousButton(), Qt::LeftButton);
    EXPECT_EQ(pane->currentSheet(), 1);

    // Pages 2-3 chosen in Copies & Pages: the preview follows the panes.
    dialog->showPane(2);
    QRadioButton *range = dialog->jobPanes()->copiesPane()->findChildren<QRadioButton *>().back();
    range->setChecked(true);
    QLineEdit *pages = dialog->jobPanes()->pagesField();
    pages->setFocus();
    QTest::keyClicks(pages, "2-3");
    ASSERT_TRUE(dialog->jobPanes()->jobOptions().count("page-ranges")) << "the range was not taken";
    pane = ShowPreview();
    EXPECT_EQ(SheetsText(pane->sheets()), "1,2");
    EXPECT_EQ(DrawnHalves(pane), std::make_pair(1, 2));
}

// A PostScript file through Ghostscript, the page list and reverse order
// from the command line, landscape.
TEST_F(PreviewTest, PostScriptWithPageListReverseOrderAndLandscape)
{
    const std::string ps = Fixture("three.ps");
    WritePostScript(ps, 3);
    ASSERT_NO_FATAL_FAILURE(StartWith(ps, {{"page-ranges", "2-3"}, {"outputorder", "reverse"}, {"landscape", "true"}}));
    PreviewPane *pane = ShowPreview();
    EXPECT_EQ(SheetsText(pane->sheets()), "2|1");
    EXPECT_EQ(pane->message(), "Sheet 1 of 2 (page 3)");
    const QImage third = pane->pageImage(2);
    EXPECT_EQ(PageOfColor(third.pixelColor(third.width() / 2, third.height() / 2)), 2);
    EXPECT_EQ(DrawnHalves(pane), std::make_pair(2, 2));
    // The sheet lies landscape: the white paper around the page is wider
    // than high.
    const QImage shot = pane->sheetView()->grab().toImage();
    auto onPaper = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return c == QColor(Qt::white) || PageOfColor(c) == 2;
    };
    const QPoint centre(shot.width() / 2, shot.height() / 2);
    int left = centre.x(), top = centre.y();
    while (left > 0 && onPaper(left - 1, centre.y()))
        --left;
    while (top > 0 && onPaper(centre.x(), top - 1))
        --top;
    EXPECT_GT(centre.x() - left, centre.y() - top);
}

// A document that cannot be previewed says why; the dialog stays usable.
TEST_F(PreviewTest, DocumentsWithoutPreviewSayWhy)
{
    const struct {
        const char *name, *content, *message;
    } cases[] = {
        {"notes.txt", "plain text\n", "There is no preview for this kind of document."},
        {"broken.pdf", "%PDF-1.4\nnot a PDF at all\n", "The PDF file cannot be read."},
        {"broken.ps", "%!PS\n/foo bar baz\n", "Ghostscript could not read the PostScript file."},
    };
    for (const auto &c : cases) {
        std::ofstream(Fixture(c.name)) << c.content;
        ASSERT_NO_FATAL_FAILURE(StartWith(Fixture(c.name), {}));
        PreviewPane *pane = ShowPreview();
        EXPECT_TRUE(pane->message().startsWith(c.message)) << c.name << ": " << pane->message().toStdString();
        EXPECT_TRUE(pane->sheets().empty());
        EXPECT_FALSE(pane->nextButton()->isEnabled());
        dialog.reset();
    }
}

} // namespace
