// Saving the pane's choices as the user's defaults for a CUPS queue, as
// "lpoptions -p QUEUE -o KEY=VALUE ..." does, and as presets: instances
// QUEUE/NAME of the queue, as "lpoptions -p QUEUE/NAME -o ..." makes them, so
// that lp and every CUPS application print with them.  The user's lpoptions is
// changed under a lock and replaced whole (LpOptionsFile.h).
#pragma once

#include <map>
#include <string>

#include <CoreFoundation/CoreFoundation.h>
#include <cups/ppd.h>

#include "CupsConnection.h"
#include "HostError.h"
#include "JobOptions.h"

// Adds the -o options of job (when given), then the ticket's pane entries
// (string values only; a custom profile as NAME=Custom.PATH where ppd declares
// the custom option), to the saved options of queue (QUEUE or
// QUEUE/INSTANCE); every other saved option and destination stays as it was.
// False with status 4 and the real reason when the queue is gone, the
// scheduler does not answer within timeout seconds, or the file cannot be
// written; status 2 for a custom profile's path the printer cannot take.
bool CupsSaveDefaults(const std::string &queue, CFDictionaryRef ticket, HostError &error,
                      const JobOptions *job = nullptr, int timeout = kCupsDefaultTimeout, ppd_file_t *ppd = nullptr);

// Why name cannot be a preset (a CUPS instance name): empty, a '/', white
// space or a control character, not UTF-8, or longer than 127 bytes; empty
// when it can.
std::string CupsPresetNameProblem(const std::string &name);

// Saves the preset QUEUE/NAME: the queue's own saved options, then the -o
// options of job, then the ticket's pane entries, replacing an earlier preset
// of that name.  queue may name an instance; its queue is used.  Errors as
// CupsSaveDefaults, and status 2 for a name that cannot be a preset.
bool CupsSavePreset(const std::string &queue, const std::string &name, CFDictionaryRef ticket, HostError &error,
                    const JobOptions *job = nullptr, int timeout = kCupsDefaultTimeout, ppd_file_t *ppd = nullptr);

// Removes the preset QUEUE/NAME from the user's lpoptions.  False with status
// 2 when there is no such preset (or the name cannot be one), status 4 when
// the file cannot be written.
bool CupsDeletePreset(const std::string &queue, const std::string &name, HostError &error);
