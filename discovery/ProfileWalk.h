// Discovery of the printer's custom profiles: finds the printer's host from
// the printing session and walks the printer's profile table with SNMPv1
// GetNext requests.  Every way out of a started walk hands its result to the
// merge (ProfileMerge.h), which rewrites the profile list file.
#pragma once

#include <MacTypes.h>

struct CustomContext;

// Walk results handed to the merge.
enum {
    kWalkCompleted = 0,   // the table was read to its end
    kWalkFailed = 1,      // bad arguments, OID or host, no session, timeout, transport error, OIDs not
                          // increasing, more than kWalkMaxVariables variables
    kWalkAgentError = 2,  // the agent answered with an error status other than noSuchName
};

// The most variables one walk takes from the profile table: more than any
// finite table the lists can hold reaches (500 rows of up to 64 columns; the
// pane reads 7 of them, a printer may have more).  An agent that goes on
// answering inside the subtree past that (a table that never ends) would
// block the dialog for ever, so the walk stops there with kWalkFailed.
enum { kWalkMaxRows = 500, kWalkMaxColumns = 64 };
enum { kWalkMaxVariables = kWalkMaxRows * kWalkMaxColumns + 1 };

// Backs up the profile list file, then walks the profile table of the
// printer that the session's device URI names (WalkTarget.h) and merges what
// it finds.  When no printer can be asked (no network host, a host that does
// not resolve, no SNMP library) nothing is walked or merged.  Either way the
// session says why the profiles could not be read (kPMPrinterWalkNoteKey).
// Always returns 0.
SInt32 GetProfilesFromMIB(CustomContext *context);

// The walk, driven by a command-line style argument vector.  Returns the walk
// result, or the argument parser's negative code when the parser fails.
SInt32 mib_walk(int argc, char **argv);

// Handler of the walk's extra option "-C": each character toggles one of the
// walk's booleans in the SNMP library's store.
void optProc(int argc, char *const *argv, int opt);

// True when the last walk of this process ended because the printer did not
// answer a request in time (the merge still ran, as for any failed walk).
bool bLastWalkUnanswered(void);

// Variables found by every walk of this process (spooled or fetched as the root).
extern SInt32 numprinted;
