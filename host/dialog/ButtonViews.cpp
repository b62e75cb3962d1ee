// Views of push buttons, check boxes, static text, group boxes and plain
// containers.
#include "ControlViews.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Mirrors one push-button control: a click is handed to input() as a closure that calls
// TKUserClick, and refresh() rereads the control's title.
class PushButtonView : public QPushButton, public ControlView {
public:
    PushButtonView(ViewMirror &mirror, ControlRef control, QWidget *parent)
        : QPushButton(parent), ControlView(mirror, control)
    {
        // Without this, a focused button in a dialog becomes the default and Enter presses it.
        setAutoDefault(false);
        // The control is copied into the closure, so the closure does not read through this; -1 as
        // the item means the click picks no item.
        connect(this, &QPushButton::clicked, this, [this] { input([c = control_] { return TKUserClick(c, -1); }); });
    }
    QWidget *widget() override { return this; }
    void refresh(TKChange change) override
    {
        // Changes of any other kind leave the text as it is.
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
        // Runs on every change, not only title or value changes, so the box always shows the
        // model; any nonzero value counts as checked, so 2 shows a tick.
        setChecked(GetControl32BitValue(control_) != 0);
    }

protected:
    // Qt calls this on a click to advance the state. Here the click goes to the toolkit instead,
    // and the box takes whatever the model then holds, so a refused toggle leaves the box
    // unchanged.
    void nextCheckState() override
    {
        // If this view is destroyed while input() runs, self becomes null and the widget is not
        // touched afterwards.
        QPointer<QCheckBox> self(this);
        // Kept in a local so it stays usable even if this view is gone after input().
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
        // Static text is right-aligned and vertically centred.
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
    // The title sits in the frame's top line, as the resources expect:
    // what the box frames starts a few pixels below its top.
    GroupBoxView(ViewMirror &mirror, ControlRef control, QWidget *parent)
        : QGroupBox(parent), ControlView(mirror, control)
    {
        // The 5px top margin pushes the frame line down so the title can sit on it; the title is
        // placed at the top right, 8px in from the edge, and its 3px padding leaves a gap in the
        // border around it.
        setStyleSheet("QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 5px; }"
                      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top right;"
                      " right: 8px; padding: 0 3px; }");
    }
    QWidget *widget() override { return this; }
    void refresh(TKChange change) override
    {
        if (change == kTKChangeTitle || change == kTKChangeValue)
            setTitle(ControlTitle(control_));
    }
};

// User panes and window roots: containers that show nothing themselves.
class PlainView : public QWidget, public ControlView {
public:
    PlainView(ViewMirror &mirror, ControlRef control, QWidget *parent) : QWidget(parent), ControlView(mirror, control)
    {
    }
    QWidget *widget() override { return this; }
    // A plain container shows no title or value, so it ignores every change.
    void refresh(TKChange) override {}
};

} // namespace

// Each factory gives the widget the Qt parent p and hands it back through its ControlView base.
ControlView *CreatePushButtonView(ViewMirror &m, ControlRef c, QWidget *p) { return new PushButtonView(m, c, p); }
ControlView *CreateCheckBoxView(ViewMirror &m, ControlRef c, QWidget *p) { return new CheckBoxView(m, c, p); }
ControlView *CreateStaticTextView(ViewMirror &m, ControlRef c, QWidget *p) { return new StaticTextView(m, c, p); }
ControlView *CreateGroupBoxView(ViewMirror &m, ControlRef c, QWidget *p) { return new GroupBoxView(m, c, p); }
ControlView *CreatePlainView(ViewMirror &m, ControlRef c, QWidget *p) { return new PlainView(m, c, p); }
