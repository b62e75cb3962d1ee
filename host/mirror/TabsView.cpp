// The view of a tab control: the tab strip along its top and a frame around
// the content area, beneath the tab panes that the model embeds in it.
#include "ControlViews.h"

#include <algorithm>

#include <QFrame>
#include <QSignalBlocker>
#include <QTabBar>
#include <QWheelEvent>

namespace {

// A tab strip that takes the wheel only while it has the focus.
class TabStrip : public QTabBar {
public:
    explicit TabStrip(QWidget *parent) : QTabBar(parent) {}

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        if (hasFocus())
            QTabBar::wheelEvent(event);
        else
            event->ignore();
    }
};

class TabsView : public QWidget, public ControlView {
public:
    TabsView(ViewMirror &mirror, ControlRef control, QWidget *parent)
        : QWidget(parent), ControlView(mirror, control), frame_(new QFrame(this)), bar_(new TabStrip(this))
    {
        frame_->setFrameShape(QFrame::StyledPanel);
        bar_->setDrawBase(false);
        bar_->setExpanding(false);
        // A click is the toolkit's; the strip then shows the model's tab.
        connect(bar_, &QTabBar::tabBarClicked, this, [this](int index) {
            if (index < 0)
                return;
            QPointer<TabsView> self(this);
            ControlRef c = control_;
            input([c, index] { return TKUserClick(c, index + 1); });
            if (self)
                showValue();
        });
        // Keys move the strip by themselves: hand that to the toolkit too.
        connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
            if (syncing_ || index < 0 || index == GetControl32BitValue(control_) - 1)
                return;
            QPointer<TabsView> self(this);
            ControlRef c = control_;
            input([c, index] { return TKUserClick(c, index + 1); });
            if (self)
                showValue();
        });
    }
    QWidget *widget() override { return this; }
    QWidget *nameTarget() override { return bar_; }
    void refresh(TKChange) override
    {
        QSignalBlocker block(bar_);
        for (UInt16 i = 1; i <= GetControl32BitMaximum(control_); ++i) {
            CFStringRef label = nullptr;
            if (TKCopyTabLabel(control_, i, &label) != noErr)
                break;
            QString text = QStringFromCF(label);
            CFRelease(label);
            if (i > bar_->count())
                bar_->addTab(text);
            else if (bar_->tabText(i - 1) != text)
                bar_->setTabText(i - 1, text);
        }
        showValue();
    }

protected:
    void resizeEvent(QResizeEvent *) override { layoutParts(); }

private:
    // The strip fills the top of the control as far as the model's content
    // area begins; the frame takes the rest.
    void layoutParts()
    {
        Rect bounds{}, content{};
        GetControlBounds(control_, &bounds);
        int top = GetTabContentRect(control_, &content) == noErr ? content.top - bounds.top : 24;
        int strip = std::min(top, bar_->sizeHint().height());
        bar_->setGeometry(4, top - strip, width() - 8, strip);
        frame_->setGeometry(0, top - 1, width(), height() - top + 1);
        frame_->lower();
    }
    void showValue()
    {
        syncing_ = true;
        bar_->setCurrentIndex(GetControl32BitValue(control_) - 1);
        syncing_ = false;
    }

    QFrame *frame_;
    QTabBar *bar_;
    bool syncing_ = false;
};

} // namespace

ControlView *CreateTabsView(ViewMirror &m, ControlRef c, QWidget *p) { return new TabsView(m, c, p); }
