// A custom profile on the printer reaches it through its PPD's custom option:
// a profile option that declares "*CustomNAME True" with one string parameter
// (the profile's device path) takes the job option NAME=Custom.PATH, which
// libcups turns into the custom option's PostScript with the path as a
// string.  The ticket keeps the pane's own form (NAME with the first PPD
// choice, NAMECustom "True", NAMECustomFilename PATH); every job, saved
// default and preset is made from it here.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <CoreFoundation/CoreFoundation.h>
#include <cups/ppd.h>

#include "HostError.h"

// The prefix of a custom value in a job option, as libcups reads it.
inline constexpr const char kCustomValuePrefix[] = "Custom.";

// What a ticket sends to CUPS.
struct ProfileJobEntries {
    // Every string entry of the ticket, except that a chosen custom profile
    // on a PPD that declares its custom option is NAME=Custom.PATH, and such
    // an option's flag and path entries are left out.
    std::map<std::string, std::string> options;
    // The profile options whose chosen custom profile the PPD gives no way
    // to reach the printer (no custom option): they go as the ticket has them.
    std::vector<std::string> unreachable;
    // The flag and path keys that the custom values replace, which a saved
    // set of options must no longer hold.
    std::vector<std::string> replacedKeys;
};

// Makes the entries of ticket for a job on ppd (nullptr: no translation).
// False with status 2 and the reason when a chosen path is longer than the
// PPD's parameter allows or cannot be carried as a PostScript string
// (a control character or a backslash).
bool ProfileJobFromTicket(CFDictionaryRef ticket, ppd_file_t *ppd, ProfileJobEntries &entries, HostError &error);

// The custom profiles that cannot reach the printer, one line for each
// option, for a person; empty when every one can.
std::vector<std::string> ProfileUnreachableLines(CFDictionaryRef ticket, ppd_file_t *ppd);

// Stores a pane key's value taken from CUPS (a saved option, an -o option)
// in ticket: a profile option's "Custom.PATH" becomes the pane's three
// entries, anything else is stored as it is.
void ProfileSetTicketValue(ppd_file_t *ppd, CFMutableDictionaryRef ticket, const std::string &key,
                           const std::string &value);
