// colorpane-dialog: the desktop print dialog of the Color Options pane.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "DialogCommandLine.h"
#include "DialogMessages.h"
#include "DialogTexts.h"
#include "PrintDialog.h"
#include "PreviewPane.h"

namespace {

// A person's click on the named control of the pane's window, as colorpane
// takes it; false when there is no control of that name.
bool Click(WindowRef window, const std::string &name, SInt32 item)
{
    ControlRef control = TKFindControlByName(window, name.c_str());
    if (control == nullptr) {
        std::cerr << "colorpane-dialog: unknown control '" << name << "'\n";
        return false;
    }
    if (TKUserClick(control, item) != noErr)
        std::cerr << "colorpane-dialog: the click on " << name << (item >= 0 ? "=" + std::to_string(item) : "")
                  << " did nothing (disabled, hidden or no such item)\n";
    return true;
}

// Says why the dialog cannot go on: a message box in the user's language
// when there is a window to show it in, and one line on stderr always.
int Fail(const HostError &failure, bool boxes)
{
    std::cerr << "colorpane-dialog: " << failure.message << "\n";
    if (boxes) {
        std::unique_ptr<QMessageBox> box(CreateFailureBox(nullptr, failure, QMessageBox::Close));
        box->exec();
    }
    return failure.status;
}

} // namespace

int main(int argc, char **argv)
{
    DialogArguments args;
    if (int status = ParseDialogCommandLine(argc, argv, args); status >= 0)
        return status;
    // A screenshot needs no display.  Otherwise Qt falls back to its
    // offscreen platform when the display cannot be opened, which the
    // dialog reports instead of aborting.
    const bool platformGiven = std::getenv("QT_QPA_PLATFORM") != nullptr;
    if (!args.screenshot.empty() && !platformGiven)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    else if (!platformGiven)
        setenv("QT_QPA_PLATFORM", std::getenv("WAYLAND_DISPLAY") ? "wayland;xcb;offscreen" : "xcb;offscreen", 1);
    QApplication app(argc, argv);
    if (!platformGiven && args.screenshot.empty() && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        const char *display = std::getenv("DISPLAY");
        std::cerr << "colorpane-dialog: cannot open the display"
                  << (display != nullptr ? std::string(" ") + display : std::string(" (DISPLAY is not set)"))
                  << "; give one with DISPLAY, or use --screenshot\n";
        return kHostBadInput;
    }
    // Message boxes only where a person sees them.
    const bool boxes = args.screenshot.empty() && QGuiApplication::platformName() != QLatin1String("offscreen");
    {
        PrintDialog dialog;
        if (!args.screenshot.empty()) {
            dialog.modalWindows().setScreenshot(QString::fromStdString(args.screenshot));
            dialog.modalWindows().setAlertBoxes(false);
        }
        dialog.show();
        HostError failure;
        if (!dialog.start(args.dialog, failure))
            return Fail(failure, boxes);
        bool modalShot = false;
        QObject::connect(&dialog.modalWindows(), &ModalWindows::shown, [&modalShot] { modalShot = true; });
        for (const auto &[name, item] : args.clicks)
            if (!Click(dialog.paneWindow(), name, item))
                return kHostBadInput;
        if (args.pane != 0)
            dialog.showPane(args.pane);
        // The preview renders in the background; a screenshot waits for it.
        if (!args.screenshot.empty() && dialog.previewPane()->isVisible())
            dialog.previewPane()->waitUntilSettled(30000);
        if (!args.screenshot.empty()) {
            bool written = modalShot ? dialog.modalWindows().screenshotsWritten()
                                     : dialog.grab().save(QString::fromStdString(args.screenshot));
            if (!written) {
                std::cerr << "colorpane-dialog: cannot write " << args.screenshot << "\n";
                return 2;
            }
            return 0;
        }
        // Printed or cancelled, the dialog did what the person asked: 0.
        dialog.exec();
        if (dialog.lastJob() != 0)
            std::cout << "job " << dialog.lastJob() << "\n";
    }
    return 0;
}
