// lp's job flags as a record: the queue (-d), copies (-n), page ranges (-P)
// and the -o options in the order given, and their conversion to the job
// options lp sends for the same flags.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <cups/cups.h>

// Copies a job may ask for, given with -n or -o copies=, and the most the
// dialog's copies box offers: one range for both hosts.
constexpr int kMinCopies = 1, kMaxCopies = 9999;
// The longest value of a job option: the scheduler takes no attribute value
// longer than 32767 bytes.
constexpr size_t kMaxJobOptionValue = 32767;

struct JobOptions {
    std::string queue;  // -d QUEUE[/INSTANCE]; empty when not given
    int copies = 0;     // -n COPIES, 1-9999; 0 when not given
    std::string pages;  // -P PAGE-LIST, such as "1-3,7"; empty when not given
    // Every NAME=VALUE of the -o flags, in order, as libcups parses them
    // (a bare NAME is NAME=true, noNAME is NAME=false; one -o may hold
    // several options separated by spaces).
    std::vector<std::pair<std::string, std::string>> options;
};

// How far a page list is from a valid one, for checking it as a person types.
enum class PageListState {
    kValid,       // "1-3,7": numbers and ranges from 1, ascending, not overlapping
    kIncomplete,  // "", "1-", "1-3," or "5-3": more typing can make it valid
    kInvalid,     // "a", "1--2", ",1", "0", "3,2-4": no more typing can
};
PageListState CheckPageList(std::string_view text);

// Adds one of lp's flags ('d', 'n', 'P' or 'o') with its value to job, as lp
// reads it: a later -n or -P replaces an earlier copies or page-ranges given
// with -o, and a later -o copies=... or page-ranges=... replaces -n or -P.
// False with a one-line reason for a bad value (copies outside 1 to 9999,
// given either way; a value longer than the scheduler takes).
bool JobOptionsAdd(JobOptions &job, char flag, const std::string &value, std::string &error);

// Adds the job's options to a libcups option list, as lp would send them
// (copies, page-ranges, then the -o options); returns the new count.
int JobOptionsToCups(const JobOptions &job, int count, cups_option_t **options);

// Adds a destination's saved options (the user's lpoptions and the queue's
// defaults) that the list does not name yet, as lp does before it submits a
// job; returns the new count.
int JobOptionsAddDestDefaults(const cups_dest_t *dest, int count, cups_option_t **options);
