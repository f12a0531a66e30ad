// Runs a fuzz target over saved inputs, without libFuzzer: every file named, and every file inside
// the folders named, in name order. A crash, a sanitizer report or a wrong result ends the run with
// the file's name on standard error, so the test suite replays the corpus and the regression inputs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/sandbox.h"

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int*, char***);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsOf(const fs::path& path) {
    std::vector<fs::path> files;
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::size_t replayed = 0;
    for (int a = 1; a < argc; ++a) {
        if (!fs::exists(argv[a])) {
            std::fprintf(stderr, "replay: %s does not exist\n", argv[a]);
            return 2;
        }
        for (const fs::path& file : inputsOf(argv[a])) {
            const std::string bytes = korvante::fuzz::readFile(file);
            std::fprintf(stderr, "replay: %s\n", file.c_str());
            // libFuzzer never hands a target a null pointer, not even for an empty input.
            static const std::uint8_t kEmpty = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &kEmpty : reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return 0;
}
