// colorpane-dialog: the desktop print dialog of the Color Options pane.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <cups/cups.h>

#include "JobOptions.h"
#include "DialogTexts.h"
#include "PrintDialog.h"

namespace {

const char *const kUsage =
    "usage: colorpane-dialog [--printer QUEUE | -d QUEUE | --ppd FILE [--device-uri URI]] [--home DIR] [--bundle DIR]\n"
    "                        [-n COPIES] [-P PAGE-LIST] [-o NAME[=VALUE]]...\n"
    "                        [--click NAME[=N]]... [--pane options|copies|paper|features|summary] [--screenshot PNG] [FILE]\n";

struct Arguments {
    DialogOptions dialog;
    std::vector<std::string> clicks;
    int pane = 0; // as PrintDialog::showPane numbers them
    std::string screenshot;
};

// Reads the command line; false with the reason in error.
bool Parse(int argc, char **argv, Arguments &args, std::string &error)
{
    JobOptions job;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string &out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--printer") {
            if (!value(args.dialog.queue))
                return false;
        } else if (arg == "-d" || arg == "-n" || arg == "-P" || arg == "-o") {
            if (!value(v) || !JobOptionsAdd(job, arg[1], v, error))
                return false;
            if (arg == "-d")
                args.dialog.queue = job.queue;
        } else if (arg == "--ppd") {
            if (!value(args.dialog.ppd))
                return false;
        } else if (arg == "--device-uri") {
            if (!value(args.dialog.deviceURI))
                return false;
        } else if (arg == "--home") {
            if (!value(args.dialog.home))
                return false;
        } else if (arg == "--bundle") {
            if (!value(args.dialog.bundle))
                return false;
        } else if (arg == "--click") {
            if (!value(v))
                return false;
            args.clicks.push_back(v);
        } else if (arg == "--pane") {
            if (!value(v))
                return false;
            const char *const panes[] = {"options", "summary", "copies", "paper", "features"};
            auto it = std::find(std::begin(panes), std::end(panes), v);
            if (it == std::end(panes)) {
                error = "--pane is options, copies, paper, features or summary";
                return false;
            }
            args.pane = int(it - std::begin(panes));
        } else if (arg == "--screenshot") {
            if (!value(args.screenshot))
                return false;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return false;
        } else if (args.dialog.file.empty()) {
            args.dialog.file = arg;
        } else {
            error = "one FILE to print, not two";
            return false;
        }
    }
    // lp's flags, as the job options lp sends for them.
    cups_option_t *options = nullptr;
    int count = JobOptionsToCups(job, 0, &options);
    for (int o = 0; o < count; ++o)
        args.dialog.jobOptions.emplace_back(options[o].name, options[o].value);
    cupsFreeOptions(count, options);
    if (!args.dialog.queue.empty() && !args.dialog.ppd.empty()) {
        error = "--ppd and --printer name two printers; give one";
        return false;
    }
    if (!args.dialog.deviceURI.empty() && args.dialog.ppd.empty()) {
        error = "--device-uri goes with --ppd; a queue has its own device URI";
        return false;
    }
    return true;
}

// A person's click on the named control of the pane's window, as colorpane
// takes it; false with the reason when the name or number is bad.
bool Click(WindowRef window, const std::string &click, std::string &error)
{
    std::string name = click;
    SInt32 value = -1;
    size_t eq = click.find('=');
    if (eq != std::string::npos) {
        name = click.substr(0, eq);
        char *end = nullptr;
        std::string n = click.substr(eq + 1);
        long parsed = std::strtol(n.c_str(), &end, 10);
        if (n.empty() || *end != '\0' || parsed < 0 || parsed > 32767) {
            error = "bad item number in --click " + click;
            return false;
        }
        value = SInt32(parsed);
    }
    ControlRef control = TKFindControlByName(window, name.c_str());
    if (control == nullptr) {
        error = "unknown control '" + name + "'";
        return false;
    }
    if (TKUserClick(control, value) != noErr)
        std::cerr << "colorpane-dialog: the click on " << click << " did nothing (disabled, hidden or no such item)\n";
    return true;
}

// Says why the dialog cannot go on: a message box in the user's language
// when there is a window to show it in, and one line on stderr always.
int Fail(const HostError &failure, bool boxes)
{
    std::cerr << "colorpane-dialog: " << failure.message << "\n";
    if (boxes)
        QMessageBox::critical(nullptr, DialogText("Print"), DialogFailureText(failure.status),
                              QString::fromStdString(failure.message));
    return failure.status;
}

} // namespace

int main(int argc, char **argv)
{
    Arguments args;
    std::string error;
    if (!Parse(argc, argv, args, error)) {
        std::cerr << "colorpane-dialog: " << error << "\n" << kUsage;
        return 2;
    }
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
        if (!args.screenshot.empty())
            dialog.modalWindows().setScreenshot(QString::fromStdString(args.screenshot));
        dialog.show();
        HostError failure;
        if (!dialog.start(args.dialog, failure))
            return Fail(failure, boxes);
        bool modalShot = false;
        QObject::connect(&dialog.modalWindows(), &ModalWindows::shown, [&modalShot] { modalShot = true; });
        for (const std::string &click : args.clicks)
            if (!Click(dialog.paneWindow(), click, error)) {
                std::cerr << "colorpane-dialog: " << error << "\n";
                return 2;
            }
        if (args.pane != 0)
            dialog.showPane(args.pane);
        if (!args.screenshot.empty()) {
            if (!modalShot && !dialog.grab().save(QString::fromStdString(args.screenshot))) {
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
