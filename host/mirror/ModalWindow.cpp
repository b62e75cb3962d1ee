// Running the toolkit's modal loops as nested Qt event loops.
#include "ModalWindow.h"

#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include <cstring>

#include <Toolkit/Navigation.h>

namespace {

// A modal dialog whose Escape key and close button act as the window's
// Cancel button (as colorpane presses it for a window left open): the pane
// ends its loop as it decides, with the list put back.
class ModalDialog : public QDialog {
public:
    ModalDialog(ViewMirror &mirror, WindowRef window, QWidget *parent)
        : QDialog(parent), mirror_(mirror), window_(window)
    {
    }
    void reject() override
    {
        ControlRef cancel = TKFindControlByName(window_, "CancelOverallButton");
        if (cancel != nullptr)
            mirror_.input(cancel, [cancel] { return TKUserClick(cancel, -1); });
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        reject();
    }

private:
    ViewMirror &mirror_;
    WindowRef window_;
};

// The file chooser the pane's Browse asks for: a Qt file dialog over the
// running modal window, starting in the folder the pane names.
bool ChooseFile(const char *startFolder, const char *clientName, NavDialogOptionFlags, char *path, size_t pathSize,
                void *self)
{
    auto *windows = static_cast<ModalWindows *>(self);
    QWidget *parent = windows->current();
    QString file = QFileDialog::getOpenFileName(parent, QString::fromUtf8(clientName), QString::fromUtf8(startFolder));
    QByteArray bytes = file.toUtf8();
    if (file.isEmpty() || size_t(bytes.size()) >= pathSize)
        return false;
    std::memcpy(path, bytes.constData(), size_t(bytes.size()) + 1);
    return true;
}

} // namespace

ModalWindows::ModalWindows(ViewMirror &mirror, QWidget *parent) : QObject(parent), mirror_(mirror), parent_(parent)
{
    TKSetModalDriver(&ModalWindows::drive, this);
    TKSetFileChooser(&ChooseFile, this);
    setAlertBoxes(QGuiApplication::platformName() != QLatin1String("offscreen"));
}

ModalWindows::~ModalWindows()
{
    TKSetModalDriver(nullptr, nullptr);
    TKSetFileChooser(nullptr, nullptr);
    TKSetAlertPresenter(nullptr, nullptr);
}

// Without a presenter the toolkit writes the alert's text to stderr.
void ModalWindows::setAlertBoxes(bool boxes) { TKSetAlertPresenter(boxes ? &ModalWindows::presentAlert : nullptr, this); }

// A message box over the running window (or the dialog), until the person
// acknowledges it.
void ModalWindows::presentAlert(AlertType type, CFStringRef error, CFStringRef explanation, void *self)
{
    auto *windows = static_cast<ModalWindows *>(self);
    QWidget *parent = windows->current() != nullptr ? windows->current() : windows->parent_;
    QMessageBox::Icon icon = type == kAlertStopAlert      ? QMessageBox::Critical
                             : type == kAlertCautionAlert ? QMessageBox::Warning
                             : type == kAlertNoteAlert    ? QMessageBox::Information
                                                          : QMessageBox::NoIcon;
    QMessageBox box(icon, parent != nullptr ? parent->windowTitle() : QString(), QStringFromCF(error),
                    QMessageBox::Ok, parent);
    if (explanation != nullptr)
        box.setInformativeText(QStringFromCF(explanation));
    box.setObjectName("PaneAlert");
    box.exec();
}

QDialog *ModalWindows::current() const { return running_.isEmpty() ? nullptr : running_.last(); }

void ModalWindows::drive(WindowRef window, void *self) { static_cast<ModalWindows *>(self)->run(window); }

// Shows the window as a modal dialog and runs a nested event loop until the
// pane asks the toolkit's loop to quit (after some input of a person's).
void ModalWindows::run(WindowRef window)
{
    emit opening();
    ControlRef root = nullptr;
    Rect content{};
    if (GetRootControl(window, &root) != noErr || GetWindowBounds(window, kWindowContentRgn, &content) != noErr)
        return;
    ModalDialog dialog(mirror_, window, parent_);
    CFStringRef title = nullptr;
    if (CopyWindowTitleAsCFString(window, &title) == noErr) {
        dialog.setWindowTitle(QStringFromCF(title));
        CFRelease(title);
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setFixedSize(content.right - content.left, content.bottom - content.top);
    UsePaneFont(&dialog);
    mirror_.mirror(root, &dialog);
    running_.append(&dialog);

    QEventLoop loop;
    auto quitWhenAsked = [window, &loop] {
        if (TKModalLoopQuitRequested(window))
            loop.quit();
    };
    QMetaObject::Connection connection = connect(&mirror_, &ViewMirror::inputDone, &loop, quitWhenAsked);
    dialog.show();
    // The keyboard starts at the window's first control.
    if (QWidget *first = mirror_.firstStop(root))
        first->setFocus(Qt::TabFocusReason);
    emit shown(&dialog);
    if (!screenshot_.isEmpty()) {
        if (!dialog.grab().save(screenshot_))
            screenshotsWritten_ = false;
    } else if (!TKModalLoopQuitRequested(window)) {
        loop.exec();
    }
    disconnect(connection);
    running_.removeAll(&dialog);
    mirror_.unmirror(root);
    dialog.hide();
}
