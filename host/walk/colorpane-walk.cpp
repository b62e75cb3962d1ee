// colorpane-walk: runs one walk of a printer's profile table and its merge,
// as the pane does when it is initialised, then prints the three profile
// lists from the user's profile list file, so that a person can see what the
// printer holds.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <CoreFoundation/CoreFoundation.h>
#include <Printing/Printing.h>

#include "CommandLine.h"
#include "CustomContext.h"
#include "HostStrings.h"
#include "HostURI.h"
#include "InstallLayout.h"
#include "ProfileFile.h"
#include "ProfileFileProblem.h"
#include "ProfileMerge.h"
#include "ProfileWalk.h"
#include "WalkTarget.h"

namespace {

struct Options {
    std::string deviceURI;
    std::string ppd = HostSamplePPD(QV_SAMPLE_PPD);
    std::string home;
};

// Reads the command line; -1 when the program goes on, else its exit status.
int ParseArguments(int argc, char **argv, Options &options)
{
    CommandLine line("colorpane-walk",
                     "Walks a printer's profile table once, merges it into the user's profile list, "
                     "and prints the three profile lists.",
                     "0 done, 1 the list could not be set up or written, 2 bad command line, "
                     "3 the printer's profiles could not be read: it did not answer (the lists are merged and "
                     "printed all the same), its host does not resolve, the URI names no network host, or the "
                     "SNMP library cannot be loaded (the lists are printed unchanged).");
    line.AddValue("--device-uri", options.deviceURI, "URI", "The printer's device URI (required)", kGroupPrinter);
    line.AddValue("--ppd", options.ppd, "FILE", "The printer's PPD file (default: the sample PPD)", kGroupPrinter);
    line.AddValue("--home", options.home, "DIR", "The home folder whose profile list is merged and read",
                  kGroupPrinter);
    if (int status = line.Parse(argc, argv); status >= 0)
        return status;
    if (options.deviceURI.empty())
        return line.Fail("--device-uri is required");
    // A host that cannot be one (it would be read as an option, an unclosed
    // IPv6 literal, longer than any host name) is refused before any merge.
    if (WalkTargetOfURIText(options.deviceURI.c_str()).kind == kWalkTargetBadHost)
        return line.Fail("the device URI '" + HostURIWithoutUserInfo(options.deviceURI) + "' names no usable host");
    return -1;
}

CFStringRef CreateString(const std::string &text)
{
    return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

// A text field as one escaped field of the output (a name from the printer
// may hold tabs, line feeds or terminal controls).
std::string FieldText(const char (&field)[kProfileTextSize])
{
    return HostEscapeField(std::string(field, strnlen(field, kProfileTextSize)));
}

// One line per used slot: class, slot, InMenu, IndexOnDevice, ProfileClass,
// Location, FileName, ProfileName, separated by tabs.
void vPrintList(const char *className, const ProfileList &list)
{
    for (SInt32 slot = 0; slot < list.iNum && slot < kProfileListSlots; slot++) {
        const ProfileEntry &e = list.entry[slot];
        std::printf("%s\t%d\t%d\t%d\t%d\t%d\t%s\t%s\n", className, slot, e.InMenu, e.IndexOnDevice,
                    e.ProfileClass, e.Location, FieldText(e.FileName).c_str(), FieldText(e.ProfileName).c_str());
    }
}

// Why the walk could not read the printer's profiles, as it left it in the
// session.
struct WalkNote {
    SInt32 note = kPMWalkNoteNone;
    std::string host;
};

WalkNote WalkNoteOf(PMPrintSession session)
{
    WalkNote note;
    CFTypeRef value = nullptr;
    if (PMSessionGetDataFromSession(session, kPMPrinterWalkNoteKey, &value) == noErr && value != nullptr &&
        CFGetTypeID(value) == CFNumberGetTypeID())
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &note.note);
    if (PMSessionGetDataFromSession(session, kPMPrinterWalkHostKey, &value) == noErr && value != nullptr &&
        CFGetTypeID(value) == CFStringGetTypeID())
        note.host = HostToStdString(static_cast<CFStringRef>(value));
    return note;
}

std::string WalkNoteText(const WalkNote &note, const std::string &deviceURI)
{
    const std::string host = HostEscapeField(note.host);
    switch (note.note) {
    case kPMWalkNoteDidNotAnswer:
        return "the printer at " + host + " did not answer";
    case kPMWalkNoteUnknownHost:
        return "the printer's host " + host + " does not resolve; the profile list is unchanged";
    case kPMWalkNoteNoNetworkHost:
        return "the device URI " + HostEscapeField(HostURIWithoutUserInfo(deviceURI)) +
               " names no network host; the printer's stored profiles can be read only over the network";
    case kPMWalkNoteNoLibrary:
        return "the SNMP library cannot be loaded; the profile list is unchanged";
    default:
        return "the printer's profiles could not be read";
    }
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (int status = ParseArguments(argc, argv, options); status >= 0)
        return status;
    if (!options.home.empty())
        PMHostSetUserHomeDirectory(options.home.c_str());

    PMPrintSession session = PMHostCreateSession();
    CFStringRef ppd = CreateString(options.ppd);
    CFStringRef uri = CreateString(options.deviceURI);
    bool ready = session != nullptr && ppd != nullptr && uri != nullptr &&
                 PMHostSessionSetPrinter(session, CFSTR("QV17"), ppd, uri) == noErr;
    if (uri != nullptr)
        CFRelease(uri);
    if (ppd != nullptr)
        CFRelease(ppd);
    WalkNote note;
    if (ready) {
        auto context = std::make_unique<CustomContext>();
        context->printSession = session;
        GetProfilesFromMIB(context.get());
        note = WalkNoteOf(session);
    }
    if (session != nullptr)
        PMHostReleaseSession(session);
    if (!ready) {
        std::fprintf(stderr, "colorpane-walk: cannot set up a printing session for %s\n",
                     HostURIWithoutUserInfo(options.deviceURI).c_str());
        return 1;
    }

    // A printer without a network location is not walked, and nothing is
    // written then.
    MergeWriteStatus write = LastMergeWriteStatus();
    if (write.merged && write.result != 0) {
        std::string path;
        const std::string reason = VxPListWriteProblem(write.error, &path);
        std::fprintf(stderr, "colorpane-walk: cannot write the profile list%s%s: %s\n", path.empty() ? "" : " ",
                     path.c_str(), reason.c_str());
        return 1;
    }

    auto lists = std::make_unique<ProfileList[]>(3);
    VxPListReadProfile_All(&lists[0], &lists[1], &lists[2]);
    const char *const names[] = {"RGB", "SIM", "DST"};
    for (int c = 0; c < 3; c++)
        vPrintList(names[c], lists[c]);
    if (note.note != kPMWalkNoteNone) {
        std::fflush(stdout);
        std::fprintf(stderr, "colorpane-walk: %s\n", WalkNoteText(note, options.deviceURI).c_str());
        return 3;
    }
    return 0;
}
