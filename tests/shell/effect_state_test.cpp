// The effect's saved state through the host's getState and setState: A, B, all 98 user presets with
// names and extended records come back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "effect/panel/preset_tables.h"
#include "effect/program/korvante_program.h"
#include "shell/processor.h"
#include "support/scoped_environment.h"
#include "vst3/stream.h"

namespace jsfx::vst3 {
namespace {

namespace fs = std::filesystem;
using namespace korvante::presets;

struct Folders {
    fs::path root = fs::temp_directory_path() / "korvante-effect-state-test";
    Folders() {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

api::Ptr<Processor> makeProcessor() {
    auto p = api::Ptr<Processor>::adopt(new Processor(moduleInfo()));
    p->initialize(nullptr);
    return p;
}

std::string stateOf(Processor& p) {
    auto stream = api::Ptr<api::MemoryStream>::adopt(new api::MemoryStream);
    EXPECT_EQ(p.getState(stream.get()), api::kResultOk);
    return stream->bytes();
}

TEST(EffectState, AFullStateComesBackByteForByteThroughTheHost) {
    Folders folders;
    const test::ScopedEnvironment gmem("JSFX_GMEM_DIR", folders.root / "gmem");
    const test::ScopedEnvironment presets("OSTREL_PRESETS_DIR", folders.root / "presets");

    auto source = makeProcessor();
    {
        const ProgramGuard guard = source->shared()->plainLock();
        auto& p = static_cast<KORVANTE_Program&>(guard.program());
        double* m = p.memory.data();
        for (int s = 0; s < kSlots; ++s) {
            double* r = m + kSnapshots + kRecord * s;
            r[0] = 1;
            for (int j = 1; j < 10; ++j) r[j] = s * 0.5 - j;
            double* x = m + kExtended + kExtendedRecord * s;
            x[0] = s % 5 == 0 ? 0 : 1;  // some slots without an extended record
            for (int j = 1; j < 10; ++j) x[j] = s + j * 0.125;
        }
        for (int i = 0; i < kUsers; ++i) {
            const std::string name = "Preset " + std::to_string(i) + (i % 7 == 0 ? " \xD0\x96" : "");
            for (std::size_t j = 0; j < name.size(); ++j)
                m[kUserNames + kNameLength * i + static_cast<int>(j)] = static_cast<unsigned char>(name[j]);
        }
        p.panel.ab_active = 1;
        p.panel.preset_current = 2 + 40;
        p.panel.help_lang = 1;
        p.panel.help_on = 0;
    }
    const std::string saved = stateOf(*source.get());
    // 18 sliders, 100 records, 98 names and 80 extended records, with their marks and counts.
    ASSERT_GT(saved.size(), 4u * (100 * 13 + 98 * 65 + 80 * 11));

    auto target = makeProcessor();
    auto stream = api::Ptr<api::MemoryStream>::adopt(new api::MemoryStream(saved));
    ASSERT_EQ(target->setState(stream.get()), api::kResultOk);
    EXPECT_EQ(stateOf(*target.get()), saved);
    const ProgramGuard guard = target->shared()->plainLock();
    auto& p = static_cast<KORVANTE_Program&>(guard.program());
    EXPECT_EQ(p.panel.user_display_name(7), "Preset 7 \xD0\x96");
    EXPECT_EQ(p.panel.preset_current.value, 42);
}

}  // namespace
}  // namespace jsfx::vst3
