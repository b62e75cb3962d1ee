// The start of a walk: backs up the profile list file, finds which printer
// to ask from the session's current printer and walks its profile table with
// the pane's fixed argument vector.
#include <cstdio>
#include <cstring>
#include <string>

#include <CoreFoundation/CoreFoundation.h>
#include <Printing/Printing.h>

#include "CustomContext.h"
#include "DebugMessage.h"
#include "ProfileFile.h"
#include "ProfileMerge.h"
#include "ProfileSnmp.h"
#include "ProfileWalk.h"
#include "SnmpLibrary.h"
#include "WalkTarget.h"

// Room for a device URI as libcups takes it.
enum { kDeviceURISize = 1024 };

// Copies the current printer's device URI into uri.  False when the session
// has no printer or the printer no device URI; a URI that does not fit is
// given as empty, so that it names no host.
static bool bCurrentDeviceURI(PMPrintSession session, char *uri, size_t size)
{
    uri[0] = '\0';
    PMPrinter printer = nullptr;
    if (PMSessionGetCurrentPrinter(session, &printer) != noErr || printer == nullptr)
        return false;
    CFURLRef url = nullptr;
    if (PMPrinterGetDeviceURI(printer, &url) != noErr || url == nullptr)
        return false;
    CFStringRef text = CFURLGetString(url);
    if (text == nullptr || !CFStringGetCString(text, uri, static_cast<CFIndex>(size), kCFStringEncodingUTF8))
        uri[0] = '\0';
    CFRelease(url);
    return true;
}

// Leaves in the session why the printer's stored profiles could not be read
// this time, and the host concerned, for the host program to say.
static void vSetWalkNote(PMPrintSession session, SInt32 note, const std::string &host)
{
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &note);
    CFStringRef hostText = CFStringCreateWithCString(nullptr, host.c_str(), kCFStringEncodingUTF8);
    if (number != nullptr)
        PMSessionSetDataInSession(session, kPMPrinterWalkNoteKey, number);
    PMSessionSetDataInSession(session, kPMPrinterWalkHostKey, hostText != nullptr ? hostText : CFSTR(""));
    PMSessionSetDataInSession(session, kPMPrinterDidNotAnswerKey,
                              note == kPMWalkNoteDidNotAnswer ? kCFBooleanTrue : kCFBooleanFalse);
    if (number != nullptr)
        CFRelease(number);
    if (hostText != nullptr)
        CFRelease(hostText);
}

SInt32 GetProfilesFromMIB(CustomContext *context)
{
    MyDebugMessage("[SnmpWalk] GetProfilesFromMIB  <Enter>", 0);
    VxPListSwapProfile(2);
    if (context == nullptr || context->printSession == nullptr)
        return 0;
    PMPrintSession session = context->printSession;
    vSetWalkNote(session, kPMWalkNoteNone, "");

    char uri[kDeviceURISize];
    if (!bCurrentDeviceURI(session, uri, sizeof uri))
        return 0;
    // Which printer to ask is decided once per device URI.  Where nobody can
    // be asked, the lists stay as they are (only the backup above is made):
    // merging as after a failed walk would drop the printer's entries.
    const WalkTarget target = WalkTargetOfDeviceURI(uri);
    if (target.kind == kWalkTargetNoNetworkHost || target.kind == kWalkTargetBadHost) {
        vSetWalkNote(session, kPMWalkNoteNoNetworkHost, target.host);
        return 0;
    }
    if (target.kind == kWalkTargetUnknownHost) {
        vSetWalkNote(session, kPMWalkNoteUnknownHost, target.host);
        return 0;
    }
    if (!bSnmpLibraryAvailable()) {
        MyDebugMessage("[SNMP] Error: the SNMP library cannot be loaded", 0);
        vSetWalkNote(session, kPMWalkNoteNoLibrary, target.host);
        return 0;
    }
    char host[kDeviceURISize];
    std::snprintf(host, sizeof host, "%s", target.agent.c_str());

    // SNMPv1, read community "tundra", OIDs printed by their last label, the
    // table's entry as the root; the port comes from the library's defaults
    // and configuration, the waiting from the walk (ProfileWalk.h).
    char program[] = "snmpwalk";
    char output[] = "-Os";
    char communityFlag[] = "-c";
    char community[] = "tundra";
    char versionFlag[] = "-v";
    char version[] = "1";
    char root[] = kProfileEntryOidText;
    char *argv[] = {program, output, communityFlag, community, versionFlag, version, host, root};
    // The host program may say which host is asked while a later walk waits.
    vSetWalkNote(session, kPMWalkNoteNone, target.host);
    mib_walk(8, argv);
    if (bLastWalkUnanswered())
        vSetWalkNote(session, kPMWalkNoteDidNotAnswer, target.host);
    return 0;
}
