// Printing a file to a CUPS queue with the ticket's entries as job options.
#pragma once

#include <map>
#include <string>

#include <CoreFoundation/CoreFoundation.h>
#include <cups/cups.h>

#include "HostError.h"

// The job options that ticket stands for: every entry whose value is a string
// as KEY=VALUE (the PPD options and the profile options' "Custom" and
// "CustomFilename" entries alike), and print-color-mode, "monochrome" when
// "VxColorAsGray" is true and "color" otherwise.  Returns the count; the
// caller frees *options with cupsFreeOptions.
int CupsJobOptionsFromTicket(CFDictionaryRef ticket, cups_option_t **options);

// Submits file to queue with the ticket's job options; returns the job ID, or
// 0 with status 4 and CUPS's reason (or the file's) in error.
int CupsPrintWithTicket(const std::string &queue, const std::string &file, CFDictionaryRef ticket, HostError &error);

// As above, with the print dialog's other job options (copies, page ranges,
// paper, the printer's other options) added to the ticket's; the pane's
// print-color-mode stays.
int CupsPrintWithTicket(const std::string &queue, const std::string &file, CFDictionaryRef ticket,
                        const std::map<std::string, std::string> &others, HostError &error);
