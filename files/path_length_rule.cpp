/*
 * Tests both lengths against the limit: 259 still fits, 260 does not.
 */
#include "files/path_length_rule.h"

bool NeedsLongPathForm(std::size_t nameCharacters, std::size_t fullPathCharacters) {
  return nameCharacters >= kPlainPathLimit || fullPathCharacters >= kPlainPathLimit;
}
