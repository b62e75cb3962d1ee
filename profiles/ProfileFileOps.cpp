// The write probe, the previous copy and removal of the list files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ProfileFileInternal.h"

namespace {

// Whether anything stood at the list path when the last backup was taken, so
// that a restore without a previous copy can tell "there was no file" (remove
// the current one) from "the backup failed" (keep it).
ProfileBackupState sBackupState = kNoBackup;

// The marks a window leaves in its lock file while its undo is pending.
constexpr char kMarkFile[] = "undo: file\n";
constexpr char kMarkNothing[] = "undo: nothing\n";

// Backs the current file up as the previous copy, replacing an older copy
// (a link there included, never written through), through a private
// temporary file renamed into place: two panes backing up at once leave one
// whole copy.  The copy holds the file's bytes as they stand, read or not,
// with its permission bits.  A file that cannot be copied (not a regular
// file, too large) leaves no copy, so that a restore keeps the file rather
// than bring back an older one.
void vBackUpCurrentFile(const char *current, const char *previous)
{
    std::string bytes;
    ProfileFileIdentity identity;
    ProfileFileState state = iProfileReadRegularFile(current, &bytes, &identity);
    struct stat info;
    if (state == kProfileFileRead && stat(current, &info) == 0 &&
        bProfileReplaceFileAtomically(previous, bytes, info.st_mode))
        return;
    unlink(previous);
}

// Puts the previous copy in place of the current file (through a link to a
// regular file), keeping a current file that cannot be read aside first and
// keeping the current file's permission bits.  Only a regular file at the
// previous copy's path is restored.  Without a previous copy the current
// file stays, unless nothing stood there when the copy was taken: then the
// file made since is removed.
void vRestorePreviousCopy(const char *current, const char *previous, ProfileBackupState backup)
{
    struct stat info;
    if (lstat(previous, &info) != 0) {
        if (errno == ENOENT && backup == kBackupOfNothing)
            unlink(current);
        return;
    }
    if (!S_ISREG(info.st_mode))
        return;
    std::string target;
    bool exists = false;
    if (!bProfileWriteTarget(current, &target, &exists))
        return;
    if (bProfileCurrentFileIsDamaged() && !bProfileKeepAside(current))
        return;
    struct stat currentInfo;
    if (exists && stat(target.c_str(), &currentInfo) == 0) {
        int fd = open(previous, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            fchmod(fd, currentInfo.st_mode & 0777);
            close(fd);
        }
    }
    if (rename(previous, target.c_str()) != 0) {
        // Another file system behind a link: copy, then drop the copy.
        std::string bytes;
        ProfileFileIdentity identity;
        if (iProfileReadRegularFile(previous, &bytes, &identity) == kProfileFileRead &&
            bProfileWriteFileAtomically(current, bytes, true))
            unlink(previous);
    }
}

} // namespace

// Answers 1 when the current file can be written: a regular file there (or
// one a link names) opens for writing, or the folder it would be made in is
// writable (looked at without making anything at the list's path, where
// another process would take an empty file for a damaged list).  A FIFO, a
// device or a dangling link answers 0.
Boolean VxPListIsAdminProfile(void)
{
    char path[256];
    if (!VxPListCurrentPath(path, sizeof path))
        return 0;
    std::string target;
    bool exists = false;
    if (!bProfileWriteTarget(path, &target, &exists))
        return 0;
    if (!exists) {
        size_t slash = target.rfind('/');
        std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
        struct stat info;
        return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
               access(folder.c_str(), W_OK | X_OK) == 0;
    }
    int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    close(fd);
    return 1;
}

