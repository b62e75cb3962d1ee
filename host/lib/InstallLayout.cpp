/*
 * Finds files relative to the running program's folder, which is read from /proc/self/exe. When no
 * path exists, it returns the likeliest place instead, so that callers can name that place in an
 * error.
 */
#include "InstallLayout.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string HostProgramFolder()
{
    char path[4096];
    // readlink does not terminate its result, so one byte is kept free for the NUL written below.
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return {};
    path[n] = '\0';
    std::string s(path);
    return s.substr(0, s.rfind('/'));
}

std::string HostFindBesideProgram(std::initializer_list<const char *> relativePaths)
{
    std::string folder = HostProgramFolder();
    std::string base = folder.empty() ? std::string() : folder + "/";
    for (const char *relative : relativePaths)
        if (Exists(base + relative))
            return base + relative;
    // None exists: the one whose folder does (the tree the program is in).
    std::string candidate;
    for (const char *relative : relativePaths) {
        candidate = base + relative;
        if (Exists(candidate.substr(0, candidate.rfind('/'))))
            return candidate;
    }
    // When no folder exists either, candidate holds the last path tried.
    return candidate;
}

std::string HostSamplePPD(const std::string &buildTreePath)
{
    std::string installed = HostFindBesideProgram({"../" QV_INSTALL_PKGDATADIR "/ppd/ORVEN-QV17.ppd"});
    // The installed copy is used only if it exists; otherwise the build tree's path is returned,
    // whether or not it exists.
    return Exists(installed) ? installed : buildTreePath;
}
