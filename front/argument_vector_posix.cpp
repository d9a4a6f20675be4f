// The argument vector on Linux: the words as the process received them, no
// splitting and no wildcard expansion of our own; only entry 0 becomes the
// program's full path where the system reports it.

#include "front/argument_vector.h"

#include "files/file_system.h"

namespace {

char noPath[] = "";

}  // namespace

ArgumentVector::ArgumentVector(int deliveredCount, char** delivered) : programPath_(ReadProgramPath()) {
  entries_.reserve(static_cast<std::size_t>(deliveredCount > 0 ? deliveredCount : 0) + 2);
  if (programPath_ != nullptr) {
    entries_.push_back(programPath_);
  } else {
    entries_.push_back(deliveredCount > 0 ? delivered[0] : noPath);
  }
  for (int i = 1; i < deliveredCount; ++i) entries_.push_back(delivered[i]);
  entries_.push_back(nullptr);
}
