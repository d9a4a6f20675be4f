/*
 * Writes the pieces left to right, each starting where the last ended; with a ten-digit process
 * number they take 25 of the 32 bytes, NUL included.
 */
#include "files/temporary_name.h"

#include <charconv>

namespace {

// Copies no NUL, so the caller must end the text.
char* Append(char* at, const char* text) {
  while (*text != '\0') *at++ = *text++;
  return at;
}

}  // namespace

void MakeTemporaryName(std::uint32_t process, int attempt, char (&name)[kTemporaryNameSize]) {
  char* const end = name + kTemporaryNameSize;
  char* at = Append(name, "tarquil-");
  at = std::to_chars(at, end, process).ptr;  // 4294967295 at most
  *at++ = '-';
  at = std::to_chars(at, end, attempt % 10).ptr;
  *Append(at, ".tmp") = '\0';
}
