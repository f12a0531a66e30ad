// The effect's share of the saved state: the three blocks as written, the older layout, and damaged
// streams that load what is valid and never store outside the preset tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/panel/preset_rig.h"

namespace korvante::test {
namespace {

using presets::kExtended;
using presets::kSnapshots;
using presets::kUserNames;

struct StatePanel {
    PanelRig rig;
    KORVANTE_Program& p = rig.program();
    Panel& panel = rig.program().panel;
    StatePanel() { rig.defaults(); }
};

TEST(SavedState, OnlyAUsedWritesTheThreeBlocksWithTheirSizes) {
    StatePanel s;
    s.panel.store_slot(0);
    const std::vector<float> v = floatsOf(saveState(s.p));
    const std::vector<float> block1 = {-7342, 0, 100, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 20, 20000, 0, 0, 0};
    const std::vector<float> block2 = {-7343, 0};
    const std::vector<float> block3 = {-7344, 1, 0, 1, 100, 0, 4, 0, 4, 7, 0, -6, 1};
    std::vector<float> expected = block1;
    expected.insert(expected.end(), block2.begin(), block2.end());
    expected.insert(expected.end(), block3.begin(), block3.end());
    EXPECT_EQ(v, expected);
}

TEST(SavedState, AUserNameTravelsAsSixtyFourValues) {
    StatePanel s;
    fillSlot(s.p, 2 + 5);
    s.panel.commit_named(5, "My Lead");
    const std::vector<float> v = floatsOf(saveState(s.p));
    // Block 1: 5 header values, the count, one record with its index; then block 2.
    const std::size_t names = 6 + 13;
    ASSERT_GE(v.size(), names + 3 + 64);
    EXPECT_EQ(v[names], -7343);
    EXPECT_EQ(v[names + 1], 1);
    EXPECT_EQ(v[names + 2], 5);
    const std::string text = "My Lead";
    for (std::size_t j = 0; j < 64; ++j)
        EXPECT_EQ(v[names + 3 + j], j < text.size() ? static_cast<float>(text[j]) : 0.0f) << j;
}

TEST(SavedState, OnlyTheOlderMarkReadsZerosAndEmptySlots) {
    StatePanel s;
    s.panel.ab_active = 1;
    s.panel.preset_current = 105;
    s.panel.help_lang = 1;
    fillSlot(s.p, 3);
    restoreState(s.p, bytesOf({7601}));
    EXPECT_EQ(s.panel.ab_active.value, 0);
    EXPECT_EQ(s.panel.preset_current.value, 0);
    EXPECT_EQ(s.panel.help_on.value, 0);
    EXPECT_EQ(s.panel.help_lang.value, 0);
    for (int slot = 0; slot < 10; ++slot) EXPECT_FALSE(s.panel.slot_valid(slot)) << slot;
}

TEST(SavedState, TheOlderLayoutRestoresTenSlotsAndTheHelpSettings) {
    StatePanel s;
    std::vector<float> v = {7601, 1, 103};
    for (int slot = 0; slot < 10; ++slot)
        for (int j = 0; j < 12; ++j) v.push_back(slot % 3 == 0 ? (j == 0 ? 1.0f : float(slot * 10 + j)) : 0.0f);
    v.push_back(0);    // help_on
    v.push_back(0.7f); // help_lang
    restoreState(s.p, bytesOf(v));
    EXPECT_EQ(s.panel.ab_active.value, 1);
    EXPECT_EQ(s.panel.preset_current.value, 103);
    EXPECT_EQ(s.panel.help_on.value, 0);
    EXPECT_EQ(s.panel.help_lang.value, 1);
    for (int slot = 0; slot < 12; ++slot) EXPECT_EQ(s.panel.slot_valid(slot), slot < 10 && slot % 3 == 0) << slot;
    EXPECT_EQ(snapshotOf(s.p, 9)[5], 95);
}

TEST(SavedState, HelpLanguageAndComparisonSideAreReadAsFlags) {
    const struct {
        float lang, ab;
        double wantLang, wantAb;
    } cases[] = {{0.7f, 1, 1, 1}, {0.5f, 0, 1, 0}, {0.3f, 0.5f, 0, 0}, {2, 7, 1, 0}, {-1, -1, 0, 0}};
    for (const auto& c : cases) {
        StatePanel s;
        restoreState(s.p, bytesOf({-7342, c.ab, 100, 1, c.lang, 0}));
        EXPECT_EQ(s.panel.help_lang.value, c.wantLang) << c.lang;
        EXPECT_EQ(s.panel.ab_active.value, c.wantAb) << c.ab;
    }
}

TEST(SavedState, AForeignFirstValueResetsComparisonAndPreset) {
    StatePanel s;
    s.panel.ab_active = 1;
    s.panel.preset_current = 7;
    fillSlot(s.p, 0);
    restoreState(s.p, bytesOf({1234, -7342, 1, 2}));
    EXPECT_EQ(s.panel.ab_active.value, 0);
    EXPECT_EQ(s.panel.preset_current.value, 100);
    EXPECT_FALSE(s.panel.slot_valid(0));
}

// Values around the preset tables that no restore may touch.
class Guards {
public:
    explicit Guards(KORVANTE_Program& p) : p_(p) {
        for (int at : kAt) p_.memory.data()[at] = kMark;
    }
    bool intact() const {
        for (int at : kAt)
            if (p_.memory.data()[at] != kMark) return false;
        return true;
    }

private:
    static constexpr double kMark = 4242.5;
    static constexpr int kAt[] = {kSnapshots - 1, kSnapshots + 1200, kExtended - 1, kExtended + 1000, kUserNames - 1,
                                  kUserNames + 98 * 64};
    KORVANTE_Program& p_;
};

// A full state: A, B, some user presets with names, most with extended records.
std::string richState() {
    StatePanel s;
    for (int slot : {0, 1, 2, 9, 50, 99}) fillSlot(s.p, slot);
    extendedOf(s.p, 9)[0] = 0;
    s.panel.commit_named(0, "First");
    s.panel.commit_named(48, "Mid");
    s.panel.name_saved_slot = -1;
    s.panel.ab_active = 1;
    s.panel.preset_current = 52;
    return saveState(s.p);
}

TEST(SavedState, AStateCutAtEveryLengthLoadsItsWholeRecordsAndStoresNothingElse) {
    const std::string full = richState();
    const std::vector<float> v = floatsOf(full);
    // Where each snapshot record of block 1 ends (in bytes), by slot.
    ASSERT_GT(v.size(), 6u);
    const auto used = static_cast<std::size_t>(v.at(5));
    std::vector<std::pair<int, std::size_t>> recordEnds;
    for (std::size_t k = 0; k < used; ++k)
        recordEnds.push_back({static_cast<int>(v.at(6 + 13 * k)), 4 * (6 + 13 * (k + 1))});

    StatePanel whole;
    restoreState(whole.p, full);
    StatePanel s;  // one panel for every cut: each restore starts by clearing the tables
    const Guards guards(s.p);
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        fillSlot(s.p, 3);  // gone after any restore
        restoreState(s.p, full.substr(0, cut));
        ASSERT_TRUE(guards.intact()) << cut;
        EXPECT_FALSE(s.panel.slot_valid(3)) << cut;
        for (const auto& [slot, end] : recordEnds) {
            if (end > cut) continue;
            for (int j = 0; j < 12; ++j) ASSERT_EQ(snapshotOf(s.p, slot)[j], snapshotOf(whole.p, slot)[j]) << cut;
        }
    }
    // The whole state gives back what was saved.
    EXPECT_EQ(saveState(whole.p), full);
}

TEST(SavedState, DamagedCountsAndIndicesSkipWhatTheyNameAndKeepTheRest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> record = {1, 3, 1, 0, 0, 0, 1, 20, 20000, 0, 0, 0};
    auto withRecord = [&](std::vector<float> head, std::vector<float> tail = {}) {
        head.insert(head.end(), record.begin(), record.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const struct {
        const char* what;
        std::vector<float> stream;
        std::vector<int> valid;  // slots that end up used
    } cases[] = {
        {"count far beyond the records", withRecord({-7342, 0, 100, 1, 0, 1e9f, 4}), {4}},
        {"negative count", withRecord({-7342, 0, 100, 1, 0, -3, 4}), {}},
        {"index 100 skipped, its values taken as the next entries", withRecord({-7342, 0, 100, 1, 0, 2, 100, 7}), {7}},
        {"index -1 skipped", withRecord({-7342, 0, 100, 1, 0, 2, -1, 8}), {8}},
        {"index 99.9 is slot 99", withRecord({-7342, 0, 100, 1, 0, 1, 99.9f}), {99}},
        {"huge index skipped", withRecord({-7342, 0, 100, 1, 0, 2, 3e38f, 6}), {6}},
        {"NaN index reads as slot 0", withRecord({-7342, 0, 100, 1, 0, 1, nan}), {0}},
        {"names count 99 skips block 2, block 3 still read",
         withRecord({-7342, 0, 100, 1, 0, 1, 5}, {-7343, 99, -7344, 1, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
         {5}},
    };
    for (const auto& c : cases) {
        StatePanel s;
        const Guards guards(s.p);
        restoreState(s.p, bytesOf(c.stream));
        EXPECT_TRUE(guards.intact()) << c.what;
        std::vector<int> valid;
        for (int slot = 0; slot < 100; ++slot)
            if (s.panel.slot_valid(slot)) valid.push_back(slot);
        EXPECT_EQ(valid, c.valid) << c.what;
    }
}

TEST(SavedState, NamesAndExtendedRecordsOutOfRangeAreSkipped) {
    StatePanel s;
    const Guards guards(s.p);
    // User slot 98 does not exist: its values are not read, so 97 is the next entry's index.
    std::vector<float> v = {-7342, 0, 100, 1, 0, 0, -7343, 2, 98, 97};
    for (int j = 0; j < 64; ++j) v.push_back(j < 2 ? 'O' : 0);
    v.insert(v.end(), {-7344, 2, 100, 99, 1, 1, 2, 3, 4, 5, 6, 7, 8, float(std::numeric_limits<float>::infinity())});
    restoreState(s.p, bytesOf(v));
    EXPECT_TRUE(guards.intact());
    EXPECT_EQ(nameOf(s.p, 97)[0], 'O');
    EXPECT_EQ(nameOf(s.p, 97)[2], 0);
    // Slot 100 skipped; slot 99's record read, its last value (infinity) stored as 0.
    EXPECT_EQ(extendedOf(s.p, 99)[0], 1);
    EXPECT_EQ(extendedOf(s.p, 99)[8], 8);
    EXPECT_EQ(extendedOf(s.p, 99)[9], 0);
}

TEST(SavedState, SavingClearsTheCutFilterStates) {
    StatePanel s;
    s.p.cut_hon = 1;
    s.p.cut_lon = 1;
    s.p.memory.data()[presets::kCutStates + 3] = 0.5;
    saveState(s.p);
    EXPECT_EQ(s.p.cut_hon.value, 0);
    EXPECT_EQ(s.p.cut_lon.value, 0);
    EXPECT_EQ(s.p.memory.data()[presets::kCutStates + 3], 0);
}

}  // namespace
}  // namespace korvante::test
