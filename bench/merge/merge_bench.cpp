// The merge after a completed walk and the rewrite of the list file, on a
// full file (3 x 500 entries) and a spool of 500 rows that all match: the
// work the pane does between the walk's last answer and the popups.  Prints
// the median and a verdict against the 10 ms target.  Usage: merge_bench [runs]
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ProfileFile.h"
#include "ProfileMerge.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Entry i of class c, as the printer reports it and as the list holds it.
void FillEntry(ProfileEntry *e, int c, int i)
{
    e->IndexOnDevice = i + 1;
    e->InMenu = i % 3 == 0 ? kInMenuPrinterListedSeen : kInMenuPrinterHiddenSeen;
    e->ProfileClass = c == 0 ? 1 : 3;
    std::snprintf(e->FileName, sizeof e->FileName, "P%d_%03d.ICC", c == 0 ? 0 : 1, i);
    std::snprintf(e->ProfileName, sizeof e->ProfileName, "Office profile %03d", i);
    e->Location = i % 2 ? kProfileLocationDisk : kProfileLocationCard;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = argc > 1 ? std::atoi(argv[1]) : 41;
    if (runs < 1)
        runs = 1;
    char home[] = "/tmp/qv-merge-bench-XXXXXX";
    if (mkdtemp(home) == nullptr)
        return 1;
    VxPListSetHomeDirectoryForTesting(home);
    auto lists = std::make_unique<ProfileList[]>(3);
    for (int c = 0; c < 3; c++) {
        for (int i = 0; i < kProfileListSlots; i++)
            FillEntry(&lists[c].entry[i], c, i);
        lists[c].iNum = kProfileListSlots;
    }
    // The spool: 250 RGB rows and 250 CMYK rows, each matching an entry.
    PlistForSpool = ProfileList{};
    for (int i = 0; i < kProfileListSlots; i++)
        FillEntry(&PlistForSpool.entry[i], i % 2 == 0 ? 0 : 1, i);
    PlistForSpool.iNum = kProfileListSlots;
    if (VxPListWriteProfile_All(&lists[0], &lists[1], &lists[2]) != 0) {
        std::fprintf(stderr, "merge_bench: cannot write the list file under %s\n", home);
        return 1;
    }
    vRestructPlistSpool2Current(0);

    // Alternately: the merge, and what this disk alone takes to write a file
    // of the same size and sync it (the merge syncs the list file once).
    char path[256];
    VxPListCurrentPath(path, sizeof path);
    struct stat info;
    stat(path, &info);
    const std::string bytes(static_cast<size_t>(info.st_size), 'x');
    const std::string probe = std::string(home) + "/sync-probe";
    std::vector<double> merges, syncs;
    for (int r = 0; r < runs; r++) {
        Clock::time_point start = Clock::now();
        vRestructPlistSpool2Current(0);
        merges.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            (void)!write(fd, bytes.data(), bytes.size());
            fsync(fd);
            close(fd);
        }
        syncs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    auto check = std::make_unique<ProfileList[]>(3);
    bool read = VxPListReadProfile_All(&check[0], &check[1], &check[2]) == 0 && check[0].iNum == kProfileListSlots;
    VxPListSetHomeDirectoryForTesting(nullptr);
    std::system((std::string("rm -rf '") + home + "'").c_str());
    if (!read) {
        std::fprintf(stderr, "merge_bench: the merged file did not read back\n");
        return 1;
    }
    double median = Median(merges);
    std::printf("merge and file write after a walk: 3 x 500 entries, 500 rows, %d runs\n", runs);
    std::printf("  vRestructPlistSpool2Current  median %7.2f ms (target: under 10 ms) %s\n", median,
                median < 10.0 ? "met" : "NOT MET");
    std::printf("  a file of that size written and synced, alone  median %7.2f ms\n", Median(syncs));
#if defined(__SANITIZE_ADDRESS__)
    std::printf("  note: built with sanitizers; measure a build with QV_SANITIZE=OFF\n");
#endif
    return 0;
}
