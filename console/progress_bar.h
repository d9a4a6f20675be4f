#pragma once

#include <cstdint>

// Draws done out of total as a bar of full blocks and shades from
// firstColumn to lastColumn (inclusive) on row, in the current attribute.
// Redraws only when the fill differs from the one drawn last in this
// process. A total of 0 draws the full bar.
void DrawProgressBar(int row, std::uint32_t firstColumn, std::uint32_t lastColumn,
                     std::uint32_t done, std::uint32_t total);

// The fill drawn last; all bits set before the first draw.
std::uint32_t LastDrawnFill();
