#pragma once
// The bits of the language's mouse_cap variable: buttons held and modifier keys.
namespace jsfx::mouse_cap {

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kControl = 4;
inline constexpr int kShift = 8;
inline constexpr int kAlt = 16;
inline constexpr int kSuper = 32;
inline constexpr int kMiddleButton = 64;

}  // namespace jsfx::mouse_cap
