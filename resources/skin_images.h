#pragma once
// The four skin images linked into the module, in the order of the effect's file declarations:
// plate, parts, back, back parts.
#include <span>

#include "runtime/embedded_images.h"

namespace korvante {

std::span<const jsfx::EmbeddedImage> skinImages();

}  // namespace korvante
