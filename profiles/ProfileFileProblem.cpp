// The reason a write of the profile list file failed.
#include "ProfileFileProblem.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "ProfileFile.h"
#include "ProfileFileInternal.h"

std::string VxPListWriteProblem(int writeError, std::string *path)
{
    char current[256];
    if (path != nullptr)
        path->clear();
    // The path stays "" on this early return, because it was cleared above.
    if (!VxPListCurrentPath(current, sizeof current))
        return "its path under the home folder is longer than 255 bytes (or there is no home folder)";
    if (path != nullptr)
        *path = current;
    // The write leaves no errno for a refusal of its own, and a stale one
    // from an earlier step; what is in the way is looked up first.
    int error = 0;
    struct stat info;
    // stat follows links, so a link to a folder counts here as a folder in the file's place.
    if (stat(current, &info) == 0) {
        if (S_ISDIR(info.st_mode))
            error = EISDIR;
        else if (!S_ISREG(info.st_mode))
            return "it is not a regular file (a pipe or a device, say)";
        else if (access(current, W_OK) != 0)
            error = errno;
    } else if (errno != ENOENT) {
        // Any failure other than "missing", such as EACCES on a parent folder, is itself the
        // reason.
        error = errno;
    } else {
        // The file is missing, so its folder is checked instead; the folder is everything before
        // the last slash, so "/h/u/list.plist" gives "/h/u".
        std::string folder(current, std::strrchr(current, '/') - current);
        if (stat(folder.c_str(), &info) != 0)
            error = errno;
        else if (!S_ISDIR(info.st_mode))
            error = ENOTDIR;
        else if (access(folder.c_str(), W_OK) != 0)
            error = errno;
    }
    // A lock error is reported only when nothing on disk is in the way, and it outranks
    // writeError.
    if (error == 0 && VxPListLockError() != 0)
        return VxPListLockProblem(VxPListLockError(), false);
    if (error == 0)
        error = writeError;
    // When neither the disk checks nor the write left an error, the generic text stands.
    return error != 0 ? std::strerror(error) : "the write failed";
}

std::string VxPListLockProblem(int error, bool window)
{
    if (error == EWOULDBLOCK)
        return "the profile list is in use by another program";
    char path[256];
    std::string where;
    // The lock file's path prefixes the text only when the path can be formed; otherwise the
    // reason stands alone.
    if (bProfileLockPath(window ? kProfileWindowLockFile : kProfileListLockFile, path, sizeof path))
        where = std::string(path) + ": ";
    if (error == EINVAL)
        return where + "the lock file is not a regular file and cannot be replaced";
    return where + "the lock file cannot be used (" + std::strerror(error) + ")";
}
