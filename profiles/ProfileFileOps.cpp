// The write probe, the previous copy and removal of the list files.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ProfileFileInternal.h"

namespace {

// Whether anything stood at the list path when the last backup was taken, so
// that a restore without a previous copy can tell "there was no file" (remove
// the current one) from "the backup failed" (keep it).
enum BackupState { kNoBackup, kBackupOfFile, kBackupOfNothing };
BackupState sBackupState = kNoBackup;

// Backs the current file up as the previous copy, replacing an older copy,
// through a private temporary file renamed into place (two panes backing up
// at once leave one whole copy).  Only a regular file that reads in full is
// copied: a damaged one would cost the copy that still holds the lists.
void vBackUpCurrentFile(const char *current, const char *previous)
{
    std::string bytes;
    ProfileFileIdentity identity;
    ProfileFileState state = iProfileReadRegularFile(current, &bytes, &identity);
    if (state == kProfileFileMissing) {
        unlink(previous);
        return;
    }
    if (state != kProfileFileRead || bProfileCurrentFileIsDamaged())
        return;
    // Not synced to disk: a copy for an undo within this dialog.
    bProfileWriteFileAtomically(previous, bytes, false);
}

// Puts the previous copy in place of the current file (through a link to a
// regular file), keeping a current file that cannot be read aside first.
// Without a previous copy the current file stays, unless nothing stood there
// when the copy was taken: then the file made since is removed.
void vRestorePreviousCopy(const char *current, const char *previous)
{
    struct stat info;
    if (lstat(previous, &info) != 0) {
        if (errno == ENOENT && sBackupState == kBackupOfNothing)
            unlink(current);
        return;
    }
    std::string target;
    bool exists = false;
    if (!bProfileWriteTarget(current, &target, &exists))
        return;
    if (bProfileCurrentFileIsDamaged() && !bProfileKeepAside(current))
        return;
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
// one a link names) opens for writing, or a new one can be made beside it
// (and is removed again).  A FIFO, a device or a dangling link answers 0.
Boolean VxPListIsAdminProfile(void)
{
    char path[256];
    if (!VxPListCurrentPath(path, sizeof path))
        return 0;
    std::string target;
    bool exists = false;
    if (!bProfileWriteTarget(path, &target, &exists))
        return 0;
    int fd = exists ? open(target.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC)
                    : iProfileOpenShared(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    close(fd);
    if (!exists)
        unlink(target.c_str());
    return 1;
}

// mode 0 puts the previous copy in place of the current file; without a
// previous copy it removes the current file when there was none at the last
// backup, and otherwise leaves it alone (the backup failed).  1 discards the
// previous copy, 2 backs the current file up.  Nothing when not writable.
void VxPListSwapProfile(SInt32 mode)
{
    vProfileTraceEntry("VxPListSwapProfile");
    if (!VxPListIsAdminProfile())
        return;
    char current[256];
    char previous[256];
    if (!VxPListCurrentPath(current, sizeof current) || !VxPListPreviousPath(previous, sizeof previous))
        return;
    switch (mode) {
    case 0:
        vRestorePreviousCopy(current, previous);
        sBackupState = kNoBackup;
        break;
    case 1:
        unlink(previous);
        sBackupState = kNoBackup;
        break;
    case 2: {
        struct stat info;
        sBackupState = lstat(current, &info) == 0 ? kBackupOfFile : kBackupOfNothing;
        vBackUpCurrentFile(current, previous);
        break;
    }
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
// removed, 0 otherwise (also when the files are not writable).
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
    vProfileDropParsedCopy();
    return std::remove(path) == 0 ? 1 : 0;
}
