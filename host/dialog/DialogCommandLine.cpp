/*
 * Reads the dialog program's command line with the shared CommandLine parser into DialogArguments.
 * The parser fills the printer, PPD, window and output options, the FILE argument and lp-style job
 * flags. After that, the code checks which options may go together, splits each --click into a
 * name and an item, turns --pane into an index, folds -d into --printer, and turns the job flags
 * into CUPS name/value pairs kept in jobOptions. The result is -1 to go on, or the exit status
 * from Parse or Fail.
 */
#include "DialogCommandLine.h"

#include <algorithm>
#include <cstdlib>

#include <cups/cups.h>

#include "CommandLine.h"

namespace {
// The --pane names, in PrintDialog::showPane's order.
const char *const kPaneNames[] = {"options", "summary", "copies", "paper", "features", "layout", "job", "preview"};
} // namespace

int ParseDialogCommandLine(int argc, const char *const *argv, DialogArguments &args)
{
    CommandLine line("colorpane-dialog",
                     "The desktop print dialog of the Color Options pane: choose the printer, copies, pages, "
                     "paper, colour options and profiles, then print FILE.",
                     "0 printed, cancelled or the screenshot written, 1 the pane could not be loaded, "
                     "2 bad command line, PPD, queue or scheduler, no display, or a screenshot not written, "
                     "3 a PPD file of another printer model (a queue of another model opens).");
    // Read as text here and turned into an index after parsing.
    std::string pane;
    line.AddValue("--printer", args.dialog.queue, "QUEUE", "The CUPS queue to start with (also -d)", kGroupPrinter);
    line.AddValue("--ppd", args.dialog.ppd, "FILE", "The printer's PPD file (instead of a CUPS queue; no printing)",
                  kGroupPrinter);
    line.AddValue("--device-uri", args.dialog.deviceURI, "URI", "The device URI of the printer of --ppd",
                  kGroupPrinter);
    line.AddValue("--home", args.dialog.home, "DIR", "The home folder whose profile list the pane uses",
                  kGroupPrinter);
    line.AddValue("--bundle", args.dialog.bundle, "DIR", "The pane's plug-in bundle (default: beside the program)",
                  kGroupPrinter);
    CLI::Option *click = line.AddRepeated("--click", "NAME[=N]",
                                          "Click the pane's control NAME (choosing item N of a popup) before the "
                                          "dialog shows; repeatable, in order",
                                          kGroupWindow);
    line.AddValue("--pane", pane, "options|copies|layout|paper|features|job|preview|summary",
                  "The pane shown first (default: options)",
                  kGroupOutput);
    line.AddValue("--screenshot", args.screenshot, "PNG",
                  "Render the dialog (or the window a click opened) into PNG without a display, and exit",
                  kGroupOutput);
    // An empty type name keeps a type placeholder out of the FILE help line.
    line.app().add_option("FILE", args.dialog.file, "The file Print sends (- for standard input; without it, choose one with Open…)")->type_name("");
    JobOptions job;
    line.AddJobFlags(job);
    // A status of 0 or more means the program stops here, for example after --help or a bad
    // option.
    if (int status = line.Parse(argc, argv); status >= 0)
        return status;

    for (const auto &[option, value] : line.InOrder({click})) {
        // "Popup=3" gives name "Popup" and item 3. "OK" has no '=', so substr(0, npos) keeps the
        // whole name and the item stays -1.
        size_t eq = value.find('=');
        SInt32 item = -1;
        if (eq != std::string::npos) {
            const std::string n = value.substr(eq + 1);
            char *end = nullptr;
            long parsed = std::strtol(n.c_str(), &end, 10);
            // Rejects "Popup=" (no digits), "Popup=3x" or "Popup=a=b" (characters after the
            // number), and any value outside 0 to 32767.
            if (n.empty() || *end != '\0' || parsed < 0 || parsed > 32767)
                return line.Fail("bad item number in --click " + value);
            item = SInt32(parsed);
        }
        args.clicks.emplace_back(value.substr(0, eq), item);
    }
    if (!pane.empty()) {
        auto it = std::find(std::begin(kPaneNames), std::end(kPaneNames), pane);
        if (it == std::end(kPaneNames))
            return line.Fail("--pane is options, copies, layout, paper, features, job, preview or summary");
        // For example, "copies" becomes 2.
        args.pane = int(it - std::begin(kPaneNames));
    }
    // -d is --printer in lp's words.
    if (!job.queue.empty()) {
        // Giving the same queue with both -d and --printer is accepted.
        if (!args.dialog.queue.empty() && args.dialog.queue != job.queue)
            return line.Fail("-d and --printer name two queues; give one");
        args.dialog.queue = job.queue;
    }
    if (!args.dialog.queue.empty() && !args.dialog.ppd.empty())
        return line.Fail("--ppd and --printer name two printers; give one");
    if (!args.dialog.deviceURI.empty() && args.dialog.ppd.empty())
        return line.Fail("--device-uri goes with --ppd; a queue has its own device URI");
    // lp's -n, -P and -o, as the job options lp sends for them: the pane's
    // keys go into the ticket before Initialize, the rest preset the panes.
    cups_option_t *options = nullptr;
    // Builds a CUPS option array from the lp flags, starting from zero options; the pairs are
    // copied into strings before cupsFreeOptions frees the array.
    int count = JobOptionsToCups(job, 0, &options);
    for (int o = 0; o < count; ++o)
        args.dialog.jobOptions.emplace_back(options[o].name, options[o].value);
    cupsFreeOptions(count, options);
    return -1;
}
