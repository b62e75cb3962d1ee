// The view of a popup button: its title as a label and its menu in a combo
// box.  Popups side by side in one container line their menus up behind the
// widest title.
#include "ControlViews.h"

#include <algorithm>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace {

// A menu that takes the wheel only while it has the focus: a pane that
// scrolls under the pointer never changes the setting it passes over.
class PopupMenu : public QComboBox {
public:
    explicit PopupMenu(QWidget *parent) : QComboBox(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        if (hasFocus())
            QComboBox::wheelEvent(event);
        else
            event->ignore(); // on to the scroll area around the pane
    }
};

class PopupView : public QWidget, public ControlView {
public:
    PopupView(ViewMirror &mirror, ControlRef control, QWidget *parent)
        : QWidget(parent), ControlView(mirror, control), label_(new QLabel(this)), menu_(new PopupMenu(this))
    {
        label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label_->setBuddy(menu_); // the menu is labelled by the title
        menu_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        connect(menu_, &QComboBox::activated, this, [this](int index) {
            QPointer<PopupView> self(this);
            ControlRef c = control_;
            input([c, index] { return TKUserClick(c, index + 1); });
            if (self)
                showValue();
        });
    }
    ~PopupView() override
    {
        for (CFStringRef text : shown_)
            CFRelease(text);
    }
    QWidget *widget() override { return this; }
    QWidget *nameTarget() override { return menu_; }
    void refresh(TKChange change) override
    {
        if (change == kTKChangeTitle || change == kTKChangeValue) {
            QString title = ControlTitle(control_);
            if (title != label_->text()) {
                label_->setText(title);
                label_->setVisible(!title.isEmpty());
                alignSiblings();
            }
        }
        if (change == kTKChangeItems || change == kTKChangeValue || change == kTKChangeMaximum)
            syncItems(change == kTKChangeItems);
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
        for (QObject *o : parentWidget()->children())
            if (auto *p = dynamic_cast<PopupView *>(o))
                p->layoutParts();
    }
    void layoutParts()
    {
        const int gap = 6;
        int column = label_->text().isEmpty() ? 0 : std::min(labelColumn(), width() * 3 / 5);
        label_->setGeometry(0, 0, column, height());
        int x = column > 0 ? column + gap : 0;
        menu_->setGeometry(x, 0, std::max(0, width() - x), height());
    }
    void showValue()
    {
        QSignalBlocker block(menu_);
        menu_->setCurrentIndex(GetControl32BitValue(control_) - 1);
    }

    // The model's item at index (from 0), +1; null when it has none.
    CFStringRef copyItem(MenuRef menu, size_t index) const
    {
        CFStringRef text = nullptr;
        return CopyMenuItemTextAsCFString(menu, MenuItemIndex(index + 1), &text) == noErr ? text : nullptr;
    }
    // Brings the combo box's items in line with the menu's, touching only the
    // items that differ.  The menu holds each item as its own immutable
    // string and only appends or deletes, so the item objects themselves tell
    // what changed; shown_ keeps them (retained, so none can be reused while
    // shown).  A single append, the common change while a menu fills, costs
    // one item, which keeps filling a long menu linear.
    void syncItems(bool itemsChanged)
    {
        QSignalBlocker block(menu_);
        MenuRef menu = GetControlPopupMenuHandle(control_);
        const size_t count = CountMenuItems(menu);
        size_t same = 0;
        if (itemsChanged && count == shown_.size() + 1) {
            // Appended: the items shown so far stay when the last one does.
            same = shown_.size();
            if (same > 0) {
                CFStringRef last = copyItem(menu, same - 1);
                if (last != shown_.back())
                    same = 0;
                if (last != nullptr)
                    CFRelease(last);
            }
        }
        if (same == 0) {
            // Anything else: the first item that differs.
            for (; same < std::min(count, shown_.size()); ++same) {
                CFStringRef text = copyItem(menu, same);
                bool equal = text == shown_[same];
                if (text != nullptr)
                    CFRelease(text);
                if (!equal)
                    break;
            }
        }
        if (same < shown_.size()) {
            for (size_t i = same; i < shown_.size(); ++i)
                CFRelease(shown_[i]);
            shown_.resize(same);
            if (same == 0)
                menu_->clear();
            else
                for (int i = menu_->count() - 1; i >= int(same); --i)
                    menu_->removeItem(i);
        }
        QStringList added;
        for (size_t i = same; i < count; ++i) {
            CFStringRef text = copyItem(menu, i);
            if (text == nullptr)
                break;
            shown_.push_back(text);
            added << QStringFromCF(text);
        }
        if (!added.isEmpty())
            menu_->addItems(added);
    }

    QLabel *label_;
    QComboBox *menu_;
    std::vector<CFStringRef> shown_; // the menu's items the combo box shows, +1 each
};

} // namespace

ControlView *CreatePopupView(ViewMirror &m, ControlRef c, QWidget *p) { return new PopupView(m, c, p); }
