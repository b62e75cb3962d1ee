// One pane run as a print dialog makes it, timed three ways in turn, round
// after round: A, a plain ticket; B, a ticket naming seven custom profiles;
// C, libcups opening the same PPD and marking its defaults plus one libplist
// parse of the same full profile list file.  Prints the medians, the ratios
// B / A and A / C, and a verdict for each target.  Usage: panerun_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <cups/ppd.h>
#include <plist/plist.h>

#include "CustomContext.h"
#include "PluginShell.h"
#include "ProfileFile.h"
#include "ProfileList.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kPPD[] = QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd";

// The seven profile options' ticket keys and the class of each one's list.
const struct {
    const char *key;
    int type;
} kProfileOptions[] = {
    {"VxImageRGBSource", 0},          {"VxTextRGBSource", 0},          {"VxGraphicsRGBSource", 0},
    {"VxSimSource", 1},               {"VxImageDestinationProfile", 2}, {"VxTextDestinationProfile", 2},
    {"VxGraphicsDestinationProfile", 2},
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A full list file: 500 listed user entries per class (stable under the
// merge of a walk that finds no printer).
bool WriteFullFile()
{
    auto lists = std::make_unique<ProfileList[]>(3);
    for (int c = 0; c < 3; c++) {
        for (int slot = 0; slot < kProfileListSlots; slot++) {
            ProfileEntry &e = lists[c].entry[slot];
            e.IndexOnDevice = 500 + slot;
            e.InMenu = kInMenuUserListed;
            e.ProfileClass = 2;
            std::snprintf(e.FileName, sizeof e.FileName, "P%d_%03d.ICC", c, slot);
            std::snprintf(e.ProfileName, sizeof e.ProfileName, "Office profile %d-%03d", c, slot);
            e.Location = slot % 2 ? kProfileLocationDisk : kProfileLocationCard;
        }
        lists[c].iNum = kProfileListSlots;
    }
    return VxPListWriteProfile_All(&lists[0], &lists[1], &lists[2]) == 0;
}

void SetTicket(CFMutableDictionaryRef ticket, const std::string &key, const std::string &value)
{
    CFStringRef k = CFStringCreateWithCString(nullptr, key.c_str(), kCFStringEncodingUTF8);
    CFStringRef v = CFStringCreateWithCString(nullptr, value.c_str(), kCFStringEncodingUTF8);
    CFDictionarySetValue(ticket, k, v);
    CFRelease(k);
    CFRelease(v);
}

// The ticket of a run: empty, or naming a custom profile for each of the
// seven profile options (the 100th entry of its list, on the disk).
void PrepareTicket(PMPrintSession session, bool custom)
{
    CFMutableDictionaryRef ticket = PMHostTicketGetPPDDict(PMHostSessionGetTicket(session));
    CFDictionaryRemoveAllValues(ticket);
    if (!custom)
        return;
    SetTicket(ticket, "VxQuickColor", "UserDefined");
    for (const auto &option : kProfileOptions) {
        char path[64];
        std::snprintf(path, sizeof path, "%sP%d_%03d.ICC", "/ata1a/data/USfiles/Profiles/", option.type, 99);
        SetTicket(ticket, std::string(option.key) + "Custom", "True");
        SetTicket(ticket, std::string(option.key) + "CustomFilename", path);
    }
}

// One pane run; its seconds, or a negative value when a step failed.
double PaneRun(PMPrintSession session)
{
    Rect bounds = {0, 0, 310, 440};
    WindowRef window = nullptr;
    ControlRef hostPane = nullptr;
    CreateNewWindow(0, 0, &bounds, &window);
    CreateUserPaneControl(window, &bounds, 0, &hostPane);
    Clock::time_point start = Clock::now();
    PMPDEContext pde = nullptr;
    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 width = 0, height = 0;
    PMPDEFlags flags = 0;
    bool ok = MyPrologue(&pde, &creator, &kind, &title, &width, &height) == noErr &&
              MyInitialize(pde, &flags, nullptr, hostPane, session) == noErr;
    ok = ok && MySync(pde, session, 1) == noErr && MySync(pde, session, 0) == noErr;
    CFArrayRef titles = nullptr, values = nullptr;
    ok = ok && MyGetSummary(pde, &titles, &values) == noErr;
    if (titles != nullptr)
        CFRelease(titles);
    if (values != nullptr)
        CFRelease(values);
    if (pde != nullptr)
        MyTerminate(pde, noErr);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    DisposeWindow(window);
    return ok ? seconds : -1;
}

// The peer: libcups opens and marks the PPD, libplist parses the list file.
double PeerRun(const std::string &listPath)
{
    Clock::time_point start = Clock::now();
    ppd_file_t *ppd = ppdOpenFile(kPPD);
    if (ppd == nullptr)
        return -1;
    ppdMarkDefaults(ppd);
    std::ifstream in(listPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ppdClose(ppd);
    if (root == nullptr)
        return -1;
    plist_free(root);
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
    if (rounds < 1)
        rounds = 1;
    CFStringRef bundlePath = CFStringCreateWithCString(nullptr, QV_BUNDLE_DIR, kCFStringEncodingUTF8);
    CFURLRef bundleURL = CFURLCreateWithFileSystemPath(nullptr, bundlePath, kCFURLPOSIXPathStyle, TRUE);
    CFBundleRef bundle = CFBundleCreate(nullptr, bundleURL);
    CFRelease(bundleURL);
    CFRelease(bundlePath);
    if (bundle == nullptr) {
        std::fprintf(stderr, "panerun_bench: no plug-in bundle at %s\n", QV_BUNDLE_DIR);
        return 1;
    }
    char home[] = "/tmp/qv-panerun-bench-XXXXXX";
    if (mkdtemp(home) == nullptr)
        return 1;
    VxPListSetHomeDirectoryForTesting(home);
    char listPath[256];
    if (!WriteFullFile() || !VxPListCurrentPath(listPath, sizeof listPath)) {
        std::fprintf(stderr, "panerun_bench: cannot write the list file under %s\n", home);
        return 1;
    }
    PMPrintSession session = PMHostCreateSession();
    CFStringRef ppdPath = CFStringCreateWithCString(nullptr, kPPD, kCFStringEncodingUTF8);
    PMHostSessionSetPrinter(session, CFSTR("QV17"), ppdPath, nullptr);
    CFRelease(ppdPath);

    // One run of each first, so that none pays for a cold start.
    PrepareTicket(session, false);
    PaneRun(session);
    PrepareTicket(session, true);
    PaneRun(session);
    PeerRun(listPath);

    std::vector<double> plain, custom, peer;
    bool failed = false;
    for (int r = 0; r < rounds && !failed; r++) {
        PrepareTicket(session, false);
        plain.push_back(PaneRun(session));
        PrepareTicket(session, true);
        custom.push_back(PaneRun(session));
        peer.push_back(PeerRun(listPath));
        failed = plain.back() < 0 || custom.back() < 0 || peer.back() < 0;
    }
    PMHostReleaseSession(session);
    MyFreeTitle();
    MyFreeBundle();
    CFRelease(bundle);
    VxPListSetHomeDirectoryForTesting(nullptr);
    std::system((std::string("rm -rf '") + home + "'").c_str());
    if (failed) {
        std::fprintf(stderr, "panerun_bench: a run failed\n");
        return 1;
    }

    double a = Median(plain) * 1000, b = Median(custom) * 1000, c = Median(peer) * 1000;
    std::printf("pane run with a full list file (3 x 500 entries), %d rounds, alternating\n", rounds);
    std::printf("  A plain ticket                      median %8.2f ms\n", a);
    std::printf("  B ticket with seven custom profiles median %8.2f ms\n", b);
    std::printf("  C libcups open + mark, libplist parse median %6.2f ms\n", c);
    std::printf("  B / A = %.2f (target: at most 1.30) %s\n", b / a, b / a <= 1.30 ? "met" : "NOT MET");
    std::printf("  A / C = %.2f (target: at most 2.00) %s\n", a / c, a / c <= 2.00 ? "met" : "NOT MET");
#if defined(__SANITIZE_ADDRESS__)
    std::printf("  note: built with sanitizers; measure a build with QV_SANITIZE=OFF\n");
#endif
    return 0;
}
