// Reads the three lists from a full list file (3 x 500 used slots) and writes
// them back, alternating in rounds with python3's plistlib loading the same
// file and dumping the same lists; prints the medians, how far our read is
// from a plain read of the bytes, and a verdict for each target.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DiskSync.h"
#include "ProfileFileInternal.h"

namespace {

constexpr int kRounds = 5;
constexpr int kRunsPerRound = 9;

// Median of the samples, in milliseconds.
double MedianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2] * 1000.0;
}

// Seconds that fn takes, once.
template <typename Fn> double Seconds(Fn fn)
{
    auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A list with every slot used and texts of typical length.
void FillFull(ProfileList *list, int cls)
{
    for (int slot = 0; slot < kProfileListSlots; slot++) {
        ProfileEntry &e = list->entry[slot];
        e.IndexOnDevice = 500 + slot;
        e.InMenu = 1 + slot % 6;
        e.ProfileClass = cls == 0 ? 1 + slot % 2 : 3;
        std::snprintf(e.FileName, sizeof e.FileName, "P%d_%03d.ICC", cls, slot);
        std::snprintf(e.ProfileName, sizeof e.ProfileName, "Office profile %d-%03d", cls, slot);
        e.Location = slot % 2 ? 4 : 5;
    }
    list->iNum = kProfileListSlots;
}

// The median seconds that plist_peer.py reports for mode ("time": loads,
// "timedump": dumps) on path, runs times; negative when unavailable.
double PlistlibSeconds(const char *mode, const std::string &path, int runs)
{
    std::string command = std::string("python3 '") + QV_SOURCE_DIR "/tests/profiles/plist_peer.py' " + mode + " '" +
                          path + "' " + std::to_string(runs);
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1)
        seconds = -1;
    if (pclose(pipe) != 0)
        return -1;
    return seconds;
}

// Reads the file's bytes and nothing else.
void PlainRead(const char *path)
{
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return;
    static char buffer[1 << 20];
    while (std::fread(buffer, 1, sizeof buffer, file) == sizeof buffer) {
    }
    std::fclose(file);
}

// Prints one comparison: how many times faster ours is, against a target.
void Verdict(const char *what, double theirs, double ours, double target)
{
    if (theirs < 0) {
        std::printf("  %-34s unavailable\n", what);
        return;
    }
    std::printf("  %-34s %6.2f times faster (target: at least %.2f) %s\n", what, theirs / ours, target,
                theirs / ours >= target ? "met" : "NOT MET");
}

} // namespace

int main()
{
    char home[] = "/tmp/qv-profiles-bench-XXXXXX";
    if (mkdtemp(home) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    VxPListSetHomeDirectoryForTesting(home);

    auto rgb = std::make_unique<ProfileList>();
    auto sim = std::make_unique<ProfileList>();
    auto dst = std::make_unique<ProfileList>();
    FillFull(rgb.get(), 0);
    FillFull(sim.get(), 1);
    FillFull(dst.get(), 2);
    if (VxPListWriteProfile_All(rgb.get(), sim.get(), dst.get()) != 0) {
        std::fprintf(stderr, "profiles_bench: cannot write the list file under %s\n", home);
        return 1;
    }
    char path[256];
    VxPListCurrentPath(path, sizeof path);

    // Rounds alternate the sides: ours, then plistlib, and again.
    std::vector<double> reads, cachedReads, plainReads, writes, loads, dumps, serialise, scans, syncs;
    const std::string probe = std::string(home) + "/sync-probe";
    auto r = std::make_unique<ProfileList>();
    auto s = std::make_unique<ProfileList>();
    auto d = std::make_unique<ProfileList>();
    for (int round = 0; round < kRounds; round++) {
        for (int run = 0; run < kRunsPerRound; run++) {
            *r = ProfileList{};
            *s = ProfileList{};
            *d = ProfileList{};
            SInt32 status = 0;
            // A read parses the file: the parsed copy of the last one is
            // dropped, as when the file has changed.
            vProfileDropParsedCopy();
            reads.push_back(Seconds([&] { status = VxPListReadProfile_All(r.get(), s.get(), d.get()); }));
            if (status != 0 || r->iNum != kProfileListSlots) {
                std::fprintf(stderr, "profiles_bench: the list file did not read back\n");
                return 1;
            }
            cachedReads.push_back(Seconds([&] { VxPListReadProfile_All(r.get(), s.get(), d.get()); }));
            plainReads.push_back(Seconds([&] { PlainRead(path); }));
            writes.push_back(Seconds([&] { status = VxPListWriteProfile_All(r.get(), s.get(), d.get()); }));
            // The parts that are not file system calls.
            const ProfileList *const three[3] = {r.get(), s.get(), d.get()};
            std::string xml;
            serialise.push_back(Seconds([&] { vProfileWriteXml(three, &xml); }));
            // What the disk alone takes to write and sync a file of that size.
            syncs.push_back(dDiskWriteSyncSeconds(probe, xml));
            auto scanned = std::make_unique<ProfileList[]>(3);
            ProfileList *const into[3] = {&scanned[0], &scanned[1], &scanned[2]};
            scans.push_back(Seconds([&] { bProfileReadCanonicalXml(xml, into); }));
            if (status != 0) {
                std::fprintf(stderr, "profiles_bench: the list file could not be written\n");
                return 1;
            }
        }
        loads.push_back(PlistlibSeconds("time", path, kRunsPerRound));
        dumps.push_back(PlistlibSeconds("timedump", path, kRunsPerRound));
    }
    bool peer = std::all_of(loads.begin(), loads.end(), [](double v) { return v >= 0; }) &&
                std::all_of(dumps.begin(), dumps.end(), [](double v) { return v >= 0; });
    double read = MedianMs(reads), write = MedianMs(writes), plain = MedianMs(plainReads);
    double load = peer ? MedianMs(loads) : -1, dump = peer ? MedianMs(dumps) : -1;

    std::printf("profile list file: 3 lists x 500 used slots, %d rounds of %d runs, alternating\n", kRounds,
                kRunsPerRound);
    std::printf("  our read, parsing (ReadProfile_All)  median %8.3f ms\n", read);
    std::printf("  our read, parsed copy reused         median %8.3f ms\n", MedianMs(cachedReads));
    std::printf("  plain read of the file's bytes       median %8.3f ms (our read: %.1f times that; target <= 5) %s\n",
                plain, read / plain, read / plain <= 5.0 ? "met" : "NOT MET");
    std::printf("  our write (WriteProfile_All, synced) median %8.3f ms\n", write);
    std::printf("    of which making the XML            median %8.3f ms\n", MedianMs(serialise));
    std::printf("  a file of that size written, synced  median %8.3f ms (the disk alone)\n", MedianMs(syncs));
    std::printf("  reading the XML straight, checked    median %8.3f ms\n", MedianMs(scans));
    if (peer) {
        std::printf("  python3 plistlib load                median %8.3f ms\n", load);
        std::printf("  python3 plistlib dump to a file      median %8.3f ms\n", dump);
    }
    Verdict("read against plistlib load:", load, read, 5.0);
    Verdict("write against plistlib dump:", dump, write, 5.0);
#if defined(__SANITIZE_ADDRESS__)
    std::printf("  note: built with sanitizers; measure a build with QV_SANITIZE=OFF\n");
#endif
    std::string cleanup = std::string("rm -rf '") + home + "'";
    std::system(cleanup.c_str());
    return 0;
}
