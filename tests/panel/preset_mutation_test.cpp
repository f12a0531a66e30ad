// Fixed-seed mutations of a saved state and of a preset file, read by the serialize section and by
// the user bank: every read stays inside the preset tables and leaves only finite values there. Run
// under the address and undefined-behaviour sanitizers, this is the readers' fuzzing until the
// project's fuzz harness takes them over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "runtime/preset_store.h"
#include "tests/panel/preset_rig.h"

namespace korvante::test {
namespace {

namespace fs = std::filesystem;

// Values a damaged stream likes to hold, as float bit patterns.
constexpr std::uint32_t kNasty[] = {0x7FC00000u, 0x7F800000u, 0xFF800000u, 0x4F000000u, 0xCF000000u,
                                    0x42C80000u, 0x42C60000u, 0xC2C80000u, 0x00000001u, 0x80000000u,
                                    0x3F800000u, 0xC5E57000u, 0xC5E57800u, 0xC5E58000u, 0x7F7FFFFFu};

std::string mutate(std::string bytes, std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 5);
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        if (bytes.empty()) bytes.assign(4, '\0');
        const std::size_t at = rng() % bytes.size();
        switch (kind(rng)) {
            case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8))); break;
            case 1: bytes[at] = static_cast<char>(rng()); break;
            case 2: {  // a nasty value over an aligned float
                const std::size_t f = at & ~std::size_t{3};
                const std::uint32_t v = kNasty[rng() % std::size(kNasty)];
                for (int b = 0; b < 4 && f + static_cast<std::size_t>(b) < bytes.size(); ++b)
                    bytes[f + static_cast<std::size_t>(b)] = static_cast<char>(v >> (8 * b));
                break;
            }
            case 3: bytes.resize(at); break;
            case 4: bytes.insert(at, bytes.substr(rng() % bytes.size(), rng() % 64)); break;
            default: bytes.erase(at, rng() % 16); break;
        }
    }
    return bytes;
}

bool tablesFinite(KORVANTE_Program& p) {
    const double* m = p.memory.data();
    for (int i = 0; i < 1200; ++i)
        if (!std::isfinite(m[presets::kSnapshots + i])) return false;
    for (int i = 0; i < 1000; ++i)
        if (!std::isfinite(m[presets::kExtended + i])) return false;
    for (int i = 0; i < 98 * 64; ++i)
        if (!std::isfinite(m[presets::kUserNames + i])) return false;
    return true;
}

TEST(PresetMutation, MutatedStatesStayInsideTheTables) {
    PanelRig source;
    for (int s : {0, 1, 2, 5, 40, 99}) fillSlot(source.program(), s);
    source.program().panel.commit_named(3, "Mutant");
    const std::string state = saveState(source.program());

    PanelRig rig;
    KORVANTE_Program& p = rig.program();
    double* m = p.memory.data();
    const int guards[] = {presets::kSnapshots - 1, presets::kSnapshots + 1200, presets::kExtended - 1,
                          presets::kExtended + 1000, presets::kUserNames - 1, presets::kUserNames + 98 * 64};
    for (int g : guards) m[g] = 77;
    std::mt19937 rng(20261214);
    for (int round = 0; round < 3000; ++round) {
        restoreState(p, mutate(state, rng));
        for (int g : guards) ASSERT_EQ(m[g], 77) << round;
        ASSERT_TRUE(tablesFinite(p)) << round;
        ASSERT_TRUE(p.panel.ab_active.value == 0 || p.panel.ab_active.value == 1) << round;
        // The panel copes with whatever was read.
        (void)p.panel.preset_field_text();
        for (int i = 0; i < 98; ++i) (void)p.panel.user_display_name(i);
    }
    rig.driver.frame();
}

TEST(PresetMutation, MutatedPresetFilesSpoilOnlyTheirSlot) {
    const fs::path root = fs::temp_directory_path() / "korvante-preset-mutation";
    fs::remove_all(root);
    fs::create_directories(root / "KORVANTE");
    jsfx::setPresetDirectory(root);
    const fs::path gmemBefore = jsfx::gmemDirectory();
    jsfx::setGMemDirectory({});
    {
        std::vector<double> record(86, 0.0);
        record[0] = 1, record[1] = -3, record[12] = 'O', record[13] = 'K', record[76] = 1, record[77] = 90;
        const std::string good = jsfx::encodePreset(record);
        std::ofstream(root / "KORVANTE" / "02 Keep.ospreset", std::ios::binary) << good;

        PresetPanel t(true);
        std::mt19937 rng(1214);
        for (int round = 0; round < 400; ++round) {
            std::ofstream(root / "KORVANTE" / "01 Mutant.ospreset", std::ios::binary | std::ios::trunc)
                << mutate(good, rng);
            // An instance that holds no presets of its own joins the bank.
            for (int slot = 2; slot < 100; ++slot) snapshotOf(t.rig.program(), slot)[0] = 0;
            t.panel().bank_full_sync();
            ASSERT_TRUE(tablesFinite(t.rig.program())) << round;
            ASSERT_TRUE(t.panel().slot_valid(3)) << round;
            ASSERT_EQ(snapshotOf(t.rig.program(), 3)[1], -3) << round;
            (void)t.panel().user_display_name(0);
        }
        t.rig.driver.frame();
    }
    jsfx::setPresetDirectory({});
    jsfx::setGMemDirectory(gmemBefore);
    fs::remove_all(root);
}

}  // namespace
}  // namespace korvante::test
