#include "front/input_file.h"

#include "generator/file_system.h"

InputFile OpenInput(const char* name) {
  const int handle = OpenForReading(name);
  if (handle < 0) return InputFile{-1, -1};
  const std::int64_t length = SeekFile(handle, 0, SeekOrigin::kEnd);
  if (SeekFile(handle, 0, SeekOrigin::kStart) != 0) {
    CloseFile(handle);
    return InputFile{-1, -1};
  }
  return InputFile{handle, length};
}