// mode 0 puts the previous copy in place of the current file; without a
// previous copy it removes the current file when there was none at the last
// backup, and otherwise leaves it alone (the backup failed).  1 discards the
// previous copy, 2 backs the current file up.  Nothing when not writable, or
// while another process has the Profile Management window open (the
// previous copy is that window's undo).
void VxPListSwapProfile(SInt32 mode)
{
    vProfileTraceEntry("VxPListSwapProfile");
    char current[256];
    char previous[256];
    if (!VxPListCurrentPath(current, sizeof current) || !VxPListPreviousPath(previous, sizeof previous))
        return;
    if (mode < 0 || mode > 2)
        return;
    ProfileListLockHolder lock;
    if (!lock.Held()) {
        sBackupState = kNoBackup;
        return;
    }
    if (mode == 2)
        vProfileRecoverAbandonedWindow();
    if (bProfileWindowOpenElsewhere()) {
        sBackupState = kNoBackup;
        return;
    }
    if (mode == 2) {
        // What stood at the path is known from the path alone, even where
        // nothing can be written yet (a home without its preferences folder).
        struct stat info;
        if (lstat(current, &info) == 0)
            sBackupState = kBackupOfFile;
        else
            sBackupState = errno == ENOENT || errno == ENOTDIR ? kBackupOfNothing : kNoBackup;
        if (sBackupState == kBackupOfNothing) {
            unlink(previous);
            vProfileDropParsedCopy();
            vProfileMarkWindowUndo(kBackupOfNothing);
            return;
        }
    }
    if (!VxPListIsAdminProfile())
        return;
    switch (mode) {
    case 0:
        vRestorePreviousCopy(current, previous, sBackupState);
        sBackupState = kNoBackup;
        vProfileMarkWindowUndo(kNoBackup);
        break;
    case 1:
        unlink(previous);
        sBackupState = kNoBackup;
        break;
    case 2:
        vBackUpCurrentFile(current, previous);
        vProfileMarkWindowUndo(kBackupOfFile);
        break;
    default:
        break;
    }
    // A restore or discard may have changed the current file under the
    // parsed copy; a backup only reads it, and the copy is checked against
    // the file on every use anyway.
    if (mode != 2)
        vProfileDropParsedCopy();
}

// which 2 removes the previous copy, 3 the current file; 1 when a file was
// removed, 0 otherwise (also when the files are not writable, and for the
// previous copy while another process's window owns it).
SInt32 VxPListRemove(SInt32 which)
{
    vProfileTraceEntry("VxPListRemove");
    if (!VxPListIsAdminProfile())
        return 0;
    char path[256];
    Boolean formed = 0;
    if (which == 2)
        formed = VxPListPreviousPath(path, sizeof path);
    else if (which == 3)
        formed = VxPListCurrentPath(path, sizeof path);
    if (!formed)
        return 0;
    ProfileListLockHolder lock;
    if (!lock.Held())
        return 0;
    if (which == 2 && bProfileWindowOpenElsewhere())
        return 0;
    if (which == 2)
        vProfileMarkWindowUndo(kNoBackup);  // the window's undo is over
    vProfileDropParsedCopy();
    return std::remove(path) == 0 ? 1 : 0;
}

ProfileBackupState eProfileLastBackup(void)
{
    return sBackupState;
}

void vProfileMarkWindowUndo(ProfileBackupState state)
{
    int fd = iProfileWindowLockFd();
    if (fd < 0)
        return;
    const char *mark = state == kBackupOfFile ? kMarkFile : state == kBackupOfNothing ? kMarkNothing : "";
    size_t length = std::strlen(mark);
    // A failed mark costs only the recovery after a kill; half a mark is
    // no mark.
    if (ftruncate(fd, 0) != 0 || length == 0)
        return;
    if (pwrite(fd, mark, length, 0) != static_cast<ssize_t>(length) && ftruncate(fd, 0) != 0)
        return;
}

void vProfileRecoverAbandonedWindow(void)
{
    // This process's own claim: a mark there is from before the claim.
    int fd = iProfileWindowLockFd();
    bool own = fd >= 0;
    struct stat info;
    if (own && (fstat(fd, &info) != 0 || info.st_size == 0))
        return;
    if (!own)
        fd = iProfileClaimAbandonedWindowLock();
    if (fd < 0)
        return;
    ProfileListLockHolder lock;
    char mark[32] = {};
    ssize_t got = lock.Held() ? pread(fd, mark, sizeof mark - 1, 0) : 0;
    ProfileBackupState backup = kNoBackup;
    if (got > 0 && std::strcmp(mark, kMarkFile) == 0)
        backup = kBackupOfFile;
    else if (got > 0 && std::strcmp(mark, kMarkNothing) == 0)
        backup = kBackupOfNothing;
    char current[256];
    char previous[256];
    if (backup != kNoBackup && VxPListCurrentPath(current, sizeof current) &&
        VxPListPreviousPath(previous, sizeof previous) && VxPListIsAdminProfile()) {
        vRestorePreviousCopy(current, previous, backup);
        unlink(previous);
        vProfileDropParsedCopy();
    }
    // A mark that stays (no list lock, a failed truncation) is tried again
    // at the next start.
    const bool cleared = lock.Held() && ftruncate(fd, 0) == 0;
    static_cast<void>(cleared);
    if (!own)
        close(fd);
}
