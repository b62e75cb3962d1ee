// Views of push buttons, check boxes, static text, group boxes and plain
// containers.
#include "ControlViews.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionGroupBox>

#include <functional>

namespace {

// A group box or a user pane has no part of its own: a click inside it
// belongs to a control it holds or, where it holds none, to the control
// beneath it.  Qt gives a click to the topmost widget whose rectangle holds
// the point, so the container's widget is masked to its shown children plus
// whatever it draws itself (own), and follows them as they move, resize,
// show and hide.  With nothing in the mask it lets every click through.
class ClickThrough : public QObject {
public:
    ClickThrough(QWidget *container, std::function<QRegion()> own)
        : QObject(container), container_(container), own_(std::move(own))
    {
        container->installEventFilter(this);
        update();
    }

    void update()
    {
        QRegion area = own_ ? own_() : QRegion();
        for (QObject *o : container_->children())
            if (o->isWidgetType())
                if (auto *child = static_cast<QWidget *>(o); !child->isHidden() && !child->isWindow())
                    area += child->geometry();
        container_->setAttribute(Qt::WA_TransparentForMouseEvents, area.isEmpty());
        if (area.isEmpty())
            container_->clearMask();
        else if (area != container_->mask())
            container_->setMask(area);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
                child->installEventFilter(this);
            update();
            break;
        case QEvent::ChildRemoved:
            update();
            break;
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            if (watched != container_)
                update();
            break;
        case QEvent::Resize:
        case QEvent::StyleChange:
        case QEvent::FontChange:
            update();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *container_;
    std::function<QRegion()> own_;
};

class PushButtonView : public QPushButton, public ControlView {
public:
    PushButtonView(ViewMirror &mirror, ControlRef control, QWidget *parent)
        : QPushButton(parent), ControlView(mirror, control)
    {
        setAutoDefault(false);
        // A click does not take the keyboard focus from a field: a space
        // typed after it never presses the button.  Tab still reaches it.
        setFocusPolicy(Qt::TabFocus);
        connect(this, &QPushButton::clicked, this, [this] { input([c = control_] { return TKUserClick(c, -1); }); });
    }
    QWidget *widget() override { return this; }
    void refresh(TKChange change) override
    {
        if (change == kTKChangeTitle || change == kTKChangeValue)
            setText(ControlTitle(control_));
    }
};

// A click asks the toolkit to toggle; the box shows what the model then holds.
class CheckBoxView : public QCheckBox, public ControlView {
public:
    CheckBoxView(ViewMirror &mirror, ControlRef control, QWidget *parent)
        : QCheckBox(parent), ControlView(mirror, control)
    {
    }
    QWidget *widget() override { return this; }
    void refresh(TKChange change) override
    {
        if (change == kTKChangeTitle || change == kTKChangeValue)
            setText(ControlTitle(control_));
        setChecked(GetControl32BitValue(control_) != 0);
    }

protected:
    void nextCheckState() override
    {
        QPointer<QCheckBox> self(this);
        ControlRef c = control_;
        input([c] { return TKUserClick(c, -1); });
        if (self)
            setChecked(GetControl32BitValue(c) != 0);
    }
};

class StaticTextView : public QLabel, public ControlView {
public:
    StaticTextView(ViewMirror &mirror, ControlRef control, QWidget *parent)
        : QLabel(parent), ControlView(mirror, control)
    {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    QWidget *widget() override { return this; }
    void refresh(TKChange change) override
    {
        if (change == kTKChangeTitle || change == kTKChangeValue)
            setText(ControlTitle(control_));
    }
};

class GroupBoxView : public QGroupBox, public ControlView {
public:
    // The title sits at the left of the frame's top line, as titles read:
    // what the box frames starts ten pixels below its top, so the line runs
    // through the title's middle and the title starts at the box's top edge
    // (never above it, where it would be cut).
    GroupBoxView(ViewMirror &mirror, ControlRef control, QWidget *parent)
        : QGroupBox(parent), ControlView(mirror, control)
    {
        setStyleSheet("QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 7px; }"
                      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                      " left: 8px; top: 0px; padding: 0 3px; }");
        clicks_ = new ClickThrough(this, [this] { return drawnArea(); });
    }
    QWidget *widget() override { return this; }
    void refresh(TKChange change) override
    {
        if (change == kTKChangeTitle || change == kTKChangeValue) {
            setTitle(ControlTitle(control_));
            clicks_->update();
        }
    }

private:
    // The frame's lines and the title: what the box paints, and so what its
    // mask must keep.
    QRegion drawnArea() const
    {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        QRect frame = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
        QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
        const int line = 2;
        return (QRegion(frame) - QRegion(frame.adjusted(line, line, -line, -line))) + QRegion(label);
    }

    ClickThrough *clicks_ = nullptr;
};

// User panes and window roots: containers that show nothing themselves.
class PlainView : public QWidget, public ControlView {
public:
    PlainView(ViewMirror &mirror, ControlRef control, QWidget *parent) : QWidget(parent), ControlView(mirror, control)
    {
        new ClickThrough(this, nullptr);
    }
    QWidget *widget() override { return this; }
    void refresh(TKChange) override {}
};

} // namespace

ControlView *CreatePushButtonView(ViewMirror &m, ControlRef c, QWidget *p) { return new PushButtonView(m, c, p); }
ControlView *CreateCheckBoxView(ViewMirror &m, ControlRef c, QWidget *p) { return new CheckBoxView(m, c, p); }
ControlView *CreateStaticTextView(ViewMirror &m, ControlRef c, QWidget *p) { return new StaticTextView(m, c, p); }
ControlView *CreateGroupBoxView(ViewMirror &m, ControlRef c, QWidget *p) { return new GroupBoxView(m, c, p); }
ControlView *CreatePlainView(ViewMirror &m, ControlRef c, QWidget *p) { return new PlainView(m, c, p); }
