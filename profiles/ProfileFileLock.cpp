// Advisory locks beside the list file: one held for each read-modify-write
// (so that two panes never lose each other's changes), one held by the
// Profile Management window for as long as it is open (its working list and
// the previous copy are only sound while no other window edits the list).
//
// A lock file is only ever used as a regular file of this user's, opened for
// writing; anything else at its path (a folder, a link, a FIFO, a file left
// by another user) is replaced, and where it cannot be, nothing that needs
// the lock runs.  A lock held by another process is waited for a bounded
// time only: a stopped process must not hold every pane up for ever.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ProfileFileInternal.h"

namespace {

int gListLockFd = -1;
int gListLockDepth = 0;
int gWindowLockFd = -1;
// Why the outermost list lock of the latest attempt was not had (0 when it
// was), and how many attempts have failed so far.
int gListLockError = 0;
UInt32 gListLockFailures = 0;
// Why the latest window claim found no usable lock file (0 when it did).
int gWindowLockError = 0;
long gLockWaitMs = 4000;

long long MonotonicMs()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

int iFlock(int fd, int operation)
{
    int result;
    do
        result = flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// Takes an exclusive flock on fd, waiting at most the lock wait; 0 or the
// error (EWOULDBLOCK when another process kept it).
int iFlockBounded(int fd)
{
    if (iFlock(fd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    if (errno != EWOULDBLOCK)
        return errno;
    const long long deadline = MonotonicMs() + gLockWaitMs;
    long pauseMs = 1;
    while (MonotonicMs() < deadline) {
        struct timespec pause = {0, pauseMs * 1'000'000L};
        nanosleep(&pause, nullptr);
        if (iFlock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EWOULDBLOCK)
            return errno;
        pauseMs = pauseMs < 32 ? pauseMs * 2 : 50;
    }
    return EWOULDBLOCK;
}

std::string FolderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Opens path as a lock file: a regular file opened for writing, never
// through a link and never blocking.  -1 with errno set otherwise.
int iOpenRegular(const char *path, bool create)
{
    int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
    int fd = iProfileOpenShared(path, flags);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Puts an empty regular file of this user's in place of whatever stands at
// path.  Replacements are made one at a time (under a lock on the folder)
// and only while the path still holds no usable file, so that a lock file
// that another process has already put there and locked is never replaced.
// 0, or the error that stopped it.
int iReplaceLockFile(const char *path)
{
    const std::string folder = FolderOf(path);
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return errno;
    int error = iFlockBounded(folderFd);
    if (error == 0) {
        int fd = iOpenRegular(path, false);
        struct stat info;
        if (fd >= 0) {
            close(fd);  // replaced meanwhile
        } else if (lstat(path, &info) == 0 && S_ISDIR(info.st_mode)) {
            // Only an empty folder goes; one with something in it is kept.
            if (rmdir(path) != 0)
                error = errno == ENOTEMPTY || errno == EEXIST ? EISDIR : errno;
        } else if (!bProfileReplaceFileAtomically(path, std::string(), 0664)) {
            error = errno != 0 ? errno : EACCES;
        }
    }
    close(folderFd);  // lets go of the folder's lock
    return error;
}

// Opens and locks the lock file, replacing what is in its way; the locked
// descriptor, or -1 with *error set (EWOULDBLOCK when another process holds
// the lock).  wait false: one try, no waiting.
int iLockFile(ProfileLockFile which, bool wait, int *error)
{
    char path[256];
    if (!bProfileLockPath(which, path, sizeof path)) {
        *error = ENAMETOOLONG;
        return -1;
    }
    bProfileEnsurePreferencesFolder();
    *error = 0;
    for (int attempt = 0; attempt < 8; attempt++) {
        int fd = iOpenRegular(path, true);
        if (fd < 0) {
            if (errno == EACCES && access(FolderOf(path).c_str(), W_OK) != 0) {
                *error = EACCES;  // nothing can be replaced (nor written) here
                return -1;
            }
            *error = iReplaceLockFile(path);
            if (*error != 0)
                return -1;
            continue;
        }
        int result = wait ? iFlockBounded(fd) : (iFlock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno);
        if (result != 0) {
            close(fd);
            *error = result;
            return -1;
        }
        // The file locked must still be the one at the path: another
        // process may have replaced it in between.
        struct stat held, now;
        if (fstat(fd, &held) == 0 && stat(path, &now) == 0 && held.st_dev == now.st_dev && held.st_ino == now.st_ino)
            return fd;
        close(fd);
    }
    *error = EAGAIN;
    return -1;
}

} // namespace

Boolean VxPListLock(void)
{
    if (gListLockDepth++ > 0)
        return gListLockFd >= 0;
    gListLockFd = iLockFile(kProfileListLockFile, true, &gListLockError);
    if (gListLockFd < 0) {
        // Where the list cannot be written at all, its writers say why; the
        // lock is no failure of its own then.
        if (gListLockError != EWOULDBLOCK && !VxPListIsAdminProfile())
            gListLockError = 0;
        else
            gListLockFailures++;
    }
    return gListLockFd >= 0;
}

void VxPListUnlock(void)
{
    if (gListLockDepth == 0 || --gListLockDepth > 0)
        return;
    if (gListLockFd >= 0) {
        // Closing the file lets go of the lock.
        close(gListLockFd);
        gListLockFd = -1;
    }
}

Boolean VxPListLockHeld(void)
{
    return gListLockFd >= 0;
}

int VxPListLockError(void)
{
    return gListLockError;
}

UInt32 VxPListLockFailureCount(void)
{
    return gListLockFailures;
}

void VxPListSetLockWaitForTesting(long milliseconds)
{
    gLockWaitMs = milliseconds;
}

SInt32 VxPListBeginWindowEdit(void)
{
    if (gWindowLockFd >= 0)
        return 1;
    int error = 0;
    int fd = iLockFile(kProfileWindowLockFile, false, &error);
    if (fd < 0) {
        if (error == EWOULDBLOCK) {
            gWindowLockError = 0;
            return 0;
        }
        // Where the list itself cannot be written either, the window opens
        // and each of its saves says why; otherwise it would edit unlocked.
        gWindowLockError = VxPListIsAdminProfile() ? error : 0;
        return gWindowLockError != 0 ? -1 : 1;
    }
    gWindowLockError = 0;
    gWindowLockFd = fd;
    // A mark left in the lock file is a window that ended without OK or
    // Cancel (its process was killed): put the list back as its Cancel would.
    vProfileRecoverAbandonedWindow();
    return 1;
}

int VxPListWindowLockError(void)
{
    return gWindowLockError;
}

void VxPListEndWindowEdit(void)
{
    VxPListWindowSessionEnd();
    if (gWindowLockFd >= 0) {
        // The window's undo is finished with: no mark stays behind (a mark
        // that does stay only brings back the copy an undo would).
        vProfileMarkWindowUndo(kNoBackup);
        close(gWindowLockFd);
        gWindowLockFd = -1;
    }
}

bool bProfileWindowOpenElsewhere(void)
{
    if (gWindowLockFd >= 0)
        return false;
    char path[256];
    if (!bProfileLockPath(kProfileWindowLockFile, path, sizeof path))
        return false;
    int fd = iOpenRegular(path, false);
    if (fd < 0)
        return false;
    bool held = iFlock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

int iProfileWindowLockFd(void)
{
    return gWindowLockFd;
}

int iProfileClaimAbandonedWindowLock(void)
{
    if (gWindowLockFd >= 0)
        return -1;
    char path[256];
    if (!bProfileLockPath(kProfileWindowLockFile, path, sizeof path))
        return -1;
    // Most starts find an empty (or no) window lock file: one stat.
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
        return -1;
    int fd = iOpenRegular(path, false);
    if (fd < 0)
        return -1;
    if (iFlock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);  // the window is open
        return -1;
    }
    return fd;
}
