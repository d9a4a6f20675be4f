#pragma once

#include <cstddef>

// Which names the Windows calls take as they stand: a path of at most 259
// characters, MAX_PATH (260) holding its terminating NUL too. A longer
// name, or a short one whose full path is longer, goes to the "W" calls in
// the "\\?\" form of its full path instead. Plain arithmetic, tested on
// every platform.
constexpr std::size_t kPlainPathLimit = 260;  // MAX_PATH

// True when a name of nameCharacters whose full path has fullPathCharacters
// (neither counting a terminator) is too long to be taken as it stands.
bool NeedsLongPathForm(std::size_t nameCharacters, std::size_t fullPathCharacters);
