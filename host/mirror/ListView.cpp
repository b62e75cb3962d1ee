// The view of a data browser: a Qt item view over the browser's callbacks.
// The item model holds nothing; each cell, check box, icon and help tag is
// asked of the toolkit, which asks the browser's owner.  Selection and check
// boxes change only through the toolkit's user-input calls.
#include "ControlViews.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>

#include <Toolkit/DataBrowser.h>

namespace {

class BrowserModel : public QAbstractTableModel {
public:
    explicit BrowserModel(ControlRef browser, QObject *parent) : QAbstractTableModel(parent), browser_(browser) {}

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(TKDataBrowserCountRows(browser_));
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(TKDataBrowserCountColumns(browser_));
    }
    TKDataBrowserColumn column(int index) const
    {
        TKDataBrowserColumn c{};
        TKDataBrowserGetColumn(browser_, ItemCount(index + 1), &c);
        return c;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringFromCF(column(section).title);
        return {};
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        DataBrowserItemID item = TKDataBrowserRowItem(browser_, ItemCount(index.row() + 1));
        TKDataBrowserColumn col = column(index.column());
        if (role == Qt::ToolTipRole) {
            CFStringRef tag = TKDataBrowserCopyHelpTag(browser_, item, col.property);
            QString text = QStringFromCF(tag);
            if (tag != nullptr)
                CFRelease(tag);
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        if (role != Qt::DisplayRole && role != Qt::CheckStateRole && role != Qt::DecorationRole &&
            role != Qt::ForegroundRole && role != Qt::AccessibleTextRole)
            return {};
        TKDataBrowserCell cell{};
        if (TKDataBrowserCopyCell(browser_, item, col.property, &cell) != noErr)
            return {};
        QVariant answer;
        if (role == Qt::DisplayRole && cell.hasText)
            answer = QStringFromCF(cell.text);
        else if (role == Qt::CheckStateRole && col.kind == kDataBrowserCheckboxType && cell.hasButtonValue)
            answer = cell.buttonValue == kThemeButtonOn ? Qt::Checked : Qt::Unchecked;
        else if (role == Qt::DecorationRole && cell.hasIcon && cell.icon != nullptr)
            answer = QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
        else if (role == Qt::AccessibleTextRole && cell.hasText)
            answer = QStringFromCF(cell.text);
        else if (role == Qt::AccessibleTextRole && cell.hasIcon && cell.icon != nullptr)
            answer = MirrorText("On the printer", "プリンタ上"); // the list's one icon
        else if (role == Qt::ForegroundRole && cell.hasDrawState && cell.drawState == kThemeStateInactive)
            answer = QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        if (cell.text != nullptr)
            CFRelease(cell.text);
        return answer;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    // The browser's rows or cells changed: every question is asked again.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    ControlRef browser_;
};

class ListView : public QTableView, public ControlView {
public:
    ListView(ViewMirror &mirror, ControlRef control, QWidget *parent)
        : QTableView(parent), ControlView(mirror, control), model_(new BrowserModel(control, this))
    {
        setModel(model_);
        // Qt selects nothing by itself; the selection shown is the model's.
        setSelectionMode(QAbstractItemView::NoSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        verticalHeader()->hide();
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        horizontalHeader()->setStretchLastSection(true);
        setShowGrid(false);
        // One Tab stop: the keys below move through the rows, Tab leaves.
        setTabKeyNavigation(false);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) { clickCell(index); });
    }
    QWidget *widget() override { return this; }
    void refresh(TKChange) override
    {
        model_->reload();
        for (int i = 0; i < model_->columnCount({}); ++i)
            setColumnWidth(i, model_->column(i).width);
        showSelection();
    }

protected:
    // Up, Down, Home and End select a row, Space ticks the selected row's
    // check box: each through the toolkit, as a click on it would.
    void keyPressEvent(QKeyEvent *event) override
    {
        const int rows = model_->rowCount({});
        const int current = selectedRow();
        int to = -1;
        switch (event->key()) {
        case Qt::Key_Up:
            to = current < 0 ? 0 : std::max(0, current - 1);
            break;
        case Qt::Key_Down:
            to = current < 0 ? 0 : std::min(rows - 1, current + 1);
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = rows - 1;
            break;
        case Qt::Key_Space:
            if (current >= 0)
                for (int i = 0; i < model_->columnCount({}); ++i)
                    if (model_->column(i).kind == kDataBrowserCheckboxType) {
                        clickCell(model_->index(current, i));
                        break;
                    }
            return;
        default:
            event->ignore(); // Tab, Escape and Return are the window's
            return;
        }
        if (rows > 0 && to >= 0 && to != current)
            clickCell(model_->index(to, textColumn()));
    }

private:
    // The first selected row (from 0), or -1.
    int selectedRow() const
    {
        for (int row = 0; row < model_->rowCount({}); ++row)
            if (IsDataBrowserItemSelected(control_, TKDataBrowserRowItem(control_, ItemCount(row + 1))))
                return row;
        return -1;
    }
    // The first column that is no check box (a click there selects).
    int textColumn() const
    {
        for (int i = 0; i < model_->columnCount({}); ++i)
            if (model_->column(i).kind != kDataBrowserCheckboxType)
                return i;
        return 0;
    }
    void clickCell(const QModelIndex &index)
    {
        ControlRef c = control_;
        ItemCount row = ItemCount(index.row() + 1);
        TKDataBrowserColumn col = model_->column(index.column());
        QPointer<ListView> self(this);
        if (col.kind == kDataBrowserCheckboxType)
            input([c, row, col] { return TKUserClickDataBrowserCell(c, row, col.property); });
        else
            input([c, row] { return TKUserSelectDataBrowserRow(c, row); });
        if (self)
            refresh(kTKChangeItems);
    }
    void showSelection()
    {
        QItemSelection selection;
        for (int row = 0; row < model_->rowCount({}); ++row)
            if (IsDataBrowserItemSelected(control_, TKDataBrowserRowItem(control_, ItemCount(row + 1))))
                selection.select(model_->index(row, 0), model_->index(row, model_->columnCount({}) - 1));
        selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // The current cell (what the focus frame and a screen reader follow)
        // is the selected row's.
        int row = selectedRow();
        if (row >= 0)
            selectionModel()->setCurrentIndex(model_->index(row, textColumn()), QItemSelectionModel::NoUpdate);
    }

    BrowserModel *model_;
};

} // namespace

ControlView *CreateListView(ViewMirror &m, ControlRef c, QWidget *p) { return new ListView(m, c, p); }
