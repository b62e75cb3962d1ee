// Fuzz target: the profile list file readers.  Each input is read by the
// straight reader of the writer's own form, then becomes the list file, which
// both readers read; each must read it or fail cleanly.  A list that reads
// must also write and read back unchanged (checked for a share of the fuzzed
// inputs, and for every kept input in the replay).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "ProfileFileInternal.h"

namespace {

// The private home of the list file, made once and removed at exit.
struct FuzzHome {
    std::string dir;
    ~FuzzHome()
    {
        std::error_code ignored;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ignored);
    }
};

FuzzHome gHome;
std::string gPath;

// Stops the run with the property that failed.
void Fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Writes the input as the current list file.
bool PlaceInput(const uint8_t *data, size_t size)
{
    FILE *file = std::fopen(gPath.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char home[] = "/tmp/qv-profiles-fuzz-XXXXXX";
    if (mkdtemp(home) == nullptr)
        std::abort();
    gHome.dir = home;
    std::error_code error;
    std::filesystem::create_directories(gHome.dir + "/Library/Preferences", error);
    if (error)
        std::abort();
    VxPListSetHomeDirectoryForTesting(home);
    char path[256];
    if (!VxPListCurrentPath(path, sizeof path))
        std::abort();
    gPath = path;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The straight reader of the writer's own form, on the input as it is.
    {
        auto lists = std::make_unique<ProfileList[]>(3);
        ProfileList *const three[3] = {&lists[0], &lists[1], &lists[2]};
        bProfileReadCanonicalXml(std::string(reinterpret_cast<const char *>(data), size), three);
    }
    if (!PlaceInput(data, size))
        return 0;
    auto rgb = std::make_unique<ProfileList>();
    auto sim = std::make_unique<ProfileList>();
    auto dst = std::make_unique<ProfileList>();
    for (SInt32 type = 0; type < 3; type++) {
        auto one = std::make_unique<ProfileList>();
        const SInt32 result = VxPListReadProfile_Dict(one.get(), type);
        if (result != 0 && result != -1)
            Fail("VxPListReadProfile_Dict returned neither 0 nor -1");
    }
    const SInt32 all = VxPListReadProfile_All(rgb.get(), sim.get(), dst.get());
    if (all != 0 && all != -1)
        Fail("VxPListReadProfile_All returned neither 0 nor -1");
    if (all != 0)
        return 0;
#ifndef QV_FUZZ_REPLAY
    // Writing 9000 items is slow; check the round trip on every eighth input
    // length only, which keeps it deterministic for a given input.
    if (size % 8 != 0)
        return 0;
#endif
    if (VxPListWriteProfile_All(rgb.get(), sim.get(), dst.get()) != 0)
        Fail("a list that read could not be written");
    auto rgb2 = std::make_unique<ProfileList>();
    auto sim2 = std::make_unique<ProfileList>();
    auto dst2 = std::make_unique<ProfileList>();
    if (VxPListReadProfile_All(rgb2.get(), sim2.get(), dst2.get()) != 0 ||
        std::memcmp(rgb.get(), rgb2.get(), sizeof(ProfileList)) != 0 ||
        std::memcmp(sim.get(), sim2.get(), sizeof(ProfileList)) != 0 ||
        std::memcmp(dst.get(), dst2.get(), sizeof(ProfileList)) != 0)
        Fail("a written list read back different");
    return 0;
}
