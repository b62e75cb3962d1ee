// libFuzzer target for the edit-field byte rules: string cleaning and the
// 8.3 shape of an edit.  Build and run: see README.
#include <cstdio>
#include <cstdlib>

#include "EditRulesCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const char *failed = CheckEditRules(data, size)) {
        std::fprintf(stderr, "%s\n", failed);
        std::abort();
    }
    return 0;
}
