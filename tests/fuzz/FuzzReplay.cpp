// Replays fuzz inputs through a libFuzzer target without libFuzzer: after the
// target's LLVMFuzzerInitialize, if it has one, every file named, and every
// file in every folder named, goes once through LLVMFuzzerTestOneInput.
// Built with the normal compiler and sanitizers, so ctest keeps the seed
// corpora and the crashers found as regression inputs.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Optional, as for libFuzzer: a target that needs no setup leaves it out.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);
// Optional: a target's check once every input has run (that the inputs
// reached what it tests, say); non-zero fails the replay.
extern "C" __attribute__((weak)) int QvFuzzReplayFinish(void);

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        fs::path p = argv[i];
        if (fs::is_directory(p)) {
            for (const auto &entry : fs::directory_iterator(p))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else if (fs::is_regular_file(p)) {
            inputs.push_back(p);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "fuzz replay: no inputs\n");
        return 1;
    }
    for (const fs::path &p : inputs) {
        std::ifstream in(p, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    if (QvFuzzReplayFinish != nullptr && QvFuzzReplayFinish() != 0)
        return 1;
    return 0;
}
