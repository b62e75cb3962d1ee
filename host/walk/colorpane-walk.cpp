// colorpane-walk: runs one walk of a printer's profile table and its merge,
// as the pane does when it is initialised, then prints the three profile
// lists from the user's profile list file, so that a person can see what the
// printer holds.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <CoreFoundation/CoreFoundation.h>
#include <Printing/Printing.h>

#include "CommandLine.h"
#include "CustomContext.h"
#include "ProfileFile.h"
#include "ProfileMerge.h"
#include "ProfileWalk.h"

namespace {

struct Options {
    std::string deviceURI;
    std::string ppd = QV_SAMPLE_PPD;
    std::string home;
};

// Reads the command line; -1 when the program goes on, else its exit status.
int ParseArguments(int argc, char **argv, Options &options)
{
    CommandLine line("colorpane-walk",
                     "Walks a printer's profile table once, merges it into the user's profile list, "
                     "and prints the three profile lists.",
                     "0 done, 1 the list could not be set up or written, 2 bad command line.");
    line.AddValue("--device-uri", options.deviceURI, "URI", "The printer's device URI (required)", kGroupPrinter);
    line.AddValue("--ppd", options.ppd, "FILE", "The printer's PPD file (default: the sample PPD)", kGroupPrinter);
    line.AddValue("--home", options.home, "DIR", "The home folder whose profile list is merged and read",
                  kGroupPrinter);
    if (int status = line.Parse(argc, argv); status >= 0)
        return status;
    if (options.deviceURI.empty())
        return line.Fail("--device-uri is required");
    return -1;
}

CFStringRef CreateString(const std::string &text)
{
    return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

// One line per used slot: class, slot, InMenu, IndexOnDevice, ProfileClass,
// Location, FileName, ProfileName, separated by tabs.
void vPrintList(const char *className, const ProfileList &list)
{
    for (SInt32 slot = 0; slot < list.iNum && slot < kProfileListSlots; slot++) {
        const ProfileEntry &e = list.entry[slot];
        std::printf("%s\t%d\t%d\t%d\t%d\t%d\t%.*s\t%.*s\n", className, slot, e.InMenu, e.IndexOnDevice,
                    e.ProfileClass, e.Location, kProfileTextSize, e.FileName, kProfileTextSize, e.ProfileName);
    }
}

// Why the merge's write of the profile list file failed: the path over the
// length limit, or what is in the way (a folder in the file's place, a file
// in the preferences folder's place, no permission), else the error the
// write left (a full disk), else that the write failed.
std::string ListFileProblem(int writeError)
{
    char path[256];
    if (!VxPListCurrentPath(path, sizeof path))
        return "cannot write the profile list: its path under the home folder is longer than 255 bytes "
               "(or there is no home folder)";
    // The write leaves no errno for a refusal of its own, and a stale one
    // from an earlier step; what is in the way is looked up first.
    int error = 0;
    struct stat info;
    if (stat(path, &info) == 0) {
        if (S_ISDIR(info.st_mode))
            error = EISDIR;
        else if (access(path, W_OK) != 0)
            error = errno;
    } else if (errno != ENOENT) {
        error = errno;
    } else {
        std::string folder(path, std::strrchr(path, '/') - path);
        if (stat(folder.c_str(), &info) != 0)
            error = errno;
        else if (!S_ISDIR(info.st_mode))
            error = ENOTDIR;
        else if (access(folder.c_str(), W_OK) != 0)
            error = errno;
    }
    if (error == 0)
        error = writeError;
    return std::string("cannot write the profile list ") + path + ": " +
           (error != 0 ? std::strerror(error) : "the write failed");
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
    if (ready) {
        auto context = std::make_unique<CustomContext>();
        context->printSession = session;
        GetProfilesFromMIB(context.get());
    }
    if (session != nullptr)
        PMHostReleaseSession(session);
    if (!ready) {
        std::fprintf(stderr, "colorpane-walk: cannot set up a printing session for %s\n", options.deviceURI.c_str());
        return 1;
    }

    // A printer without a network location is not walked, and nothing is
    // written then.
    MergeWriteStatus write = LastMergeWriteStatus();
    if (write.merged && write.result != 0) {
        std::fprintf(stderr, "colorpane-walk: %s\n", ListFileProblem(write.error).c_str());
        return 1;
    }

    auto lists = std::make_unique<ProfileList[]>(3);
    VxPListReadProfile_All(&lists[0], &lists[1], &lists[2]);
    const char *const names[] = {"RGB", "SIM", "DST"};
    for (int c = 0; c < 3; c++)
        vPrintList(names[c], lists[c]);
    return 0;
}
