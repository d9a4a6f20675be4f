#pragma once

#include <cstdint>

// Names as the Windows "W" calls take them (Windows only). Every name comes
// from the command line in the system's ANSI code page; one too long for
// the "A" calls (path_length_rule.h) reaches its file through the "\\?\"
// form of its full path, which has no MAX_PATH limit.

// The longest path of the "\\?\" form, in wide characters with its
// terminator: the system's limit.
constexpr std::uint32_t kLongPathLimit = 32767;

// True when name, or its full path, is too long for the A calls; path, of
// capacity wide characters, then holds the "\\?\" form of the full path
// ("\\?\UNC\" for a share), which the W calls take as it stands: no "." or
// ".." left, "\" between the parts. False when the A calls take the name,
// and when no form of it fits capacity (the A call then fails as before).
bool LongPathForm(const char* name, wchar_t* path, std::uint32_t capacity);

// name for the W calls: its "\\?\" form where LongPathForm gives one,
// otherwise the name as typed, in wide characters. False when it cannot be
// turned into wide characters or does not fit capacity.
bool WidePath(const char* name, wchar_t* path, std::uint32_t capacity);
