// Writes the argument vector that the tool's start-up forms to words.txt in
// the working directory: the count, then each entry and a NUL.

#include <cstdio>

#include "front/argument_vector.h"

int main(int deliveredCount, char** delivered) {
  const ArgumentVector arguments = FormArgumentVector(deliveredCount, delivered);
  FILE* out = std::fopen("words.txt", "wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "%d", arguments.count);
  std::fputc('\0', out);
  for (int i = 0; i < arguments.count; ++i) {
    std::fputs(arguments.entries[i], out);
    std::fputc('\0', out);
  }
  const bool ended = arguments.entries[arguments.count] == nullptr;
  return std::fclose(out) == 0 && ended ? 0 : 2;
}
