// The demo's synthetic string sounds at its frequency, and the pitch estimate finds it.
#include <gtest/gtest.h>

#include <cmath>

#include "host/pitch_estimate.h"
#include "host/pluck.h"

namespace korvante::host {
namespace {

TEST(Pluck, SoundsAtItsFrequencyWithinACent) {
    for (double f : {82.41, 110.0, 196.0, 329.63}) {
        const auto note = pluckRiff({{f, 0.5}}, 48000);
        ASSERT_EQ(note.size(), 24000u);
        double peak = 0;
        for (double v : note) peak = std::max(peak, std::fabs(v));
        EXPECT_NEAR(peak, 0.5, 1e-12);
        const auto heard = estimatePitch(std::span<const double>(note).subspan(4800, 9600), 48000);
        ASSERT_TRUE(heard) << f;
        EXPECT_NEAR(1200 * std::log2(*heard / f), 0.0, 1.0) << f;
    }
}

TEST(PitchEstimate, SilenceHasNoPitchAndNamesAreRight) {
    std::vector<double> silence(9600, 0.0);
    EXPECT_FALSE(estimatePitch(silence, 48000));
    EXPECT_EQ(noteName(440.0), "A4 +0 c");
    EXPECT_EQ(noteName(82.41), "E2 +0 c");
    EXPECT_EQ(noteName(73.42 * std::pow(2.0, 0.1 / 12)), "D2 +10 c");
}

}  // namespace
}  // namespace korvante::host
