// The processor gives the program its drawing surface and the high-quality default when it
// initialises.
#include <gtest/gtest.h>

#include "shell/processor.h"
#include "support/scoped_environment.h"
#include "test_programs.h"

namespace jsfx::vst3 {
namespace {

TEST(DrawingSurface, ProgramDrawsIntoTheSharedObjectsSurfaceInHighQualityByDefault) {
    jsfx::test::ScopedEnvironment exact("JSFX_GFX_EXACT", nullptr);
    test::Harness<float> h;
    EXPECT_EQ(h.program().drawContext, &h.processor->shared()->drawSurface);
    EXPECT_EQ(h.program().b.gfx_hq.value, 1.0);
}

TEST(DrawingSurface, ExactDrawingWhenAskedForByTheEnvironment) {
    jsfx::test::ScopedEnvironment exact("JSFX_GFX_EXACT", "1");
    test::Harness<float> h;
    EXPECT_EQ(h.program().b.gfx_hq.value, 0.0);
}

}  // namespace
}  // namespace jsfx::vst3
