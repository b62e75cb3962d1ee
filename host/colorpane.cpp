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

#include "CommandLine.h"
#include "CupsDefaults.h"
#include "CupsPrint.h"
#include "CupsPrinter.h"
#include "HostSession.h"
#include "HostStrings.h"
#include "PaneChoices.h"
#include "PaneKeys.h"
#include "PanePlugin.h"
#include "ProfileJob.h"
#include "TicketJson.h"
#include "WindowActions.h"

namespace {

// Filled by ParseArguments and read by Run. An empty string or a systemVersion of -1 means the
// option was not given. After parsing, exactly one of ppd and printer is set.
struct Options {
    std::string ppd;
    std::string deviceURI;
    std::string printer;
    std::string print;
    bool saveDefaults = false;
    std::string savePreset;   // --save-preset NAME
    std::string deletePreset; // --delete-preset NAME
    std::string ticketIn;
    std::string ticketOut;
    WindowActions actions;   // --click and the window's actions, in order
    // Each entry is one to four characters, because CommandCode packs it into a four-byte code.
    std::vector<std::string> commands;
    bool summary = false;
    bool controls = false;
    std::string bundle;
    std::string home;
    // -1 means the pane is not told a version. Run passes the value on only when it is 0 or more.
    long systemVersion = -1;
    int timeout = kCupsDefaultTimeout;
    JobOptions job;          // lp's flags
};

// Exit codes (HostError.h): 1 the plug-in cannot be loaded or fails, 2 bad
// command line, input file or queue, 3 a printer of another model, 4 CUPS
// refused the job or the saved options.
int Fail(int code, const std::string &message)
{
    // Returns the code it was given, so callers can write either return Fail(...) or exitCode =
    // Fail(...).
    std::cerr << "colorpane: " << message << "\n";
    return code;
}

// Uses the exit status and message that the failing call stored in the HostError.
int Fail(const HostError &error) { return Fail(error.status, error.message); }

// Reads the command line; -1 when the program goes on, else its exit status.
int ParseArguments(int argc, char **argv, Options &options)
{
    CommandLine line("colorpane", "A headless print dialog: shows the Color Options pane for one printer, "
                                  "performs a person's clicks, and writes the ticket, the summary or the job.",
                     "0 done, 1 the pane failed, 2 bad command line, input file, queue or scheduler, "
                     "3 a printer of another model, 4 CUPS refused the job or the saved options.");
    // These stay as text until after Parse, so their form and range are checked here with messages
    // of this program's own. An empty string means the option was absent.
    std::string systemVersion, timeout;
    line.AddValue("--ppd", options.ppd, "FILE", "The printer's PPD file (instead of a CUPS queue)", kGroupPrinter);
    line.AddValue("--device-uri", options.deviceURI, "URI", "The device URI of the printer of --ppd", kGroupPrinter);
    line.AddValue("--printer", options.printer, "QUEUE", "The CUPS queue to show the pane for (also -d)", kGroupPrinter);
    line.AddValue("--timeout", timeout, "SECONDS",
                  "How long to wait for each answer of the CUPS scheduler (default " +
                      std::to_string(kCupsDefaultTimeout) + ")",
                  kGroupPrinter);
    line.AddValue("--home", options.home, "DIR", "The home folder whose profile list the pane uses", kGroupPrinter);
    line.AddValue("--bundle", options.bundle, "DIR", "The pane's plug-in bundle (default: beside the program)",
                  kGroupPrinter);
    line.AddValue("--system-version", systemVersion, "0xVVVV", "The system version the pane is told", kGroupPrinter);
    line.AddValue("--ticket-in", options.ticketIn, "FILE", "Start from this ticket (JSON) instead of the defaults",
                  kGroupTicket);
    CLI::Option *command =
        line.AddRepeated("--command", "CODE", "Send the window the command CODE (one to four characters, "
                                              "such as ok), after the clicks",
                         kGroupTicket);
    line.AddValue("--ticket-out", options.ticketOut, "FILE|-", "Write the ticket as JSON to FILE or stdout",
                  kGroupOutput);
    line.AddFlag("--summary", options.summary, "Print the pane's summary, one title and value a line", kGroupOutput);
    line.AddFlag("--controls", options.controls, "Print each control: name, value, maximum, enabled, visible",
                 kGroupOutput);
    line.AddValue("--print", options.print, "FILE|-", "Print FILE (a regular file, or - for standard input) "
                                                       "to --printer with the ticket and lp's job flags",
                  kGroupOutput);
    line.AddFlag("--save-defaults", options.saveDefaults,
                 "Save the pane's choices and -o options as the user's defaults for --printer", kGroupOutput);
    line.AddValue("--save-preset", options.savePreset, "NAME",
                  "Save the pane's choices and -o options as the preset QUEUE/NAME of --printer", kGroupOutput);
    line.AddValue("--delete-preset", options.deletePreset, "NAME",
                  "Delete the preset QUEUE/NAME of --printer, without opening the pane", kGroupOutput);
    // Keeps each window option's handle so that InOrder can give --click and the window actions
    // back interleaved in command-line order. The options without a valueName are plain flags,
    // such as --list.
    std::vector<CLI::Option *> actions;
    for (size_t i = 0; i < kWindowActionOptionCount; ++i) {
        const WindowActionOption &action = kWindowActionOptions[i];
        if (action.valueName == nullptr)
            actions.push_back(line.app().add_flag(action.name, action.description)->group(kGroupWindow));
        else
            actions.push_back(line.AddRepeated(action.name, action.valueName, action.description, kGroupWindow));
    }
    line.AddJobFlags(options.job);
    // A status of 0 or more means the parse already decided the exit, for --help or a bad option.
    if (int status = line.Parse(argc, argv); status >= 0)
        return status;

    std::string error;
    // AddWindowAction appends in that same order, so each click and window action later runs in
    // the order it was typed. The first malformed value stops the parse.
    for (const auto &[option, value] : line.InOrder(actions))
        if (!AddWindowAction(options.actions, option, value, error))
            return line.Fail(error);
    // Refuses a window action that would come while the Profile Management window is closed. This
    // happens before anything is opened or written.
    if (!CheckWindowActionOrder(options.actions, error))
        return line.Fail(error);
    for (const auto &[option, value] : line.InOrder({command})) {
        // Longer values are refused because CommandCode copies the text into a buffer of exactly
        // four bytes.
        if (value.empty() || value.size() > 4)
            return line.Fail("a command is one to four characters, such as 'ok' or 'help'");
        options.commands.push_back(value);
    }
    if (!systemVersion.empty()) {
        char *end = nullptr;
        // Base 0 accepts hex with 0x, so "0x1040" gives 4160. It also accepts octal with a leading
        // 0 and plain decimal. A trailing character leaves *end non-null, and the value is
        // refused.
        options.systemVersion = std::strtol(systemVersion.c_str(), &end, 0);
        if (*end != '\0' || options.systemVersion < 0 || options.systemVersion > 0xFFFF)
            return line.Fail("bad system version '" + systemVersion + "'");
    }
    if (!timeout.empty()) {
        char *end = nullptr;
        long seconds = std::strtol(timeout.c_str(), &end, 10);
        // With "30s", strtol stops at 's', so the value is refused. "0" is refused by the lower
        // bound of 1.
        if (*end != '\0' || seconds < 1 || seconds > 3600)
            return line.Fail("bad timeout '" + timeout + "': seconds from 1 to 3600");
        options.timeout = int(seconds);
    }
    // -d is --printer in lp's words.
    if (!options.job.queue.empty()) {
        // -d fills job.queue. It may repeat --printer but must not contradict it.
        if (!options.printer.empty() && options.printer != options.job.queue)
            return line.Fail("-d and --printer name two queues; give one");
        options.printer = options.job.queue;
    }
    // The two emptiness tests are equal when both are missing or both are given. Either case is an
    // error, and each gets its own message.
    if (options.ppd.empty() == options.printer.empty())
        return line.Fail(options.ppd.empty() ? "--ppd FILE or --printer QUEUE is required"
                                             : "--ppd and --printer name two printers; give one");
    if (!options.printer.empty() && !options.deviceURI.empty())
        return line.Fail("--device-uri goes with --ppd; a queue has its own device URI");
    // These operations talk to a CUPS queue, so a bare --ppd cannot serve them. The message names
    // the first one found, in the order save-defaults, save-preset, delete-preset, print.
    if (options.printer.empty() && (!options.print.empty() || options.saveDefaults || !options.savePreset.empty() ||
                                    !options.deletePreset.empty()))
        return line.Fail(std::string(options.saveDefaults          ? "--save-defaults"
                                     : !options.savePreset.empty()   ? "--save-preset"
                                     : !options.deletePreset.empty() ? "--delete-preset"
                                                                     : "--print") +
                         " needs --printer QUEUE");
    // Checks both preset names with the same rule. A non-empty problem string means the name is
    // refused.
    for (const std::string *preset : {&options.savePreset, &options.deletePreset})
        if (!preset->empty())
            if (std::string problem = CupsPresetNameProblem(*preset); !problem.empty())
                return line.Fail("bad preset name '" + *preset + "': " + problem);
    return -1;
}

// Prints every named control under container: name, value, maximum, enabled,
// visible.
void PrintControls(ControlRef container, std::ostream &out)
{
    // Walks the tree depth first, with 1-based child indices. A child without a name is not
    // printed, but its own children still are.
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
    // Pads with spaces, so "ok" becomes 'o','k',' ',' ' and packs as 0x6F6B2020. The caller must
    // pass at most four characters.
    char code[4] = {' ', ' ', ' ', ' '};
    std::memcpy(code, text.data(), text.size());
    return (UInt32(UInt8(code[0])) << 24) | (UInt32(UInt8(code[1])) << 16) | (UInt32(UInt8(code[2])) << 8) |
           UInt32(UInt8(code[3]));
}

int Run(Options &options)
{
    HostError error;
    // Deleting a preset needs neither the pane nor a PPD, so it returns before anything is loaded.
    if (!options.deletePreset.empty())
        return CupsDeletePreset(options.printer, options.deletePreset, error) ? 0 : Fail(error);
    // The printer: a PPD file and device URI, or a CUPS queue's.
    CupsPrinter queue;
    // Describes the --ppd printer. If a queue was named, it is replaced by that queue's own
    // printer after Open succeeds.
    HostPrinter printer{"QV17", options.ppd, "the PPD file " + options.ppd, options.deviceURI};
    if (!options.printer.empty()) {
        // Set before Open, so the timeout covers the scheduler's first answers too.
        queue.SetTimeout(options.timeout);
        if (!queue.Open(options.printer, error))
            return Fail(error);
        printer = queue.AsHostPrinter();
    }
    HostSession host;
    if (!host.Open(printer, error))
        return Fail(error);
    // Checks the -o options against the printer's PPD before the pane is loaded.
    if (!CheckPaneChoices(host.ppd(), options.job.options, error))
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
    // The ticket starts from the JSON file if one is given, otherwise from the queue. With --ppd
    // alone, it is the session's ticket as HostSession made it. A load failure only sets exitCode,
    // so the cleanup at the end still runs.
    if (!options.ticketIn.empty()) {
        if (!TicketLoadJson(options.ticketIn, ticket, error))
            exitCode = Fail(error);
    } else if (!options.printer.empty()) {
        queue.StartTicket(host.ppd(), ticket);
    }
    // A pane option given with -o is a choice made before the pane opens, as
    // a saved default is.
    for (const auto &[key, value] : options.job.options)
        if (IsPaneTicketKey(key))
            ProfileSetTicketValue(host.ppd(), ticket, key, value);

    // Prologue fills these. A context still null at the end means Close and Terminate are skipped.
    PMPDEContext context = nullptr;
    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 width = 0, height = 0;
    WindowRef window = nullptr;
    ControlRef hostPane = nullptr;
    // Set once Initialize has been called, whatever it returned. Close is then called even if
    // Initialize failed.
    bool initialized = false;
    if (exitCode == 0 && pane.pde->Prologue(&context, &creator, &kind, &title, &width, &height) != noErr)
        exitCode = Fail(1, "the pane could not start (Prologue failed)");

    if (exitCode == 0) {
        // Rect is top, left, bottom, right, so height comes before width.
        Rect bounds = {0, 0, SInt16(height), SInt16(width)};
        CreateNewWindow(0, 0, &bounds, &window);
        CreateUserPaneControl(window, &bounds, 0, &hostPane);
        PMPDEFlags flags = 0;
        OSStatus status = pane.pde->Initialize(context, &flags, nullptr, hostPane, session);
        initialized = true;
        // A status of -1 from Initialize is taken as a printer of another model, exit 3.
        if (status == -1)
            exitCode = Fail(3, (options.printer.empty() ? "the PPD " + options.ppd : printer.ppdLabel) +
                                   " is not for the supported printer model (\"ORVEN QV17 PPD\")");
        else if (!PaneCheckResources(error))
            exitCode = Fail(error);
    }

    if (exitCode == 0) {
        // The dialog shows the pane: it is drawn, and the pane's handlers see that.
        ShowWindow(window);
        TKDrawWindow(window);
        // Installed before the first click, so any modal loop or file chooser that a click opens
        // is driven by the following actions.
        InstallWindowActionDriver(options.actions);
        for (std::string click; NextPaneClick(options.actions, click);) {
            std::string name = click;
            SInt32 value = -1;
            // "Profile=3" gives the name Profile and the value 3. Without '=' the value stays -1.
            // An empty value, any trailing text, or a number outside 0 to 32767 is exit 2.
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
            // A disabled, hidden or out-of-range click only warns. The run still exits 0.
            if (status == errInvalidControlForUserInput)
                std::cerr << "colorpane: " << name << " is disabled or hidden; the click did nothing\n";
            else if (status == paramErr)
                std::cerr << "colorpane: " << name << " has no item " << value << "; the click did nothing\n";
        }
        if (exitCode == 0 && !options.actions.error.empty())
            exitCode = Fail(2, options.actions.error);
    }
    if (exitCode == 0) {
        // Commands go after every click. Sync runs after them, so that all outputs below come
        // after the pane's Sync.
        for (const std::string &command : options.commands)
            TKUserSendCommand(window, CommandCode(command));
        pane.pde->Sync(context, session, 0);

        if (!options.ticketOut.empty()) {
            // The JSON is indented two spaces and ends with a newline.
            std::string text = TicketToJson(ticket).dump(2) + "\n";
            if (options.ticketOut == "-") {
                std::cout << text;
            } else {
                std::ofstream out(options.ticketOut);
                out << text;
                // The stream is checked once, after the write, so a failed open or write both give
                // exit 2.
                if (!out)
                    exitCode = Fail(2, "cannot write the ticket file " + options.ticketOut);
            }
        }
        if (options.summary) {
            CFArrayRef titles = nullptr, values = nullptr;
            // Pairs are printed up to the shorter of the two arrays. Any array that was returned
            // is released, even when the call failed.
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
        // ParseArguments only allows --print together with --printer, so the queue here has been
        // opened.
        if (exitCode == 0 && !options.print.empty()) {
            CupsJobExtras extras{&options.job, &queue.options(), options.timeout, host.ppd()};
            // These lines are only warnings on stderr, and the job is still sent.
            for (const std::string &line : ProfileUnreachableLines(ticket, host.ppd()))
                std::cerr << "colorpane: " << line << "\n";
            int job = CupsPrintWithTicket(queue.name(), options.print, ticket, error, extras);
            // A positive number is the job id and goes to stdout. A stopped queue still counts as
            // success.
            if (job > 0) {
                std::cout << job << "\n";
                if (queue.stopped())
                    std::cerr << "colorpane: the queue '" << queue.name() << "' is stopped; job " << job
                              << " waits until it is resumed\n";
            } else {
                exitCode = Fail(error);
            }
        }
        // Each save runs only when nothing has failed. A failed job therefore also stops saving
        // the defaults and the preset.
        if (exitCode == 0 && options.saveDefaults &&
            !CupsSaveDefaults(options.printer, ticket, error, &options.job, options.timeout, host.ppd()))
            exitCode = Fail(error);
        if (exitCode == 0 && !options.savePreset.empty() &&
            !CupsSavePreset(options.printer, options.savePreset, ticket, error, &options.job, options.timeout,
                            host.ppd()))
            exitCode = Fail(error);
        // With no other output asked for, it prints the pane's identity. A ticket written to a
        // file still allows this, but a ticket on stdout does not.
        if (options.ticketOut != "-" && !options.summary && !options.controls && options.print.empty() &&
            !options.saveDefaults && options.savePreset.empty()) {
            // Unpacks the creator code from the high byte down, ending with a terminating zero.
            char code[5] = {char(creator >> 24), char(creator >> 16), char(creator >> 8), char(creator), 0};
            std::cout << "creator: " << code << "\ntitle: " << HostToStdString(title) << "\nkind: " << HostToStdString(kind)
                      << "\nsize: " << width << " x " << height << "\n";
        }
    }

    // The window told on stderr that its edits could not be saved.
    if (exitCode == 0 && options.actions.failureAlerts > 0)
        exitCode = 1;
    // Cleanup runs on every path after PaneLoad. Close pairs with Initialize and Terminate pairs
    // with Prologue, and both happen before the window is disposed and the bundle released.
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

// A status of 0 or more from ParseArguments ends the program without running the pane.
int main(int argc, char **argv)
{
    Options options;
    if (int status = ParseArguments(argc, argv, options); status >= 0)
        return status;
    return Run(options);
}
