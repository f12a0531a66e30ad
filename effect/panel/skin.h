#pragma once
// The skin: the image slots its four pictures load into (in the order of the effect's file
// declarations) and the blend modes its sprites use.
namespace korvante::skin {

inline constexpr double kPlateSlot = 10, kPartsSlot = 11, kBackSlot = 12, kBackPartsSlot = 13;

// gfx_mode values: plain copy, additive, multiply.
inline constexpr double kCopy = 0, kAdd = 16, kMultiply = 48;

}  // namespace korvante::skin
