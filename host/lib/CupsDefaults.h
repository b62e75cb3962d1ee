// Saving the pane's choices as the user's defaults for a CUPS queue, as
// "lpoptions -p QUEUE -o KEY=VALUE ..." does, so that lp and every CUPS
// application print with them.
#pragma once

#include <map>
#include <string>

#include <CoreFoundation/CoreFoundation.h>

#include "CupsConnection.h"
#include "HostError.h"
#include "JobOptions.h"

// Adds the -o options of job (when given), then the ticket's pane entries
// (string values only), to the queue's saved options and writes the user's
// lpoptions with libcups; every other saved option and destination stays as
// it was.  False with status 4 and the real reason when the queue is gone,
// the scheduler does not answer within timeout seconds, or the file cannot be
// written.
bool CupsSaveDefaults(const std::string &queue, CFDictionaryRef ticket, HostError &error,
                      const JobOptions *job = nullptr, int timeout = kCupsDefaultTimeout);
