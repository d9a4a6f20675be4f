#include "files/temporary_name.h"

namespace {

char* Append(char* at, const char* text) {
  while (*text != '\0') *at++ = *text++;
  return at;
}

}  // namespace

void MakeTemporaryName(std::uint32_t process, int attempt, char (&name)[kTemporaryNameSize]) {
  char* at = Append(name, "tarquil-");
  char digits[10];  // 4294967295 at most
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + process % 10);
    process /= 10;
  } while (process != 0);
  while (count > 0) *at++ = digits[--count];
  *at++ = '-';
  *at++ = static_cast<char>('0' + attempt % 10);
  *Append(at, ".tmp") = '\0';
}
