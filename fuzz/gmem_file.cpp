// A shared-memory file as a block is attached to its namespace: the input is the namespace's file,
// read when the first program attaches; when the program lets go, the block is written back. The
// block must hold the file's whole doubles (up to the block's size) and zeros after them, and the
// file written back must be those values up to the last one that is not zero.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/sandbox.h"
#include "runtime/gmem.h"
#include "runtime/program.h"

namespace {

namespace fs = std::filesystem;
using korvante::fuzz::check;

class BlockProgram final : public jsfx::Program {
public:
    BlockProgram() : Program({}, {}, 0, 16) {}
    void sectionInit() override {}
    void sectionSlider() override {}
    void sectionBlock() override {}
    void sectionSample() override {}
    double sectionGfx() override { return 0.0; }
    void sectionSerialize() override {}
    void resetVariables() override {}
    int enumerate(EnumerateCallback, void*) override { return 0; }
};

const char* const kNamespace = "KORVANTE_NamedV1";

fs::path blockFile() {
    static const fs::path file = [] {
        const fs::path directory = korvante::fuzz::sandbox() / "gmem";
        jsfx::setGMemDirectory(directory);
        return directory / jsfx::gmemFileName(kNamespace);
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = blockFile();
    korvante::fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::size_t values = std::min(size / 8, jsfx::GMem::kSlots);
    std::size_t last = 0;  // one past the last value that is not zero
    {
        auto program = std::make_unique<BlockProgram>();
        jsfx::attachGMem(*program, kNamespace);
        const double* g = program->gmem->data();
        check(std::memcmp(g, data, values * 8) == 0, "the block differs from the file");
        static const std::vector<double> zeros(jsfx::GMem::kSlots, 0.0);
        check(std::memcmp(g + values, zeros.data(), 8 * (jsfx::GMem::kSlots - values)) == 0,
              "the block is not zero after the file");
        for (std::size_t i = 0; i < values; ++i)
            if (g[i] != 0.0) last = i + 1;
    }
    const std::string written = korvante::fuzz::readFile(file);
    check(written.size() == 8 * last, "the file written back has the wrong length");
    check(std::memcmp(written.data(), data, written.size()) == 0, "the file written back differs");
    return 0;
}
