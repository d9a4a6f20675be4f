#pragma once

#include <cstdint>

// What QueryScreen reports. Window edges and cursor are 1-based; the cursor
// is relative to the window. Height comes before width.
struct ScreenInfo {
  std::uint8_t WindowLeft;
  std::uint8_t WindowTop;
  std::uint8_t WindowRight;
  std::uint8_t WindowBottom;
  std::uint8_t Attribute;
  std::uint8_t NormalAttribute;
  std::uint8_t ScreenMode;
  std::uint8_t ScreenHeight;
  std::uint8_t ScreenWidth;
  std::uint8_t CursorColumn;
  std::uint8_t CursorRow;
};
static_assert(sizeof(ScreenInfo) == 11, "ScreenInfo is eleven bytes");
