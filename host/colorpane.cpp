// colorpane: a headless print dialog host.  It loads the Color Options plug-in
// through its bundle, builds a printing session for one printer, drives the
// pane's operations in a print dialog's order, applies a person's clicks, and
// writes the ticket, the summary and the controls' state.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <CoreFoundation/CoreFoundation.h>
#include <Printing/PDE.h>
#include <Printing/Printing.h>
#include <Toolkit/Toolkit.h>

#include "CupsDefaults.h"
#include "CupsPrint.h"
#include "CupsPrinter.h"
#include "HostSession.h"
#include "HostStrings.h"
#include "PanePlugin.h"
#include "TicketJson.h"
#include "WindowActions.h"

namespace {

const char *const kUsage =
    "usage: colorpane (--ppd FILE [--device-uri URI] | --printer QUEUE [--print FILE] [--save-defaults])\n"
    "                 [--ticket-in FILE] [--ticket-out FILE|-]\n"
    "                 [--click NAME[=N]]... [--command CODE] [--summary] [--controls]\n"
    "                 [--home DIR] [--bundle DIR] [--system-version 0xVVVV]\n";

struct Options {
    std::string ppd;
    std::string deviceURI;
    std::string printer;
    std::string print;
    bool saveDefaults = false;
    std::string ticketIn;
    std::string ticketOut;
    WindowActions actions;   // --click and the window's actions, in order
    std::vector<std::string> commands;
    bool summary = false;
    bool controls = false;
    std::string bundle;
    std::string home;
    long systemVersion = -1;
};

// Exit codes (HostError.h): 1 the plug-in cannot be loaded or fails, 2 bad
// command line, input file or queue, 3 a printer of another model, 4 CUPS
// refused the job or the saved options.
int Fail(int code, const std::string &message)
{
    std::cerr << "colorpane: " << message << "\n";
    return code;
}

int Fail(const HostError &error) { return Fail(error.status, error.message); }

bool ParseArguments(int argc, char **argv, Options &options, std::string &error)
{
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
        if (arg == "--ppd") {
            if (!value(options.ppd))
                return false;
        } else if (arg == "--device-uri") {
            if (!value(options.deviceURI))
                return false;
        } else if (arg == "--printer") {
            if (!value(options.printer))
                return false;
        } else if (arg == "--print") {
            if (!value(options.print))
                return false;
        } else if (arg == "--save-defaults") {
            options.saveDefaults = true;
        } else if (arg == "--ticket-in") {
            if (!value(options.ticketIn))
                return false;
        } else if (arg == "--ticket-out") {
            if (!value(options.ticketOut))
                return false;
        } else if (IsWindowActionOption(arg)) {
            if (!IsWindowActionFlag(arg) && !value(v))
                return false;
            if (!AddWindowAction(options.actions, arg, IsWindowActionFlag(arg) ? "" : v, error))
                return false;
        } else if (arg == "--command") {
            if (!value(v))
                return false;
            if (v.empty() || v.size() > 4) {
                error = "a command is one to four characters, such as 'ok' or 'help'";
                return false;
            }
            options.commands.push_back(v);
        } else if (arg == "--summary") {
            options.summary = true;
        } else if (arg == "--controls") {
            options.controls = true;
        } else if (arg == "--home") {
            if (!value(options.home))
                return false;
        } else if (arg == "--bundle") {
            if (!value(options.bundle))
                return false;
        } else if (arg == "--system-version") {
            if (!value(v))
                return false;
            char *end = nullptr;
            options.systemVersion = std::strtol(v.c_str(), &end, 0);
            if (end == v.c_str() || *end != '\0' || options.systemVersion < 0 || options.systemVersion > 0xFFFF) {
                error = "bad system version '" + v + "'";
                return false;
            }
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << kWindowActionsUsage;
            std::exit(0);
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (options.ppd.empty() == options.printer.empty()) {
        error = options.ppd.empty() ? "--ppd FILE or --printer QUEUE is required"
                                    : "--ppd and --printer name two printers; give one";
        return false;
    }
    if (!options.printer.empty() && !options.deviceURI.empty()) {
        error = "--device-uri goes with --ppd; a queue has its own device URI";
        return false;
    }
    if (options.printer.empty() && (!options.print.empty() || options.saveDefaults)) {
        error = std::string(options.saveDefaults ? "--save-defaults" : "--print") + " needs --printer QUEUE";
        return false;
    }
    return true;
}

// Prints every named control under container: name, value, maximum, enabled,
// visible.
void PrintControls(ControlRef container, std::ostream &out)
{
    UInt16 count = 0;
    CountSubControls(container, &count);
    for (UInt16 i = 1; i <= count; ++i) {
        ControlRef child = nullptr;
        if (GetIndexedSubControl(container, i, &child) != noErr || child == nullptr)
            continue;
        CFStringRef name = TKGetControlName(child);
        if (name != nullptr)
            out << HostToStdString(name) << '\t' << GetControl32BitValue(child) << '\t' << GetControl32BitMaximum(child)
                << '\t' << (IsControlEnabled(child) ? 1 : 0) << '\t' << (IsControlVisible(child) ? 1 : 0) << '\n';
        PrintControls(child, out);
    }
}

UInt32 CommandCode(const std::string &text)
{
    char code[4] = {' ', ' ', ' ', ' '};
    std::memcpy(code, text.data(), text.size());
    return (UInt32(UInt8(code[0])) << 24) | (UInt32(UInt8(code[1])) << 16) | (UInt32(UInt8(code[2])) << 8) |
           UInt32(UInt8(code[3]));
}

int Run(Options &options)
{
    HostError error;
    // The printer: a PPD file and device URI, or a CUPS queue's.
    CupsPrinter queue;
    HostPrinter printer{"QV17", options.ppd, "the PPD file " + options.ppd, options.deviceURI};
    if (!options.printer.empty()) {
        if (!queue.Open(options.printer, error))
            return Fail(error);
        printer = queue.AsHostPrinter();
    }
    HostSession host;
    if (!host.Open(printer, error))
        return Fail(error);
    if (options.systemVersion >= 0)
        PMHostSetSystemVersion(SInt32(options.systemVersion));
    if (!options.home.empty())
        PMHostSetUserHomeDirectory(options.home.c_str());

    LoadedPane pane;
    if (!PaneLoad(options.bundle.empty() ? PaneDefaultBundle() : options.bundle, pane, error))
        return Fail(error);

    PMPrintSession session = host.session();
    CFMutableDictionaryRef ticket = host.ticket();
    int exitCode = 0;
    if (!options.ticketIn.empty()) {
        if (!TicketLoadJson(options.ticketIn, ticket, error))
            exitCode = Fail(error);
    } else if (!options.printer.empty()) {
        queue.StartTicket(host.ppd(), ticket);
    }

    PMPDEContext context = nullptr;
    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 width = 0, height = 0;
    WindowRef window = nullptr;
    ControlRef hostPane = nullptr;
    bool initialized = false;
    if (exitCode == 0 && pane.pde->Prologue(&context, &creator, &kind, &title, &width, &height) != noErr)
        exitCode = Fail(1, "the pane could not start (Prologue failed)");

    if (exitCode == 0) {
        Rect bounds = {0, 0, SInt16(height), SInt16(width)};
        CreateNewWindow(0, 0, &bounds, &window);
        CreateUserPaneControl(window, &bounds, 0, &hostPane);
        PMPDEFlags flags = 0;
        OSStatus status = pane.pde->Initialize(context, &flags, nullptr, hostPane, session);
        initialized = true;
        if (status == -1)
            exitCode = Fail(3, (options.printer.empty() ? "the PPD " + options.ppd : printer.ppdLabel) +
                                   " is not for the supported printer model (\"ORVEN QV17 PPD\")");
    }

    if (exitCode == 0) {
        // The dialog shows the pane: it is drawn, and the pane's handlers see that.
        ShowWindow(window);
        TKDrawWindow(window);
        InstallWindowActionDriver(options.actions);
        for (std::string click; NextPaneClick(options.actions, click);) {
            std::string name = click;
            SInt32 value = -1;
            size_t eq = click.find('=');
            if (eq != std::string::npos) {
                name = click.substr(0, eq);
                std::string n = click.substr(eq + 1);
                char *end = nullptr;
                long parsed = std::strtol(n.c_str(), &end, 10);
                if (n.empty() || *end != '\0' || parsed < 0 || parsed > 32767) {
                    exitCode = Fail(2, "bad item number in --click " + click);
                    break;
                }
                value = SInt32(parsed);
            }
            ControlRef control = TKFindControlByName(window, name.c_str());
            if (control == nullptr) {
                exitCode = Fail(2, "unknown control '" + name + "'");
                break;
            }
            OSStatus status = TKUserClick(control, value);
            if (status == errInvalidControlForUserInput)
                std::cerr << "colorpane: " << name << " is disabled or hidden; the click did nothing\n";
            else if (status == paramErr)
                std::cerr << "colorpane: " << name << " has no item " << value << "; the click did nothing\n";
        }
        if (exitCode == 0 && !options.actions.error.empty())
            exitCode = Fail(2, options.actions.error);
    }
    if (exitCode == 0) {
        for (const std::string &command : options.commands)
            TKUserSendCommand(window, CommandCode(command));
        pane.pde->Sync(context, session, 0);

        if (!options.ticketOut.empty()) {
            std::string text = TicketToJson(ticket).dump(2) + "\n";
            if (options.ticketOut == "-") {
                std::cout << text;
            } else {
                std::ofstream out(options.ticketOut);
                out << text;
                if (!out)
                    exitCode = Fail(2, "cannot write the ticket file " + options.ticketOut);
            }
        }
        if (options.summary) {
            CFArrayRef titles = nullptr, values = nullptr;
            if (pane.pde->GetSummaryText(context, &titles, &values) == noErr && titles != nullptr && values != nullptr) {
                for (CFIndex i = 0; i < CFArrayGetCount(titles) && i < CFArrayGetCount(values); ++i)
                    std::cout << HostToStdString(static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles, i))) << '\t'
                              << HostToStdString(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, i))) << '\n';
            } else {
                exitCode = Fail(1, "the pane gave no summary");
            }
            if (titles != nullptr)
                CFRelease(titles);
            if (values != nullptr)
                CFRelease(values);
        }
        if (options.controls)
            PrintControls(hostPane, std::cout);
        if (exitCode == 0 && !options.print.empty()) {
            int job = CupsPrintWithTicket(queue.name(), options.print, ticket, error);
            if (job > 0) {
                std::cout << job << "\n";
                if (queue.stopped())
                    std::cerr << "colorpane: the queue '" << queue.name() << "' is stopped; job " << job
                              << " waits until it is resumed\n";
            } else {
                exitCode = Fail(error);
            }
        }
        if (exitCode == 0 && options.saveDefaults && !CupsSaveDefaults(queue.name(), ticket, error))
            exitCode = Fail(error);
        if (options.ticketOut != "-" && !options.summary && !options.controls && options.print.empty() &&
            !options.saveDefaults) {
            char code[5] = {char(creator >> 24), char(creator >> 16), char(creator >> 8), char(creator), 0};
            std::cout << "creator: " << code << "\ntitle: " << HostToStdString(title) << "\nkind: " << HostToStdString(kind)
                      << "\nsize: " << width << " x " << height << "\n";
        }
    }

    // The window told on stderr that its edits could not be saved.
    if (exitCode == 0 && options.actions.failureAlerts > 0)
        exitCode = 1;
    if (context != nullptr) {
        if (initialized)
            pane.pde->Close(context);
        pane.pde->Terminate(context, noErr);
    }
    if (window != nullptr)
        DisposeWindow(window);
    PaneRelease(pane);
    return exitCode;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    std::string error;
    if (!ParseArguments(argc, argv, options, error)) {
        std::cerr << "colorpane: " << error << "\n" << kUsage << kWindowActionsUsage;
        return 2;
    }
    return Run(options);
}
