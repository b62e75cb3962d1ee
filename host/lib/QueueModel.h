// The print job's settings outside the pane: the queue PPD's other options
// (paper, input slot, two-sided printing, the printer's features), marked in
// the session's PPD record with libcups so that its constraints apply, and
// the job options a print dialog adds (copies, collation, page ranges,
// orientation).  Only what the command line gave and what the person changed
// goes with the job, so that a job printed with lp's flags and no further
// change is the job lp prints.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <cups/cups.h>
#include <cups/ppd.h>

struct QueueChoice {
    std::string keyword;
    std::string text; // UTF-8, in the locale's language when the PPD has it
};

struct QueueOption {
    std::string keyword;
    std::string text;  // UTF-8
    std::string group; // the text of the PPD group holding it
    std::vector<QueueChoice> choices;
};

class QueueModel {
public:
    // The options of ppd (not owned; it must outlive the model) other than
    // the pane's and PageRegion, which follows PageSize.
    explicit QueueModel(ppd_file_t *ppd);

    const std::vector<QueueOption> &options() const { return options_; }
    const QueueOption *Find(const std::string &keyword) const;
    // The option's marked choice keyword; empty when it has none.
    std::string Marked(const std::string &keyword) const;

    // Sets a job option as lp's -o does: a PPD keyword, or a CUPS job option
    // such as media, sides, copies, page-ranges, orientation-requested or
    // collate; the PPD choices it stands for are marked (cupsMarkOptions).
    void Set(const std::string &name, const std::string &value);
    // The value the job carries for name; empty when it carries none.
    std::string Value(const std::string &name) const;
    // The job options, in name order.
    const std::map<std::string, std::string> &jobOptions() const { return job_; }
    // Adds the job options to a libcups option list; returns the new count.
    int AddTo(int count, cups_option_t **options) const;

    // Counts the conflicts among the marked choices (ppdConflicts), which
    // also sets each option's conflict flag.
    int Conflicts() const;
    // True when the option is in one of the conflicts Conflicts() counted.
    bool Conflicted(const std::string &keyword) const;

private:
    ppd_file_t *ppd_;
    std::vector<QueueOption> options_;
    std::map<std::string, std::string> job_;
};

// The options the Paper pane shows, when the PPD has them.
extern const char *const kPaperOptionKeywords[4]; // PageSize, InputSlot, MediaType, Duplex
bool IsPaperOption(const std::string &keyword);
