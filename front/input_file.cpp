#include "front/input_file.h"

#include "generator/data_line.h"
#include "files/file_system.h"

namespace {

InputFile Refused(int handle) {
  if (handle >= 0) CloseFile(handle);
  return InputFile{-1, -1};
}

}  // namespace

InputFile OpenInput(const char* name) {
  const int handle = OpenForReading(name);
  if (handle < 0) return Refused(handle);
  const std::int64_t length = SeekFile(handle, 0, SeekOrigin::kEnd);
  // The generator's first read, made here once: an input that opens but
  // cannot be read is refused before an old output is given up for it.
  char firstChunk[kChunkSize];
  if (SeekFile(handle, 0, SeekOrigin::kStart) != 0 || ReadBytes(handle, firstChunk, sizeof firstChunk) < 0 ||
      SeekFile(handle, 0, SeekOrigin::kStart) != 0) {
    return Refused(handle);
  }
  return InputFile{handle, length};
}
