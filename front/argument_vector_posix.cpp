// The argument vector on Linux: the words as the process received them, no
// splitting and no wildcard expansion of our own; only entry 0 becomes the
// program's full path where the system reports it. The delivered vector is
// the storage: its entry 0 is replaced in place, so a word of any length
// the system passes costs nothing more.

#include "front/argument_vector.h"

#include "files/file_system.h"

namespace {

char noPath[] = "";
// For a process started with no words at all: entry 0 and the null entry.
char* noWords[] = {noPath, nullptr};

}  // namespace

ArgumentVector FormArgumentVector(int deliveredCount, char** delivered) {
  if (deliveredCount < 1) {
    delivered = noWords;
    deliveredCount = 1;
  }
  char* path = ReadProgramPath();
  if (path != nullptr) delivered[0] = path;
  return {deliveredCount, delivered};
}
