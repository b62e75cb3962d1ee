#include "HostSession.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HostStrings.h"
#include "HostURI.h"

namespace {

// The pane copies the PPD path into a 100-byte ASCII buffer and refuses any
// other; such a path reaches it as the short name of an open descriptor.
bool bPaneTakesPath(const std::string &path)
{
    if (path.size() >= 100)
        return false;
    for (unsigned char c : path)
        if (c >= 0x80)
            return false;
    return true;
}

// True when uri parses as an absolute URI (it has a scheme).
bool bIsURI(const std::string &uri)
{
    CFStringRef text = HostMakeString(uri);
    if (text == nullptr)
        return false;
    CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, text, nullptr);
    CFRelease(text);
    if (url == nullptr)
        return false;
    CFStringRef scheme = CFURLCopyScheme(url);
    CFRelease(url);
    if (scheme == nullptr)
        return false;
    CFRelease(scheme);
    return true;
}

} // namespace

HostSession::HostSession() : session_(PMHostCreateSession()) {}

HostSession::~HostSession()
{
    PMHostReleaseSession(session_);
    if (ppdDescriptor_ >= 0)
        close(ppdDescriptor_);
}

// Checks the PPD file and the device URI, then makes the printer current;
// true when the session holds the parsed PPD.
bool HostSession::Open(const HostPrinter &printer, HostError &error)
{
    if (session_ == nullptr)
        return HostFail(error, kHostPaneFailed, "cannot create a printing session");
    int fd = open(printer.ppdFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return HostFail(error, kHostBadInput, "cannot read " + printer.ppdLabel + ": " + std::strerror(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return HostFail(error, kHostBadInput,
                        "cannot read " + printer.ppdLabel + ": " +
                            (S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file"));
    }
    if (ppdDescriptor_ >= 0)
        close(ppdDescriptor_);
    ppdDescriptor_ = fd;
    if (!printer.deviceURI.empty() && !bIsURI(printer.deviceURI))
        return HostFail(error, kHostBadInput,
                        "the device URI '" + HostURIWithoutUserInfo(printer.deviceURI) + "' is not a URI");

    std::string panePath =
        bPaneTakesPath(printer.ppdFile) ? printer.ppdFile : "/proc/self/fd/" + std::to_string(ppdDescriptor_);
    CFStringRef name = HostMakeString(printer.name);
    CFStringRef path = HostMakeString(panePath);
    CFStringRef uri = printer.deviceURI.empty() ? nullptr : HostMakeString(printer.deviceURI);
    OSStatus status = PMHostSessionSetPrinter(session_, name, path, uri);
    for (CFStringRef s : {name, path, uri})
        if (s != nullptr)
            CFRelease(s);
    if (status != noErr)
        return HostFail(error, kHostBadInput, "cannot make " + printer.name + " the session's printer");
    if (ppd() == nullptr) {
        int line = 0;
        ppd_status_t reason = ppdLastError(&line);
        return HostFail(error, kHostBadInput,
                        "cannot read " + printer.ppdLabel + ": " + ppdErrorString(reason) + " on line " +
                            std::to_string(line));
    }
    return true;
}

// Returns the ticket's PPD dictionary, or null without a session.
CFMutableDictionaryRef HostSession::ticket() const
{
    return session_ != nullptr ? PMHostTicketGetPPDDict(PMHostSessionGetTicket(session_)) : nullptr;
}

// Returns the record the session parsed and publishes under "kPMPPDReference".
ppd_file_t *HostSession::ppd() const
{
    CFTypeRef data = nullptr;
    if (PMSessionGetDataFromSession(session_, kPMPPDReferenceKey, &data) != noErr || data == nullptr ||
        CFGetTypeID(data) != CFDataGetTypeID() || CFDataGetLength(static_cast<CFDataRef>(data)) < CFIndex(sizeof(void *)))
        return nullptr;
    ppd_file_t *record = nullptr;
    std::memcpy(&record, CFDataGetBytePtr(static_cast<CFDataRef>(data)), sizeof record);
    return record;
}
