// The wheel changes a popup, spin box or slider of the dialog only while it
// has the focus.  A person scrolling a pane (Printer Features, or any pane
// at a large scale factor) or passing over Copies would otherwise change the
// setting under the pointer without noticing; the wheel goes on to the
// scroll area around it instead, and never gives such a control the focus.
#pragma once

#include <QObject>

class QWidget;

class WheelGuard : public QObject {
public:
    // Guards the controls inside root, present and future, for as long as
    // the guard lives.
    explicit WheelGuard(QWidget *root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *root_;
};
