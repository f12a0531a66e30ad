// The serialization channel as a program's serialize section meets a restored payload: the section
// trusts the stream for how much to read and where to put it (a count, then offset and length pairs
// until the stream ends, and a value used as a memory index), as a program that keeps its own
// counts in the stream does. Everything read must be finite, and what the section writes back must
// read back to the same memory.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "runtime/builtins.h"
#include "runtime/program_runner.h"

namespace {

using korvante::fuzz::check;

constexpr std::int32_t kMemorySize = 512;  // small: every input is checked slot by slot
constexpr int kMaxRanges = 256;

class ChannelProgram final : public jsfx::Program {
public:
    ChannelProgram() : Program({}, {}, 0, kMemorySize) {}

    void sectionInit() override {}
    void sectionSlider() override {}
    void sectionBlock() override {}
    void sectionSample() override {}
    double sectionGfx() override { return 0.0; }
    void resetVariables() override {}
    int enumerate(EnumerateCallback, void*) override { return 0; }

    void sectionSerialize() override {
        using namespace jsfx::builtin;
        if (file_avail(*this, 0) < 0) {  // writing: a count and the memory it covers
            double count = kMemorySize;
            file_var(*this, 0, count);
            file_mem(*this, 0, 0, count);
            return;
        }
        double count = 0;
        file_var(*this, 0, count);
        file_mem(*this, 0, 0, count);
        for (int r = 0; r < kMaxRanges && file_avail(*this, 0) > 0; ++r) {
            double offset = 0, length = 0, index = 0;
            file_var(*this, 0, offset);
            file_var(*this, 0, length);
            file_mem(*this, 0, offset, length);
            file_var(*this, 0, index);
            memoryAt(index) = offset;
        }
    }

    double& memoryAt(double index) {
        const std::int32_t i = jsfx::builtinInt(index);
        return memory.data()[i >= 0 && i < kMemorySize ? i : 0];
    }
};

const jsfx::ProgramDescriptor kDescriptor{"channel", 0, 0, 0, 0, 0, nullptr, 0, true, "", kMemorySize, false, false};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One program for the whole run (making one costs far more than a restore); its memory starts
    // each input cleared.
    static jsfx::ProgramRunner runner(std::make_unique<ChannelProgram>(), &kDescriptor);
    jsfx::Program& program = runner.program();
    std::memset(program.memory.data(), 0, sizeof(double) * kMemorySize);
    runner.deserializeState(std::string(reinterpret_cast<const char*>(data), size));
    check(program.serializeBuffer == nullptr, "the channel outlives the section");
    check(program.memory.size() == kMemorySize, "unexpected memory size");
    for (std::int32_t s = 0; s < kMemorySize; ++s) check(std::isfinite(program.memory.data()[s]), "a non-finite value read");

    const std::string saved = runner.serializeState();
    check(saved.size() == 4 * (1 + kMemorySize), "the section wrote a different size");
    double before[kMemorySize];
    std::memcpy(before, program.memory.data(), sizeof before);
    runner.deserializeState(saved);
    for (std::int32_t s = 0; s < kMemorySize; ++s) {
        const double now = program.memory.data()[s];
        check(now == static_cast<double>(static_cast<float>(before[s])), "memory changed through a round trip");
    }
    return 0;
}
