// The Qt views of the toolkit's controls.  A view shows one control as the
// model has it and never holds state of its own: it reads the model when the
// model's observers say something changed, and it hands a person's input to
// the toolkit's user-input calls, so that the pane's handlers see it as in
// every other host.  ViewMirror keeps the views of a window's control tree in
// step with the model: it builds a view for each control embedded under the
// mirrored root, places it by the control's bounds, and follows embedding,
// visibility and disposal.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

#include <Toolkit/Toolkit.h>

// Controls travel in signals as the toolkit's opaque references.
Q_DECLARE_OPAQUE_POINTER(ControlRef)

class ViewMirror;

// One control's view: the widget that shows it and, for containers, the
// widget its embedded controls' views go into.
class ControlView {
public:
    ControlView(ViewMirror &mirror, ControlRef control) : mirror_(mirror), control_(control) {}
    virtual ~ControlView() = default;
    ControlRef control() const { return control_; }
    virtual QWidget *widget() = 0;
    // The widget that takes the keyboard focus and carries the control's
    // accessible name (a popup's menu, a tab control's strip).
    virtual QWidget *nameTarget() { return widget(); }
    // Re-reads what the change concerns (value, range, title, items, text,
    // focus) from the model.  Placement, visibility and enabling are the
    // mirror's.
    virtual void refresh(TKChange change) = 0;

protected:
    // Runs a person's input through the toolkit, with the mirror's hooks
    // around it; the status of the input call.
    OSStatus input(const std::function<OSStatus()> &call);
    ViewMirror &mirror_;
    ControlRef control_;
};

class ViewMirror : public QObject {
    Q_OBJECT
public:
    explicit ViewMirror(QObject *parent = nullptr);
    ~ViewMirror() override;

    // Mirrors root and everything embedded in it into host, root's top-left
    // corner at host's; the root's view fills host.  Returns root's widget.
    // Its views' Tab order follows tabAfter (see orderTabs).
    QWidget *mirror(ControlRef root, QWidget *host, QWidget *tabAfter = nullptr);
    // Stops mirroring root: its views go.
    void unmirror(ControlRef root);
    // The widget that shows the control, or null.
    QWidget *widgetOf(ControlRef control) const;
    // The control that widget shows, or null.
    ControlRef controlOf(const QWidget *widget) const;
    // Runs a person's input on control through the toolkit (call), between
    // inputStarting and inputDone; the status of the call.
    OSStatus input(ControlRef control, const std::function<OSStatus()> &call);
    // Chains the Tab order of root's views as the controls lie in the
    // window, top to bottom and left to right, after the widget after (or
    // from the first view on when null).
    void orderTabs(ControlRef root);
    // Gives every view of root's tree its accessible name (see
    // AccessibleNames.h).
    void nameControls(ControlRef root);
    // The first Tab stop of root's shown, enabled views, or null.
    QWidget *firstStop(ControlRef root);

signals:
    // Before and after each input a view hands to the toolkit (the dialog
    // shows a message before a slow click; a modal loop checks whether the
    // input ended it).
    void inputStarting(ControlRef control);
    void inputDone(ControlRef control);

private:
    friend class ControlView;
    static void observe(ControlRef control, TKChange change, void *self);
    void changed(ControlRef control, TKChange change);
    // Builds the views of control and its subtree under parent.
    void build(ControlRef control, QWidget *parent);
    // Places the control's widget by its bounds, relative to its container.
    void place(ControlRef control);
    // Shows or hides the widgets of the subtree as the model has them.
    void showSubtree(ControlRef control);
    // Forgets the views of the subtree and deletes its widget.
    void drop(ControlRef control);
    // The mirrored root above control, or null when it is not mirrored.
    ControlRef mirroredRootOf(ControlRef control) const;
    // Notes that the keyboard focus is in the widget of control's subtree,
    // which goes or hides: the next pass puts it on the first control shown.
    void keepFocus(ControlRef control);

    std::map<ControlRef, ControlView *> views_;
    // Chains the Tab order of every mirrored root once control is back in
    // the event loop (controls were embedded or moved).
    void scheduleTabOrder();

    std::map<ControlRef, QPointer<QWidget>> roots_; // root -> the host widget
    std::map<ControlRef, QPointer<QWidget>> tabAfter_;
    bool tabOrderPending_ = false;
    std::map<ControlRef, bool> refocus_; // roots whose focused view went
    std::map<ControlRef, std::vector<QPointer<QWidget>>> stops_; // each root's Tab order
    int observer_ = 0;
};

// The view of a control of that kind, or null for a kind without one.
ControlView *CreateControlView(ViewMirror &mirror, ControlRef control, QWidget *parent);

// The font of the pane's controls, whose resources lay them out for a
// compact 12-pixel face; set on the widgets that mirrored windows go into.
// The pane keeps its resource size whatever the desktop font (a larger one
// would clip its titles); the desktop's scale factor enlarges it whole.
void UsePaneFont(QWidget *host);

// Text helpers between CF and Qt.
QString QStringFromCF(CFStringRef text);
CFStringRef CFStringFromQt(const QString &text); // +1
