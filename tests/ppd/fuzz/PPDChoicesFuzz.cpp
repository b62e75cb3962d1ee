// Fuzz target: an arbitrary PPD through libcups, its defaults marked, then
// the choice array of every option it declares, conflict markers included.
// Each array must have one five-string element per choice and leave the
// option's marked choice as it was.  libcups reads a PPD from a file
// descriptor, so the input goes into an in-memory file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <cups/file.h>

#include "PPDAccess.h"

namespace {

// Inputs that libcups parsed as a PPD; the replay fails when none did, since
// then it tested nothing.
size_t gParsed = 0;

// The bytes in an in-memory file, opened for libcups at its start; null when
// that fails.
cups_file_t *OpenInMemory(const uint8_t *data, size_t size)
{
    int fd = memfd_create("ppd", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    size_t done = 0;
    while (done < size) {
        ssize_t put = write(fd, data + done, size - done);
        if (put <= 0) {
            close(fd);
            return nullptr;
        }
        done += size_t(put);
    }
    cups_file_t *file = lseek(fd, 0, SEEK_SET) == 0 ? cupsFileOpenFd(fd, "r") : nullptr;
    if (file == nullptr)
        close(fd);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    cups_file_t *file = OpenInMemory(data, size);
    if (!file)
        return 0;
    ppd_file_t *ppd = ppdOpen2(file);
    cupsFileClose(file);   // closes the descriptor too
    if (!ppd)
        return 0;
    ++gParsed;
    ppdMarkDefaults(ppd);
    std::vector<std::string> keywords;
    for (ppd_option_t *o = ppdFirstOption(ppd); o; o = ppdNextOption(ppd))
        keywords.push_back(o->keyword);
    for (const std::string &keyword : keywords) {
        ppd_choice_t *before = ppdFindMarkedChoice(ppd, keyword.c_str());
        CFMutableArrayRef array = nullptr;
        if (GetPPDArrayForUIOption(ppd, keyword.c_str(), &array) != noErr)
            std::abort();
        for (CFIndex k = 0; k < CFArrayGetCount(array); ++k)
            if (CFArrayGetCount(static_cast<CFArrayRef>(CFArrayGetValueAtIndex(array, k))) != kPPDElementCount)
                std::abort();
        if (ppdFindMarkedChoice(ppd, keyword.c_str()) != before)
            std::abort();
        CFRelease(array);
    }
    ppdClose(ppd);
    return 0;
}

// Called by the replay after the last input: fails when no input parsed.
extern "C" int QvFuzzReplayFinish(void)
{
    if (gParsed > 0)
        return 0;
    std::fprintf(stderr, "ppd_choices_fuzz: no input parsed as a PPD\n");
    return 1;
}
