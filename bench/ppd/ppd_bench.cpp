// ppd_bench: a generated PPD whose one option has 70,000 choices.  Times, in
// alternating rounds, libcups parsing the file (ppdOpenFile) and the pane's
// work on it (ppdMarkDefaults and building the option's choice array with a
// conflict marker per choice), and prints both medians, their ratio and a
// verdict: the array should take about a second at most.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LargePPD.h"
#include "PPDAccess.h"

namespace {

using Clock = std::chrono::steady_clock;

double dMillisecondsSince(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double dMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const int choices = argc > 1 ? std::atoi(argv[1]) : 70000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    char dir[] = "/tmp/qv-ppd-bench-XXXXXX";
    if (!mkdtemp(dir) || !WriteLargePPD(std::string(dir) + "/large.ppd", choices)) {
        std::fprintf(stderr, "ppd_bench: cannot write the PPD\n");
        return 1;
    }
    const std::string path = std::string(dir) + "/large.ppd";
    std::vector<double> opens, arrays;
    bool ok = true;
    for (int r = 0; r < rounds && ok; ++r) {
        // A: libcups alone.
        Clock::time_point start = Clock::now();
        ppd_file_t *ppd = ppdOpenFile(path.c_str());
        opens.push_back(dMillisecondsSince(start));
        ok = ppd != nullptr;
        if (ppd)
            ppdClose(ppd);
        // B: the pane's array on a freshly parsed copy (parse not timed).
        ppd = ok ? ppdOpenFile(path.c_str()) : nullptr;
        ok = ppd != nullptr;
        if (!ok)
            break;
        CFMutableArrayRef array = nullptr;
        start = Clock::now();
        ppdMarkDefaults(ppd);
        ok = GetPPDArrayForUIOption(ppd, "VxHuge", &array) == noErr && CFArrayGetCount(array) == choices;
        arrays.push_back(dMillisecondsSince(start));
        if (array)
            CFRelease(array);
        ppdClose(ppd);
    }
    std::filesystem::remove_all(dir);
    if (!ok) {
        std::fprintf(stderr, "ppd_bench: the PPD did not parse or the array is incomplete\n");
        return 1;
    }
    const double open = dMedian(opens), build = dMedian(arrays);
    std::printf("option of %d choices, %d rounds\n", choices, rounds);
    std::printf("  ppdOpenFile (libcups)          median %9.1f ms\n", open);
    std::printf("  marks and choice array (ours)  median %9.1f ms\n", build);
    std::printf("  ratio                                 %9.2f\n", build / open);
    std::printf("verdict: %s (choice array %s 1000 ms)\n", build <= 1000.0 ? "PASS" : "FAIL",
                build <= 1000.0 ? "within" : "over");
    return 0;
}
