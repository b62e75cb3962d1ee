/*
 * Shows a document one sheet at a time. PreviewRenderer opens the file and sends page images,
 * PreviewSheets turns the page count and the job's layout into sheets, and PreviewSheetView paints
 * the current sheet from the pane's image cache. The file is opened only when the pane is shown or
 * refresh or waitUntilSettled runs. Then opened records the page count and lays out the sheets,
 * and each showSheet asks for the pages of the shown sheet and the next one. settled tells when
 * the shown sheet is complete or nothing more will come, and settledChanged wakes
 * waitUntilSettled.
 */
#include "PreviewPane.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "DialogTexts.h"
#include "PreviewRenderer.h"

// Draws one sheet: the paper with a shadow, the pages in their cells, each
// scaled to fit and centred; a page not rendered yet is a grey box.
class PreviewSheetView : public QWidget {
public:
    explicit PreviewSheetView(const PreviewPane *pane, QWidget *parent) : QWidget(parent), pane_(pane)
    {
        setMinimumSize(160, 160);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const auto &sheets = pane_->sheets();
        const int index = pane_->currentSheet();
        // Before the document opens, or when the page list selects nothing, there are no sheets
        // and only the background is painted.
        if (index < 0 || index >= int(sheets.size()))
            return;
        const PreviewSheet &sheet = sheets[size_t(index)];
        const PreviewGrid grid = PreviewGridFor(pane_->layout());
        // The paper's shape: the document's first page (portrait Letter until
        // it is known), turned when the sheet lies the other way.
        QSizeF paper(8.5, 11);
        for (int page : sheet.pages)
            if (QImage image = pane_->pageImage(page); !image.isNull()) {
                // The first rendered image gives the paper's shape, set upright: an 1100 by 850
                // image gives 850 by 1100.
                paper = QSizeF(std::min(image.width(), image.height()), std::max(image.width(), image.height()));
                break;
            }
        if (grid.landscape)
            paper.transpose();
        // The right and bottom insets are larger to leave room for the shadow, which is drawn 4
        // pixels down and right.
        const QRectF room = QRectF(rect()).adjusted(12, 12, -16, -16);
        const QSizeF size = paper.scaled(room.size(), Qt::KeepAspectRatio);
        const QRectF sheetRect(room.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter.fillRect(sheetRect.translated(4, 4), QColor(0, 0, 0, 60));
        painter.fillRect(sheetRect, Qt::white);
        painter.setPen(QColor(150, 150, 150));
        painter.drawRect(sheetRect);

        // Cells get a margin only when a sheet holds several pages, so a 1-up page fills the
        // sheet.
        const double margin = grid.columns * grid.rows > 1 ? 4 : 0;
        const double cellWidth = sheetRect.width() / grid.columns, cellHeight = sheetRect.height() / grid.rows;
        for (size_t i = 0; i < sheet.pages.size(); ++i) {
            const PreviewCell cell = PreviewCellAt(pane_->layout(), grid, int(i));
            // Each cell is an equal share of the sheet: on 2 columns of a 300-pixel-wide sheet,
            // column 1 starts 150 pixels in.
            const QRectF cellRect = QRectF(sheetRect.left() + cell.column * cellWidth,
                                           sheetRect.top() + cell.row * cellHeight, cellWidth, cellHeight)
                                        .adjusted(margin, margin, -margin, -margin);
            const QImage image = pane_->pageImage(sheet.pages[i]);
            if (image.isNull()) {
                // The placeholder takes the paper's upright shape, scaled into the cell, and shows
                // the page number from 1.
                const QSizeF page = QSizeF(std::min(paper.width(), paper.height()), std::max(paper.width(), paper.height()))
                                        .scaled(cellRect.size(), Qt::KeepAspectRatio);
                const QRectF box(cellRect.center() - QPointF(page.width() / 2, page.height() / 2), page);
                painter.fillRect(box, QColor(235, 235, 235));
                painter.setPen(QColor(120, 120, 120));
                painter.drawText(box, Qt::AlignCenter, QString::number(sheet.pages[i] + 1));
                continue;
            }
            const QSizeF fitted = QSizeF(image.size()).scaled(cellRect.size(), Qt::KeepAspectRatio);
            const QRectF target(cellRect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.drawImage(target, image);
            // On a multi-up sheet, a thin frame sets each page apart from the white paper.
            if (margin > 0) {
                painter.setPen(QColor(200, 200, 200));
                painter.drawRect(target);
            }
        }
    }

private:
    const PreviewPane *pane_;
};

PreviewPane::PreviewPane(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewPane"));
    setFocusPolicy(Qt::StrongFocus);
    renderer_ = new PreviewRenderer(this);
    auto *layout = new QVBoxLayout(this);
    view_ = new PreviewSheetView(this, this);
    view_->setObjectName(QStringLiteral("PreviewSheet"));
    layout->addWidget(view_, 1);
    auto *row = new QHBoxLayout;
    previous_ = new QPushButton(DialogText("Previous"), this);
    next_ = new QPushButton(DialogText("Next"), this);
    line_ = new QLabel(this);
    line_->setObjectName(QStringLiteral("PreviewLine"));
    line_->setAlignment(Qt::AlignCenter);
    line_->setWordWrap(true);
    // With autoDefault off, the buttons never become the dialog's default button when they have
    // focus.
    for (QPushButton *b : {previous_, next_})
        b->setAutoDefault(false);
    row->addWidget(previous_);
    row->addWidget(line_, 1);
    row->addWidget(next_);
    layout->addLayout(row);
    connect(previous_, &QPushButton::clicked, this, [this] { showSheet(current_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showSheet(current_ + 1); });
    connect(renderer_, &PreviewRenderer::opened, this, [this](int count) {
        opened_ = true;
        // The page count must be set before layOut, which builds the sheets from it.
        pageCount_ = count;
        layOut();
    });
    connect(renderer_, &PreviewRenderer::failed, this, [this](const QString &reason) {
        // A failure makes settled true, so waiters are woken.
        failure_ = reason;
        updateLine();
        emit settledChanged();
    });
    connect(renderer_, &PreviewRenderer::pageReady, this, [this](int page, const QImage &image) {
        // A page that cannot be drawn shows as its numbered box, not again asked for.
        pages_[page] = image.isNull() ? QImage(1, 1, QImage::Format_RGB32) : image;
        if (pages_[page].width() == 1)
            pages_[page].fill(Qt::white);
        view_->update();
        updateLine();
        if (settled())
            emit settledChanged();
    });
    updateLine();
}

PreviewPane::~PreviewPane() = default;

QWidget *PreviewPane::sheetView() const { return view_; }

void PreviewPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The document is opened only once the pane is first shown, not when it is set.
    refresh();
}

// Left and Right, Page Up and Page Down turn the sheets.
void PreviewPane::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        showSheet(current_ - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        showSheet(current_ + 1);
        break;
    case Qt::Key_Home:
        showSheet(0);
        break;
    case Qt::Key_End:
        // With no sheets this asks for -1, which showSheet clamps to 0.
        showSheet(int(sheets_.size()) - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PreviewPane::setDocument(const QString &file)
{
    // Setting the same file again after the opening started does nothing; a new file resets every
    // count, cache and sheet.
    if (file == file_ && started_)
        return;
    file_ = file;
    started_ = opened_ = false;
    failure_.clear();
    pageCount_ = 0;
    pages_.clear();
    asked_.clear();
    sheets_.clear();
    current_ = 0;
    // A hidden pane only updates its line; the renderer starts when the pane is shown.
    if (isVisible())
        refresh();
    else
        updateLine();
}

void PreviewPane::setLayout(const PreviewLayout &layout)
{
    layout_ = layout;
    // Before the document opens, the layout is only stored; the opened handler lays out with it.
    if (opened_)
        layOut();
    view_->update();
}

void PreviewPane::refresh()
{
    // "-" names standard input, which cannot be previewed.
    if (started_ || file_.isEmpty() || file_ == QLatin1String("-")) {
        updateLine();
        return;
    }
    started_ = true;
    renderer_->open(file_);
    updateLine();
}

// The sheets for the layout, keeping the shown sheet's first page in view.
void PreviewPane::layOut()
{
    // Keeps the shown sheet's first page. Going from 1-up on sheet 5 (page 4) to 4-up shows sheet
    // 2 (index 1), which holds pages 4 to 7.
    const int firstPage = current_ < int(sheets_.size()) && !sheets_[size_t(current_)].pages.empty()
                              ? sheets_[size_t(current_)].pages.front()
                              : -1;
    sheets_ = PreviewSheets(pageCount_, layout_);
    current_ = 0;
    for (size_t i = 0; i < sheets_.size() && firstPage >= 0; ++i)
        if (std::find(sheets_[i].pages.begin(), sheets_[i].pages.end(), firstPage) != sheets_[i].pages.end())
            current_ = int(i);
    showSheet(current_);
}

void PreviewPane::showSheet(int index)
{
    // Clamps to the sheets that exist, and to 0 when there are none.
    current_ = std::clamp(index, 0, std::max(0, int(sheets_.size()) - 1));
    requestPages();
    updateLine();
    view_->update();
    if (settled())
        emit settledChanged();
}

// Asks for the shown sheet's pages, then the next sheet's; far pages leave
// the cache so that a long document does not fill the memory.
void PreviewPane::requestPages()
{
    if (sheets_.empty())
        return;
    std::vector<int> wanted;
    // Takes the shown sheet and the next one, so the next sheet is often ready when turned to.
    for (int s = current_; s <= current_ + 1 && s < int(sheets_.size()); ++s)
        for (int page : sheets_[size_t(s)].pages)
            wanted.push_back(page);
    for (int page : wanted)
        if (asked_.insert(page).second)
            renderer_->request(page);
    constexpr size_t kKept = 64;
    // Past 64 cached images, pages not wanted now are dropped, farthest from the shown sheet's
    // first page first, until 64 are left. They also leave asked_, so they are requested again
    // when needed.
    if (pages_.size() > kKept) {
        const int centre = sheets_[size_t(current_)].pages.front();
        std::vector<int> far;
        for (const auto &[page, image] : pages_)
            if (std::find(wanted.begin(), wanted.end(), page) == wanted.end())
                far.push_back(page);
        std::sort(far.begin(), far.end(), [centre](int a, int b) { return std::abs(a - centre) > std::abs(b - centre); });
        for (size_t i = 0; i < far.size() && pages_.size() > kKept; ++i) {
            pages_.erase(far[i]);
            asked_.erase(far[i]);
        }
    }
}

QImage PreviewPane::pageImage(int page) const
{
    auto it = pages_.find(page);
    return it == pages_.end() ? QImage() : it->second;
}

bool PreviewPane::settled() const
{
    // A failure, or a page list that selects no pages, means nothing more will come.
    if (!failure_.isEmpty() || (opened_ && sheets_.empty()))
        return true;
    if (!opened_ || current_ >= int(sheets_.size()))
        return false;
    // Settled only once every page of the shown sheet has an image.
    for (int page : sheets_[size_t(current_)].pages)
        if (pages_.count(page) == 0)
            return false;
    return true;
}

bool PreviewPane::waitUntilSettled(int ms)
{
    // Starts the opening if it has not started, even on a hidden pane.
    refresh();
    QElapsedTimer timer;
    timer.start();
    // Each round runs events until settledChanged or 50 ms, whichever comes first. ms is checked
    // only between rounds, so the wait can overrun by up to one round.
    while (!settled() && timer.elapsed() < ms) {
        QEventLoop loop;
        connect(this, &PreviewPane::settledChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return settled();
}

QString PreviewPane::message() const { return line_->text(); }

void PreviewPane::updateLine()
{
    QString text;
    if (file_.isEmpty())
        text = DialogText("No document to preview.");
    else if (file_ == QLatin1String("-"))
        text = DialogText("The document comes from standard input: there is no preview.");
    else if (!failure_.isEmpty())
        text = failure_;
    else if (!opened_)
        text = DialogText("Preparing the preview…");
    else if (sheets_.empty())
        text = DialogText("The page list selects no pages of this document.");
    else {
        const PreviewSheet &sheet = sheets_[size_t(current_)];
        QStringList numbers;
        for (int page : sheet.pages)
            numbers << QString::number(page + 1);
        // One page reads "page 3", up to four list each ("pages 1, 2, 3, 4"), and more give the
        // first and last ("pages 1–9").
        const QString pages = sheet.pages.size() == 1 ? DialogText("page %1").arg(numbers.front())
                              : sheet.pages.size() <= 4
                                  ? DialogText("pages %1").arg(numbers.join(QStringLiteral(", ")))
                                  : DialogText("pages %1").arg(numbers.front() + QStringLiteral("–") + numbers.back());
        text = DialogText("Sheet %1 of %2 (%3)").arg(current_ + 1).arg(sheets_.size()).arg(pages);
    }
    line_->setText(text);
    // Both buttons stay off until the document opens; at the first or last sheet, the matching
    // button is off.
    previous_->setEnabled(opened_ && current_ > 0);
    next_->setEnabled(opened_ && current_ + 1 < int(sheets_.size()));
}
