// Printing a file to a CUPS queue with the ticket's entries as job options.
#pragma once

#include <map>
#include <string>

#include <CoreFoundation/CoreFoundation.h>
#include <cups/cups.h>
#include <cups/ppd.h>

#include "CupsConnection.h"
#include "HostError.h"
#include "JobOptions.h"

// What goes with a job beside the ticket.
struct CupsJobExtras {
    // lp's flags; the ticket's entries and print-color-mode win over them.
    const JobOptions *job = nullptr;
    // The destination's saved options, added where nothing else names them, as lp does.
    const std::map<std::string, std::string> *destOptions = nullptr;
    int timeout = kCupsDefaultTimeout;  // seconds each request may wait for the scheduler
    // The queue's PPD, which says how a custom profile reaches the printer
    // (ProfileJob.h); without it the ticket's entries go as they are.
    ppd_file_t *ppd = nullptr;
};

// The job options CupsPrintWithTicket sends for ticket and extras (ticket
// may be null: a printer of another model, no pane options).  Returns the
// count, which the caller frees with cupsFreeOptions, or -1 with the reason
// in error when a custom profile's path cannot be sent (ProfileJob.h).
int CupsJobOptionsFor(CFDictionaryRef ticket, const CupsJobExtras &extras, cups_option_t **options,
                      HostError &error);

// Submits file (a regular file, or standard input for "-") to queue with the
// ticket's job options (CupsJobOptionsFor: every string entry, a custom
// profile as NAME=Custom.PATH, and print-color-mode, "monochrome" when
// "VxColorAsGray" is true and "color" otherwise; none for a null ticket) and
// the extras; returns the job ID, or 0 with status 4 and CUPS's reason (or the
// file's) in error, or status 2 for a custom profile's path that the printer
// cannot take.
int CupsPrintWithTicket(const std::string &queue, const std::string &file, CFDictionaryRef ticket, HostError &error,
                        const CupsJobExtras &extras = {});
