// Timing a plain write and sync of a file, for the benchmarks' figures of
// what the disk takes.
#include "DiskSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

double dDiskWriteSyncSeconds(const std::string &probe, const std::string &bytes)
{
    auto start = std::chrono::steady_clock::now();
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)!write(fd, bytes.data(), bytes.size());
        fsync(fd);
        close(fd);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
