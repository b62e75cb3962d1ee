// Printing a file to a CUPS queue with the ticket's entries as job options.
#pragma once

#include <map>
#include <string>

#include <CoreFoundation/CoreFoundation.h>
#include <cups/cups.h>

#include "CupsConnection.h"
#include "HostError.h"
#include "JobOptions.h"

// The job options that ticket stands for: every entry whose value is a string
// as KEY=VALUE (the PPD options and the profile options' "Custom" and
// "CustomFilename" entries alike), and print-color-mode, "monochrome" when
// "VxColorAsGray" is true and "color" otherwise.  Returns the count; the
// caller frees *options with cupsFreeOptions.
int CupsJobOptionsFromTicket(CFDictionaryRef ticket, cups_option_t **options);

// What goes with a job beside the ticket.
struct CupsJobExtras {
    // lp's flags; the ticket's entries and print-color-mode win over them.
    const JobOptions *job = nullptr;
    // The destination's saved options, added where nothing else names them, as lp does.
    const std::map<std::string, std::string> *destOptions = nullptr;
    int timeout = kCupsDefaultTimeout;  // seconds each request may wait for the scheduler
};

// The job options CupsPrintWithTicket sends for ticket and extras (ticket
// may be null: a printer of another model, no pane options).  Returns the
// count; the caller frees *options with cupsFreeOptions.
int CupsJobOptionsFor(CFDictionaryRef ticket, const CupsJobExtras &extras, cups_option_t **options);

// Submits file (a regular file, or standard input for "-") to queue with the
// ticket's job options (none for a null ticket) and the extras; returns the job ID, or 0 with status 4
// and CUPS's reason (or the file's) in error.
int CupsPrintWithTicket(const std::string &queue, const std::string &file, CFDictionaryRef ticket, HostError &error,
                        const CupsJobExtras &extras = {});
