// A preset file as the preset store finds it in its folder: the input is the only file of slot 0,
// read by preset_read into shared memory. The result and the memory it fills are checked against the
// file's layout: the magic, a count, and as many whole little-endian doubles as the count and the
// request allow; the rest of the request reads as 0, and nothing outside it is touched.
#include <algorithm>
#include <cstring>
#include <memory>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/sandbox.h"
#include "runtime/builtins_preset.h"
#include "runtime/gmem.h"
#include "runtime/preset_store.h"

namespace {

namespace fs = std::filesystem;
using korvante::fuzz::check;

constexpr std::size_t kOffset = 5000;
constexpr std::size_t kCount = 1024;  // values asked for; files may hold more or fewer
constexpr double kUntouched = 12345.0;

class StoreProgram final : public jsfx::Program {
public:
    StoreProgram() : Program({}, {}, 0, 16) {}
    void sectionInit() override {}
    void sectionSlider() override {}
    void sectionBlock() override {}
    void sectionSample() override {}
    double sectionGfx() override { return 0.0; }
    void sectionSerialize() override {}
    void resetVariables() override {}
    int enumerate(EnumerateCallback, void*) override { return 0; }
};

struct Store {
    fs::path file;
    std::unique_ptr<StoreProgram> program = std::make_unique<StoreProgram>();

    Store() {
        const fs::path presets = korvante::fuzz::sandbox() / "presets";
        jsfx::setPresetDirectory(presets);
        jsfx::setGMemDirectory({});  // shared memory in memory only
        jsfx::attachGMem(*program, "KORVANTE");
        fs::create_directories(presets / "KORVANTE");
        file = presets / "KORVANTE" / "01 Fuzz.ospreset";
    }
};

std::uint64_t le(const std::uint8_t* b, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    return v;
}

Store* store = nullptr;

}  // namespace

// The folder and the program's shared memory are set up once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    store = new Store;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Store& s = *store;
    korvante::fuzz::writeFile(s.file, std::string_view(reinterpret_cast<const char*>(data), size));
    double* g = s.program->gmem->data();
    std::fill(g + kOffset - 1, g + kOffset + kCount + 1, kUntouched);

    const double result = jsfx::builtin::preset_read(*s.program, {0.0, double(kOffset), double(kCount)});

    std::size_t expected = 0;
    if (size >= 12 && std::memcmp(data, jsfx::kPresetMagic.data(), 8) == 0)
        expected = std::min<std::uint64_t>({le(data + 8, 4), kCount, (size - 12) / 8});
    check(result == static_cast<double>(expected), "preset_read read a different number of values");
    check(g[kOffset - 1] == kUntouched && g[kOffset + kCount] == kUntouched, "preset_read wrote outside its range");
    if (expected == 0) {
        for (std::size_t i = 0; i < kCount; ++i) check(g[kOffset + i] == kUntouched, "an unread file changed memory");
        return 0;
    }
    for (std::size_t i = 0; i < kCount; ++i) {
        const double want = i < expected ? std::bit_cast<double>(le(data + 12 + 8 * i, 8)) : 0.0;
        check(std::memcmp(&g[kOffset + i], &want, 8) == 0, "a value differs from the file");
    }
    return 0;
}
