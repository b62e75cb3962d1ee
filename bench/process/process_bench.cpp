// Whole processes, measured side by side: each comparison runs its two
// command lines alternately (after one unmeasured run of each), and prints
// both medians, their ratio and a verdict against its target.  Wall time and
// peak resident memory come from wait4.
// Usage: process_bench [rounds]; process_bench --full-home DIR only writes a
// full list under DIR (for a profiler run).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ProfileFile.h"

namespace {

struct Sample {
    double ms = -1;
    double maxRssKb = -1;
    int status = -1;
};

// Runs argv with its output discarded; its wall time, peak memory and exit status.
Sample Run(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Sample s;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        s.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        s.maxRssKb = double(usage.ru_maxrss);
        s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return s;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool allMet = true;

// Runs ours and theirs alternately; prints the medians of time (or of peak
// memory, when memory is set) and ours / theirs against target.
void Compare(const char *what, const std::vector<std::string> &ours, const char *peerName,
             const std::vector<std::string> &theirs, double target, int rounds, bool memory = false)
{
    Run(ours);
    Run(theirs);
    std::vector<double> a, b;
    for (int r = 0; r < rounds; r++) {
        Sample x = Run(ours), y = Run(theirs);
        if (x.status != 0 || y.status != 0) {
            std::printf("  %-44s a run failed (exit %d, %d)\n", what, x.status, y.status);
            allMet = false;
            return;
        }
        a.push_back(memory ? x.maxRssKb / 1024 : x.ms);
        b.push_back(memory ? y.maxRssKb / 1024 : y.ms);
    }
    double ma = Median(a), mb = Median(b), ratio = ma / mb;
    const char *unit = memory ? "MB" : "ms";
    std::printf("  %-44s %8.1f %s | %-32s %8.1f %s | ratio %5.2f (target <= %.2f) %s\n", what, ma, unit,
                peerName, mb, unit, ratio, target, ratio <= target ? "met" : "NOT MET");
    allMet = allMet && ratio <= target;
}

// A list with every slot used and listed in the menus, texts of typical length.
void FillFull(ProfileList *list, int cls)
{
    for (int slot = 0; slot < kProfileListSlots; slot++) {
        ProfileEntry &e = list->entry[slot];
        e.IndexOnDevice = 500 + slot;
        e.InMenu = kInMenuUserListed;
        e.ProfileClass = cls == 0 ? 1 + slot % 2 : 3;
        std::snprintf(e.FileName, sizeof e.FileName, "P%d_%03d.ICC", cls, slot);
        std::snprintf(e.ProfileName, sizeof e.ProfileName, "Office profile %d-%03d", cls, slot);
        e.Location = slot % 2 ? 4 : 5;
    }
    list->iNum = kProfileListSlots;
}

} // namespace

// Writes the three full lists into home's list file.
bool bWriteFullList(const std::string &home)
{
    std::system(("mkdir -p '" + home + "/Library/Preferences'").c_str());
    VxPListSetHomeDirectoryForTesting(home.c_str());
    auto lists = std::make_unique<ProfileList[]>(3);
    for (int i = 0; i < 3; i++)
        FillFull(&lists[i], i);
    bool written = VxPListWriteProfile_All(&lists[0], &lists[1], &lists[2]) == 0;
    VxPListSetHomeDirectoryForTesting(nullptr);
    return written;
}

int main(int argc, char **argv)
{
    if (argc > 2 && std::string(argv[1]) == "--full-home")
        return bWriteFullList(argv[2]) ? 0 : 1;
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    char top[] = "/tmp/qv-process-bench-XXXXXX";
    if (mkdtemp(top) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string full = std::string(top) + "/full", empty = std::string(top) + "/empty";
    std::system(("mkdir -p '" + empty + "/Library/Preferences'").c_str());
    if (!bWriteFullList(full)) {
        std::fprintf(stderr, "process_bench: cannot write the full list under %s\n", full.c_str());
        return 1;
    }
    // The same lists as another writer puts them (python's plistlib: keys
    // sorted, its own escapes), which our reader must take as fast.
    const std::string other = std::string(top) + "/other";
    const std::string prefs = "/Library/Preferences/net.colorpane.printers.QV17PS.profile.plist";
    std::system(("mkdir -p '" + other + "/Library/Preferences'").c_str());
    const std::string rewrite = "python3 -c 'import plistlib,sys; plistlib.dump(plistlib.load(open(sys.argv[1], \"rb\")), "
                                "open(sys.argv[2], \"wb\"))' '" + full + prefs + "' '" + other + prefs + "'";
    if (std::system(rewrite.c_str()) != 0) {
        std::fprintf(stderr, "process_bench: python3's plistlib cannot rewrite the full list\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const std::string ppd = QV_SAMPLE_PPD;
    auto pane = [&](const std::string &home) {
        return std::vector<std::string>{QV_COLORPANE, "--ppd", ppd, "--home", home, "--summary"};
    };
    const std::vector<std::string> peer = {QV_CUPS_PEER, ppd};
    std::printf("whole processes, %d alternating rounds, medians\n", rounds);
    Compare("colorpane --summary, full list (3 x 500)", pane(full), "same, empty home", pane(empty), 1.3, rounds);
    Compare("colorpane --summary, full list by plistlib", pane(other), "same, empty home", pane(empty), 1.3, rounds);
    Compare("colorpane --summary, empty home", pane(empty), "libcups open, mark, check", peer, 1.5, rounds);
    std::string dialog = QV_DIALOG;
    if (!dialog.empty()) {
        auto start = [&](const std::string &home) {
            return std::vector<std::string>{dialog, "--ppd", ppd, "--home", home, "--screenshot",
                                            std::string(top) + "/shot.png"};
        };
        Compare("colorpane-dialog start, full list", start(full), "same, empty home", start(empty), 1.5, rounds);
    } else {
        std::printf("  colorpane-dialog not built (no Qt 6): its start is not measured\n");
    }
    Compare("peak memory, colorpane full list", pane(full), "libcups open, mark, check", peer, 1.5, rounds, true);
    std::printf("  %s\n", allMet ? "every target met" : "NOT every target met");
#if defined(__SANITIZE_ADDRESS__)
    std::printf("  note: built with sanitizers; measure a build with QV_SANITIZE=OFF\n");
#endif
    std::system(("rm -rf '" + std::string(top) + "'").c_str());
    return 0;
}
