// The view of a popup button: its title as a label and its menu in a combo
// box.  Popups side by side in one container line their menus up behind the
// widest title.
#include "ControlViews.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// Mirrors one popup control. refresh copies the control's title, menu items and value into the
// label and the combo box, and a choice made in the combo box goes back to the control as a click.
class PopupView : public QWidget, public ControlView {
public:
    PopupView(ViewMirror &mirror, ControlRef control, QWidget *parent)
        : QWidget(parent), ControlView(mirror, control), label_(new QLabel(this)), menu_(new QComboBox(this))
    {
        label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        menu_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        connect(menu_, &QComboBox::activated, this, [this](int index) {
            // self tells whether this view still exists once input returns, and c keeps the
            // control without reading the member. The control's items count from 1 and the combo
            // box's from 0, hence index + 1.
            QPointer<PopupView> self(this);
            ControlRef c = control_;
            input([c, index] { return TKUserClick(c, index + 1); });
            if (self)
                showValue();
        });
    }
    QWidget *widget() override { return this; }
    void refresh(TKChange change) override
    {
        if (change == kTKChangeTitle || change == kTKChangeValue) {
            QString title = ControlTitle(control_);
            // The siblings are laid out again only when the title really changes, because the
            // shared label column may grow or shrink with it.
            if (title != label_->text()) {
                label_->setText(title);
                label_->setVisible(!title.isEmpty());
                alignSiblings();
            }
        }
        if (change == kTKChangeItems || change == kTKChangeValue || change == kTKChangeMaximum) {
            // The blocker keeps the clear and refill of the combo box from emitting signals.
            QSignalBlocker block(menu_);
            MenuRef menu = GetControlPopupMenuHandle(control_);
            QStringList items;
            for (UInt16 i = 1; i <= CountMenuItems(menu); ++i) {
                CFStringRef text = nullptr;
                if (CopyMenuItemTextAsCFString(menu, i, &text) == noErr) {
                    items << QStringFromCF(text);
                    CFRelease(text);
                }
            }
            QStringList shown;
            for (int i = 0; i < menu_->count(); ++i)
                shown << menu_->itemText(i);
            // The combo box is rebuilt only when its texts differ from the menu's.
            if (shown != items) {
                menu_->clear();
                menu_->addItems(items);
            }
        }
        showValue();
    }

protected:
    void resizeEvent(QResizeEvent *) override { layoutParts(); }

private:
    // The label column: the widest title of the popups in this container.
    int labelColumn() const
    {
        int width = 0;
        if (parentWidget() != nullptr)
            for (QObject *o : parentWidget()->children())
                if (auto *p = dynamic_cast<PopupView *>(o); p != nullptr && !p->label_->text().isEmpty())
                    width = std::max(width, p->label_->sizeHint().width());
        return width;
    }
    void alignSiblings()
    {
        if (parentWidget() == nullptr)
            return layoutParts();
        // Every sibling popup is laid out again, because they all share the one label column.
        for (QObject *o : parentWidget()->children())
            if (auto *p = dynamic_cast<PopupView *>(o))
                p->layoutParts();
    }
    void layoutParts()
    {
        const int gap = 6;
        // The column is capped at three fifths of the width. In a 200-pixel view, a title 150
        // pixels wide gets 120, and the menu starts at 126 with 74 pixels.
        int column = label_->text().isEmpty() ? 0 : std::min(labelColumn(), width() * 3 / 5);
        label_->setGeometry(0, 0, column, height());
        int x = column > 0 ? column + gap : 0;
        menu_->setGeometry(x, 0, std::max(0, width() - x), height());
    }
    void showValue()
    {
        QSignalBlocker block(menu_);
        // The control's value counts from 1, so a value of 0 gives index -1 and the combo box
        // shows no item.
        menu_->setCurrentIndex(GetControl32BitValue(control_) - 1);
    }

    QLabel *label_;
    QComboBox *menu_;
};

} // namespace

ControlView *CreatePopupView(ViewMirror &m, ControlRef c, QWidget *p) { return new PopupView(m, c, p); }
