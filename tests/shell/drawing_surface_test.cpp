// The program draws only while the editor has attached the shared drawing surface; the processor sets
// the high-quality default when it initialises.
#include <gtest/gtest.h>

#include "shell/processor.h"
#include "support/scoped_environment.h"
#include "test_programs.h"

namespace jsfx::vst3 {
namespace {

TEST(DrawingSurface, TheProgramHasTheSurfaceOnlyWhileTheEditorHasItAttached) {
    jsfx::test::ScopedEnvironment exact("JSFX_GFX_EXACT", nullptr);
    test::Harness<float> h;
    Shared& shared = *h.processor->shared();
    EXPECT_EQ(h.program().drawContext, nullptr) << "no editor yet";
    shared.attachDrawSurface();
    EXPECT_EQ(h.program().drawContext, &shared.drawSurface());
    shared.detachDrawSurface();
    EXPECT_EQ(h.program().drawContext, nullptr);
    EXPECT_EQ(h.program().b.gfx_hq.value, 1.0);
}

TEST(DrawingSurface, ExactDrawingWhenAskedForByTheEnvironment) {
    jsfx::test::ScopedEnvironment exact("JSFX_GFX_EXACT", "1");
    test::Harness<float> h;
    EXPECT_EQ(h.program().b.gfx_hq.value, 0.0);
}

}  // namespace
}  // namespace jsfx::vst3
