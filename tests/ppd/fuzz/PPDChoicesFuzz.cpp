// Fuzz target: an arbitrary PPD through libcups, its defaults marked, then
// the choice array of every option it declares, conflict markers included.
// Each array must have one five-string element per choice and leave the
// option's marked choice as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PPDAccess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (!file)
        return 0;
    ppd_file_t *ppd = ppdOpen(file);
    std::fclose(file);
    if (!ppd)
        return 0;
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
