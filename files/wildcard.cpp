#include "files/wildcard.h"

bool MatchesWildcard(const char* pattern, const char* name) {
  // Greedy match that backtracks only to the last "*": a later star always
  // covers whatever an earlier one could, so no deeper search is needed.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern;
      ++name;
    } else if (starPattern != nullptr) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

bool HasWildcard(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '*' || *text == '?') return true;
  }
  return false;
}
