// Print to File: what the printer would receive for a document, made by the
// CUPS filter chain for the queue's PPD (cupsfilter), with the job's options,
// saved to a file instead of sent to the queue.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "HostError.h"

struct PrintToFileJob {
    std::string ppd;     // the queue's PPD file (its filters and features)
    std::string input;   // the document: a regular file
    std::string output;  // where the printer's data goes; replaced whole or not at all
    // The job options in the order they apply (a later one wins): the
    // queue's saved options, the dialog's panes, the pane's ticket.  copies
    // becomes the filter chain's copy count.
    std::vector<std::pair<std::string, std::string>> options;
    std::string title;   // the job's title (default: the document's name)
    int timeoutSeconds = 120;
};

// Runs cupsfilter for the job and writes its output to job.output through a
// temporary file in the same folder, so that a failure leaves an existing
// file as it was.  False with status 4 and the filters' reason otherwise.
bool PrintToFile(const PrintToFileJob &job, HostError &error);

// The cupsfilter program: on PATH or in /usr/sbin; empty when missing.
std::string CupsFilterProgram();

// NAME=VALUE as cupsfilter's -o takes it: a value with spaces, quotes or
// backslashes is quoted so that it stays one option.
std::string CupsFilterOptionArgument(const std::string &name, const std::string &value);
