// The list files on disk: reading only regular files without blocking,
// writing through a private temporary file renamed into place, keeping an
// unreadable file aside, and the parsed copy of the current file.
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "ProfileFileInternal.h"

namespace {

// Permission bits of a list file made afresh: rw-rw-r--.
constexpr mode_t kNewFileMode = 0664;

// A file changed less than this long before it was read may change again
// with the same size and time stamps (file systems stamp times coarsely), so
// its parsed copy is checked against the bytes on disk before reuse.  The
// change time decides: a rewrite that sets the modification time back still
// moves it.
constexpr long long kRacyNs = 2'000'000'000LL;

ProfileFileIdentity IdentityOf(const struct stat &info)
{
    return {info.st_dev, info.st_ino, info.st_size,
            static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec,
            static_cast<long long>(info.st_ctim.tv_sec) * 1'000'000'000LL + info.st_ctim.tv_nsec};
}

long long NowNs()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Writes all of bytes to fd; false on failure.
bool bWriteAll(int fd, const char *bytes, size_t size)
{
    while (size > 0) {
        ssize_t put = write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a rename in folder durable.
void vSyncFolder(const std::string &folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The parsed copy of one version of the current file: the lists as stored,
// and which items the file holds (a missing or unusable item leaves the
// reader's field as it was).  No property-list object outlives a parse.
struct ParsedCopy {
    bool valid = false;
    std::string path;
    ProfileFileIdentity identity{};
    bool racy = false;
    std::string bytes;  // kept to check a racy version against the disk
    ProfileFileView view{};
    // every: the file is in the writer's own form, so it holds every item.
    bool every = false;
    std::unique_ptr<ProfileList[]> lists;
    std::unique_ptr<bool[][kProfileListSlots][kProfileStoredFieldCount]> present;
    bool countPresent[kProfileClassCount] = {};

    // Forgets the version; the buffers stay for the next parse.
    void Clear()
    {
        present.reset();
        bytes.clear();
        valid = false;
    }
};

ParsedCopy gParsed;

bool bWriteAndRename(const std::string &target, const std::string &bytes, mode_t mode, bool durable);

// The value under key when it is a dictionary, else null (not retained).
CFDictionaryRef GetDictionaryValue(CFDictionaryRef dict, const char *key)
{
    CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
    if (name == nullptr)
        return nullptr;
    CFTypeRef value = CFDictionaryGetValue(dict, name);
    CFRelease(name);
    if (value == nullptr || CFGetTypeID(value) != CFDictionaryGetTypeID())
        return nullptr;
    return static_cast<CFDictionaryRef>(value);
}

// The class dictionary of type and its six sub-dictionaries; false when any
// of them is missing or not a dictionary.
bool bFindClassDictionaries(CFDictionaryRef top, SInt32 type, CFDictionaryRef *classDict,
                            CFDictionaryRef fields[kProfileStoredFieldCount])
{
    *classDict = GetDictionaryValue(top, kProfileClassKeys[type]);
    if (*classDict == nullptr)
        return false;
    for (int f = 0; f < kProfileStoredFieldCount; f++) {
        fields[f] = GetDictionaryValue(*classDict, kProfileStoredFields[f].key);
        if (fields[f] == nullptr)
            return false;
    }
    return true;
}

// Reads the items of one class that the top dictionary holds into the
// parsed copy, noting which were there.
void vTakeClassItems(CFDictionaryRef top, SInt32 type, ParsedCopy *copy)
{
    CFDictionaryRef classDict;
    CFDictionaryRef fields[kProfileStoredFieldCount];
    copy->view.classFound[type] = bFindClassDictionaries(top, type, &classDict, fields);
    if (!copy->view.classFound[type])
        return;
    ProfileList &list = copy->lists[type];
    for (int slot = 0; slot < kProfileListSlots; slot++) {
        for (int f = 0; f < kProfileStoredFieldCount; f++) {
            const ProfileStoredField &spec = kProfileStoredFields[f];
            char *place = reinterpret_cast<char *>(&list.entry[slot]) + spec.offset;
            CFStringRef key = ProfileItemKey(f, slot);
            copy->present[type][slot][f] = spec.isText
                                               ? ReadDictionaryStringEntry(fields[f], key, place, kProfileTextSize)
                                               : ReadDictionaryIntEntry(fields[f], key, reinterpret_cast<SInt32 *>(place));
        }
    }
    copy->countPresent[type] = ReadDictionaryIntEntry(classDict, CFSTR("iNum"), &list.iNum);
}

// Parses bytes into the parsed copy: straight into the lists when they are
// in the writer's own form, else as a property list read item by item.
void vParse(const std::string &bytes, ParsedCopy *copy)
{
    copy->view = {kProfileFileRead, {false, false, false}};
    if (!copy->lists)
        copy->lists = std::make_unique<ProfileList[]>(kProfileClassCount);
    else
        std::memset(static_cast<void *>(copy->lists.get()), 0, kProfileClassCount * sizeof(ProfileList));
    ProfileList *const lists[kProfileClassCount] = {&copy->lists[0], &copy->lists[1], &copy->lists[2]};
    if (bProfileReadCanonicalXml(bytes, lists)) {
        copy->every = true;
        for (bool &found : copy->view.classFound)
            found = true;
        return;
    }
    copy->every = false;
    std::memset(static_cast<void *>(copy->lists.get()), 0, kProfileClassCount * sizeof(ProfileList));
    copy->present = std::make_unique<bool[][kProfileListSlots][kProfileStoredFieldCount]>(kProfileClassCount);
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(bytes.data()),
                                  static_cast<CFIndex>(bytes.size()));
    CFPropertyListRef plist =
        data != nullptr ? CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr)
                        : nullptr;
    if (data != nullptr)
        CFRelease(data);
    if (plist == nullptr || CFGetTypeID(plist) != CFDictionaryGetTypeID()) {
        if (plist != nullptr)
            CFRelease(plist);
        copy->view.state = kProfileFileUnusable;
        return;
    }
    for (SInt32 type = 0; type < kProfileClassCount; type++)
        vTakeClassItems(static_cast<CFDictionaryRef>(plist), type, copy);
    CFRelease(plist);
}

// The parsed copy of the current file as it is on disk now: the kept one
// while the file's identity is unchanged (and, for a racy version, its
// bytes too), else a fresh parse.
const ParsedCopy &CurrentParsedCopy()
{
    char path[256];
    if (!VxPListCurrentPath(path, sizeof path)) {
        gParsed.Clear();
        gParsed.view = {kProfileFileMissing, {false, false, false}};
        return gParsed;
    }
    struct stat info;
    if (gParsed.valid && gParsed.path == path && stat(path, &info) == 0 && IdentityOf(info) == gParsed.identity) {
        if (!gParsed.racy)
            return gParsed;
        static std::string bytes;
        ProfileFileIdentity identity;
        if (iProfileReadRegularFile(path, &bytes, &identity) == kProfileFileRead && identity == gParsed.identity &&
            bytes == gParsed.bytes) {
            if (NowNs() - identity.ctimeNs >= kRacyNs) {
                gParsed.racy = false;
                gParsed.bytes.clear();
            }
            return gParsed;
        }
    }
    gParsed.Clear();
    gParsed.path = path;
    // Kept between reads of a file that is still changing: fresh memory of
    // this size costs page faults.
    static std::string bytes;
    ProfileFileIdentity identity{};
    ProfileFileState state = iProfileReadRegularFile(path, &bytes, &identity);
    if (state != kProfileFileRead) {
        // Nothing to keep: missing and unusable files are looked at afresh.
        gParsed.view = {state, {false, false, false}};
        return gParsed;
    }
    vParse(bytes, &gParsed);
    gParsed.identity = identity;
    gParsed.racy = NowNs() - identity.ctimeNs < kRacyNs;
    if (gParsed.racy) {
        gParsed.bytes.swap(bytes);
    } else {
        // A settled file is not read again until it changes: its bytes are
        // given back rather than held for the life of the process.
        std::string().swap(bytes);
    }
    gParsed.valid = true;
    return gParsed;
}

// Copies the stored fields of one class that the file holds into list.
void vCopyStoredFields(const ParsedCopy &copy, SInt32 type, ProfileList *to)
{
    const ProfileList &from = copy.lists[type];
    for (int slot = 0; slot < kProfileListSlots; slot++) {
        for (int f = 0; f < kProfileStoredFieldCount; f++) {
            if (!copy.every && !copy.present[type][slot][f])
                continue;
            const ProfileStoredField &spec = kProfileStoredFields[f];
            size_t size = spec.isText ? size_t{kProfileTextSize} : sizeof(SInt32);
            std::memcpy(reinterpret_cast<char *>(&to->entry[slot]) + spec.offset,
                        reinterpret_cast<const char *>(&from.entry[slot]) + spec.offset, size);
        }
    }
    if (copy.every || copy.countPresent[type])
        to->iNum = from.iNum;
}

} // namespace

// Reads the regular file at path into bytes, with its identity.
ProfileFileState iProfileReadRegularFile(const char *path, std::string *bytes, ProfileFileIdentity *identity)
{
    // O_NONBLOCK: a FIFO at the path must not hold the pane up.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        bytes->clear();
        return errno == ENOENT ? kProfileFileMissing : kProfileFileUnusable;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kProfileFileMaxBytes) {
        close(fd);
        bytes->clear();
        return kProfileFileUnusable;
    }
    // The bytes are read over what a reused buffer holds: only its growth is
    // cleared first, not the whole file's size on every read.  One byte more
    // than the file's size lets the read that finds its end do so without
    // growing (and copying) the buffer.
    bytes->resize(static_cast<size_t>(info.st_size) + 1);
    size_t done = 0;
    bool ok = true;
    while (ok) {
        if (done == bytes->size())
            bytes->resize(done + 4096);  // the file grew while being read
        ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        else if (got == 0)
            break;
        else
            done += static_cast<size_t>(got);
        if (done > static_cast<size_t>(kProfileFileMaxBytes))
            ok = false;
    }
    close(fd);
    bytes->resize(ok ? done : 0);
    if (!ok)
        return kProfileFileUnusable;
    *identity = IdentityOf(info);
    identity->size = static_cast<off_t>(done);
    return kProfileFileRead;
}

// Resolves where a write of path lands.
bool bProfileWriteTarget(const char *path, std::string *target, bool *exists)
{
    struct stat info;
    if (lstat(path, &info) != 0) {
        if (errno != ENOENT)
            return false;
        *target = path;
        *exists = false;
        return true;
    }
    if (S_ISREG(info.st_mode)) {
        *target = path;
        *exists = true;
        return true;
    }
    if (!S_ISLNK(info.st_mode))
        return false;
    // A link is written through to the regular file it names; a dangling
    // link, or one to anything else, is left alone.
    char *resolved = realpath(path, nullptr);
    if (resolved == nullptr)
        return false;
    bool regular = stat(resolved, &info) == 0 && S_ISREG(info.st_mode);
    if (regular)
        *target = resolved;
    std::free(resolved);
    *exists = regular;
    return regular;
}

// Writes bytes to path through a private temporary file.
bool bProfileWriteFileAtomically(const char *path, const std::string &bytes, bool durable)
{
    std::string target;
    bool exists = false;
    if (!bProfileWriteTarget(path, &target, &exists))
        return false;
    mode_t mode = kNewFileMode;
    struct stat info;
    if (exists && stat(target.c_str(), &info) == 0)
        mode = info.st_mode & 0777;
    return bWriteAndRename(target, bytes, mode, durable);
}

bool bProfileReplaceFileAtomically(const char *path, const std::string &bytes, mode_t mode)
{
    // Not synced to disk: a copy for an undo within one dialog.
    return bWriteAndRename(path, bytes, mode & 0777, false);
}

namespace {

// Writes bytes with mode into a temporary file beside target and renames it
// over target (replacing whatever stands there, a link included).
bool bWriteAndRename(const std::string &target, const std::string &bytes, mode_t mode, bool durable)
{
    std::string temporary = target + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = bWriteAll(fd, bytes.data(), bytes.size()) && fchmod(fd, mode) == 0 && (!durable || fsync(fd) == 0);
    if (close(fd) != 0)
        ok = false;
    if (ok)
        ok = rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    // The folder is not synced: after a crash the name holds the old file or
    // the new one, each of them whole.
    return ok;
}

} // namespace

// Keeps the file aside as "<name>.unreadable-<n>.plist" beside it: a hard
// link where the file system has them, else a copy; never over a name that
// is taken.
bool bProfileKeepAside(const char *path)
{
    std::string target;
    bool exists = false;
    if (!bProfileWriteTarget(path, &target, &exists))
        return false;
    if (!exists)
        return true;
    std::string stem = target;
    const std::string extension = ".plist";
    if (stem.size() > extension.size() && stem.compare(stem.size() - extension.size(), extension.size(), extension) == 0)
        stem.resize(stem.size() - extension.size());
    std::string bytes;
    bool haveBytes = false;
    struct stat targetInfo;
    if (stat(target.c_str(), &targetInfo) != 0)
        return false;
    for (int n = 1; n < 10000; n++) {
        std::string aside = stem + ".unreadable-" + std::to_string(n) + extension;
        if (link(target.c_str(), aside.c_str()) == 0) {
            vSyncFolder(FolderOf(target));
            return true;
        }
        if (errno == EEXIST) {
            // One copy of each content is enough: the same file read and
            // put back (a Cancel) is not kept again.
            struct stat asideInfo;
            if (lstat(aside.c_str(), &asideInfo) != 0 || !S_ISREG(asideInfo.st_mode) ||
                asideInfo.st_size != targetInfo.st_size)
                continue;
            if (asideInfo.st_dev == targetInfo.st_dev && asideInfo.st_ino == targetInfo.st_ino)
                return true;
            if (!haveBytes) {
                ProfileFileIdentity identity;
                if (iProfileReadRegularFile(target.c_str(), &bytes, &identity) != kProfileFileRead)
                    return false;
                haveBytes = true;
            }
            std::string kept;
            ProfileFileIdentity keptIdentity;
            if (iProfileReadRegularFile(aside.c_str(), &kept, &keptIdentity) == kProfileFileRead && kept == bytes)
                return true;
            continue;
        }
        // No hard links here: copy the bytes into a file made exclusively.
        if (!haveBytes) {
            ProfileFileIdentity identity;
            if (iProfileReadRegularFile(target.c_str(), &bytes, &identity) != kProfileFileRead)
                return false;
            haveBytes = true;
        }
        int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        bool ok = bWriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
        if (close(fd) != 0)
            ok = false;
        if (!ok)
            unlink(aside.c_str());
        return ok;
    }
    return false;
}

namespace {

// True for name == stem + "." + six letters or digits: a temporary file
// that bWriteAndRename made for stem.
bool bIsTemporaryOf(const char *name, const std::string &stem)
{
    if (std::strncmp(name, stem.c_str(), stem.size()) != 0 || name[stem.size()] != '.')
        return false;
    const char *suffix = name + stem.size() + 1;
    if (std::strlen(suffix) != 6)
        return false;
    for (const char *c = suffix; *c != '\0'; c++) {
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    }
    return true;
}

} // namespace

void vProfileRemoveStaleTemporaries(void)
{
    // Every temporary file of the list and its copy is made and renamed
    // while the list lock is held: one still there now was left by a
    // process killed in the middle of a save.
    char current[256];
    char previous[256];
    if (!VxPListCurrentPath(current, sizeof current) || !VxPListPreviousPath(previous, sizeof previous))
        return;
    std::string targets[2] = {current, previous};
    bool exists = false;
    std::string resolved;
    if (bProfileWriteTarget(current, &resolved, &exists))
        targets[0] = resolved;
    for (int i = 0; i < 2; i++) {
        if (i == 1 && FolderOf(targets[1]) == FolderOf(targets[0]))
            continue;  // one scan of the folder serves both
        const std::string folder = FolderOf(targets[i]);
        DIR *dir = opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        int folderFd = dirfd(dir);
        std::string stems[2];
        for (int t = 0; t < 2; t++)
            stems[t] = targets[t].substr(targets[t].rfind('/') + 1);
        while (struct dirent *item = readdir(dir)) {
            bool ours = false;
            for (int t = 0; t < 2; t++)
                ours = ours || (FolderOf(targets[t]) == folder && bIsTemporaryOf(item->d_name, stems[t]));
            struct stat info;
            if (ours && fstatat(folderFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
                info.st_uid == geteuid())
                unlinkat(folderFd, item->d_name, 0);
        }
        closedir(dir);
    }
}

bool bProfileCurrentFileIsDamaged(void)
{
    ProfileFileView view = ProfileCurrentFileView();
    if (view.state == kProfileFileMissing)
        return false;
    return view.state != kProfileFileRead || !view.classFound[0] || !view.classFound[1] || !view.classFound[2];
}

ProfileFileView ProfileCurrentFileView(void)
{
    return CurrentParsedCopy().view;
}

ProfileFileView ProfileReadCurrentFile(SInt32 type, ProfileList *list)
{
    const ParsedCopy &copy = CurrentParsedCopy();
    if (copy.view.state != kProfileFileRead || type < 0 || type >= kProfileClassCount || !copy.view.classFound[type])
        return copy.view;
    vCopyStoredFields(copy, type, list);
    return copy.view;
}

ProfileFileView ProfileReadCurrentFileClasses(ProfileList *const lists[kProfileClassCount], bool onlyWhenComplete)
{
    const ParsedCopy &copy = CurrentParsedCopy();
    if (copy.view.state != kProfileFileRead)
        return copy.view;
    bool complete = copy.view.classFound[0] && copy.view.classFound[1] && copy.view.classFound[2];
    if (onlyWhenComplete && !complete)
        return copy.view;
    for (SInt32 type = 0; type < kProfileClassCount; type++) {
        if (copy.view.classFound[type])
            vCopyStoredFields(copy, type, lists[type]);
    }
    return copy.view;
}

void vProfileDropParsedCopy(void)
{
    gParsed.Clear();
}

bool bProfileReadFileLists(const char *path, ProfileList *const lists[kProfileClassCount])
{
    std::string bytes;
    ProfileFileIdentity identity;
    if (iProfileReadRegularFile(path, &bytes, &identity) != kProfileFileRead)
        return false;
    ParsedCopy copy;
    vParse(bytes, &copy);
    if (copy.view.state != kProfileFileRead)
        return false;
    for (SInt32 type = 0; type < kProfileClassCount; type++) {
        if (!copy.view.classFound[type])
            return false;
    }
    for (SInt32 type = 0; type < kProfileClassCount; type++) {
        std::memset(static_cast<void *>(lists[type]), 0, sizeof(ProfileList));
        vCopyStoredFields(copy, type, lists[type]);
        VxPlistCheckWithInMenu_Dict(lists[type]);
    }
    return true;
}
