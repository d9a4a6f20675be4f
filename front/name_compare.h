#pragma once

// True when the two texts have the same length and are equal byte for byte,
// the ASCII letters a-z counting as A-Z. No locale, no path resolution: other
// bytes, 128-255 included, match only themselves.
bool SameNameIgnoringCase(const char* first, const char* second);
