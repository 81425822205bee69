#pragma once
// Windows virtual-key numbers, the numbers every key handler of the program is written against
// (the kit's widgets map Qt key events onto them). Letters are their upper-case ASCII codes.
namespace kit::vk {

inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27,
                     Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
                     Down = 40, Insert = 45, Delete = 46, Numpad0 = 96, F1 = 112, F9 = 120, F10 = 121,
                     F12 = 123;

}  // namespace kit::vk
