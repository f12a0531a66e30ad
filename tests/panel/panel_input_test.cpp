#include <gtest/gtest.h>

#include "tests/panel/panel_rig.h"

namespace korvante::test {
namespace {

TEST(PanelInput, AFrameWithoutInputChangesNoSlider) {
    PanelRig rig;
    const double pitch = rig.slider(1);
    rig.driver.frame(3);
    EXPECT_EQ(rig.slider(1), pitch);
}

}  // namespace
}  // namespace korvante::test
