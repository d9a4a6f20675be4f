#pragma once

#include <cstdint>

// Names as the Windows "W" calls take them (Windows only). Every name comes
// from the command line in the UTF-8 form of the wide command line
// (files/wide_text.h) and goes to the W calls in the exact wide characters
// typed; one too long for the plain form (path_length_rule.h) reaches its
// file through the "\\?\" form of its full path, which has no MAX_PATH
// limit.

// The longest path the W calls take, "\\?\" form included: 32767 wide
// characters (the system counts a path's bytes in 16 bits), 32768 with
// its terminator, the room a buffer for one needs.
constexpr std::uint32_t kLongestPathCharacters = 32767;
constexpr std::uint32_t kLongPathLimit = kLongestPathCharacters + 1;

// True when name, or its full path, is too long for the plain form; path,
// of capacity wide characters, then holds the "\\?\" form of the full path
// ("\\?\UNC\" for a share), which the W calls take as it stands: no "." or
// ".." left, "\" between the parts. False when the plain form takes the
// name, and when no form of it fits capacity.
bool LongPathForm(const char* name, wchar_t* path, std::uint32_t capacity);

// name for the W calls: its "\\?\" form where LongPathForm gives one,
// otherwise the name as typed, in wide characters. False when it is no
// UTF-8 form of a wide text or does not fit capacity: the call it was for
// then fails.
bool WidePath(const char* name, wchar_t* path, std::uint32_t capacity);
