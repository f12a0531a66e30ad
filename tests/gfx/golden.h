#pragma once
// Golden frames: a frame must match its committed PNG in tests/gfx/golden/ pixel for pixel.
// On a mismatch the actual frame and a difference image are written to build/tests/golden-out/;
// KORVANTE_UPDATE_GOLDEN=1 rewrites the committed file (look at it before committing).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/png_file.h"

namespace jsfx::test {

inline testing::AssertionResult matchesGolden(const pixel::Bitmap& frame, const std::string& name) {
    const png::GoldenCheck check = png::checkGolden(
        frame, std::filesystem::path(KORVANTE_GOLDEN_DIR) / (name + ".png"), KORVANTE_GOLDEN_OUT);
    if (check.matches) return testing::AssertionSuccess();
    return testing::AssertionFailure() << check.message;
}

}  // namespace jsfx::test
