// Saving the pane's choices as the user's defaults for a CUPS queue, as
// "lpoptions -p QUEUE -o KEY=VALUE ..." does, so that lp and every CUPS
// application print with them.
#pragma once

#include <map>
#include <string>

#include <CoreFoundation/CoreFoundation.h>

#include "HostError.h"

// Adds the ticket's pane entries (string values only) to the queue's saved
// options and writes the user's lpoptions with libcups; every other saved
// option and destination stays as it was.  False with status 4 and CUPS's
// reason when the queue is gone or the file cannot be written.
bool CupsSaveDefaults(const std::string &queue, CFDictionaryRef ticket, HostError &error);
// As above, and also saves others (a print dialog's other options, such as
// PageSize or sides) for the queue.
bool CupsSaveDefaults(const std::string &queue, CFDictionaryRef ticket,
                      const std::map<std::string, std::string> &others, HostError &error);
