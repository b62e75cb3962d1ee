// Advisory locks beside the list file: one held for each read-modify-write
// (so that two panes never lose each other's changes), one held by the
// Profile Management window for as long as it is open (its working list and
// the previous copy are only sound while no other window edits the list).
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ProfileFileInternal.h"

namespace {

int gListLockFd = -1;
int gListLockDepth = 0;
int gWindowLockFd = -1;

// Opens (creating when asked) the lock file; -1 when it cannot be used.  A
// link or anything but a regular file at its path is not used.
int iOpenLockFile(ProfileLockFile which, bool create)
{
    char path[256];
    if (!bProfileLockPath(which, path, sizeof path))
        return -1;
    if (create)
        bProfileEnsurePreferencesFolder();
    int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (create ? O_CREAT : 0);
    int fd = iProfileOpenShared(path, flags);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

int iFlock(int fd, int operation)
{
    int result;
    do
        result = flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

void VxPListLock(void)
{
    if (gListLockDepth++ > 0)
        return;
    gListLockFd = iOpenLockFile(kProfileListLockFile, true);
    if (gListLockFd >= 0 && iFlock(gListLockFd, LOCK_EX) != 0) {
        close(gListLockFd);
        gListLockFd = -1;
    }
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

Boolean VxPListBeginWindowEdit(void)
{
    if (gWindowLockFd >= 0)
        return 1;
    int fd = iOpenLockFile(kProfileWindowLockFile, true);
    if (fd < 0)
        return 1;  // no lock file: nothing can be written here either
    if (iFlock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? 0 : 1;
    }
    gWindowLockFd = fd;
    return 1;
}

void VxPListEndWindowEdit(void)
{
    if (gWindowLockFd >= 0) {
        close(gWindowLockFd);
        gWindowLockFd = -1;
    }
}

bool bProfileWindowOpenElsewhere(void)
{
    if (gWindowLockFd >= 0)
        return false;
    int fd = iOpenLockFile(kProfileWindowLockFile, false);
    if (fd < 0)
        return false;
    bool held = iFlock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}
