#pragma once

#include <cstddef>

// The maker notice on the banner's second line: two texts whose widths the
// banner's frame depends on (6 + 46 + 18 + 8 = 78 columns). They are one
// sentence in two colours, so the first ends in a blank.
inline constexpr char kMakerNoticeFirst[] = "Any file in ASM or C, byte exact, made by the ";
inline constexpr char kMakerNoticeSecond[] = "Tarquil developers";

static_assert(sizeof(kMakerNoticeFirst) - 1 == 46, "the first maker text fills 46 columns");
static_assert(sizeof(kMakerNoticeSecond) - 1 == 18, "the second maker text fills 18 columns");
