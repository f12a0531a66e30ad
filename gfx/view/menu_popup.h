#pragma once
// A pop-up menu shown in the platform's popup layer: each open panel drawn by the pixel engine and
// handed over as pixels, the layer's pointer and key events handed to the menu, until it closes.
#include "gfx/view/menu_text.h"
#include "platform/window.h"

namespace jsfx::view {

// Shows `menu` with its top-left corner at screen (x, y), drawn at the content `scale`, and waits
// for the choice: the chosen item's id, or 0.
int runPopupMenu(platform::PopupLayer& layer, const Menu& menu, int x, int y, double scale);

}  // namespace jsfx::view
