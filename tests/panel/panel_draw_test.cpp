#include <gtest/gtest.h>

#include "tests/panel/panel_rig.h"

namespace korvante::test {
namespace {

TEST(PanelFrame, PlacesThePanelCentredInTheWindow) {
    PanelRig rig(1024, 768);
    rig.driver.frame();
    EXPECT_EQ(rig.var("sc"), 1);
    EXPECT_EQ(rig.var("ox"), 256);
    EXPECT_EQ(rig.var("oy"), 0);
    EXPECT_EQ(rig.var("img_state"), 1);
}

}  // namespace
}  // namespace korvante::test
