// The toolkit's modal loop on the desktop: a modal Qt dialog that mirrors
// the loop's window, run in a nested Qt event loop until the pane quits the
// loop.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include <Toolkit/Alerts.h>

#include "ControlView.h"

class QDialog;

class ModalWindows : public QObject {
    Q_OBJECT
public:
    // Installs itself as the toolkit's modal driver; windows open over parent.
    ModalWindows(ViewMirror &mirror, QWidget *parent);
    ~ModalWindows() override;

    // With a screenshot file, a modal window is rendered into it as soon as
    // it is shown and its loop is left at once (for --screenshot).
    void setScreenshot(const QString &file) { screenshot_ = file; }
    // False once a modal window's screenshot could not be written.
    bool screenshotsWritten() const { return screenshotsWritten_; }
    // The dialog of the innermost running loop, or null.
    QDialog *current() const;
    // The pane's alerts: a message box over the running window that waits
    // for the person (the default but on the offscreen platform), or, where
    // nobody could answer one (offscreen, --screenshot), a line on stderr.
    void setAlertBoxes(bool boxes);

signals:
    // A modal window is about to run (the printer walk before it is over).
    void opening();
    // A modal window is up and its loop runs.
    void shown(QDialog *dialog);

private:
    static void drive(WindowRef window, void *self);
    static void presentAlert(AlertType type, CFStringRef error, CFStringRef explanation, void *self);
    void run(WindowRef window);

    ViewMirror &mirror_;
    QWidget *parent_;
    QString screenshot_;
    bool screenshotsWritten_ = true;
    QList<QDialog *> running_;
};
