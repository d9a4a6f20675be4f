#include "front/input_file.h"

#include "files/file_system.h"

MeasuredInput OpenInput(const char* name) {
  MeasuredInput input{OpenForReading(name), -1, {}, -1};
  // The generator's first read, made here once: an input that opens but
  // cannot be read is refused before an old output is given up for it.
  if (input.handle >= 0 && !MeasureInput(input.handle, input)) {
    CloseFile(input.handle);
    input.handle = -1;
  }
  return input;
}
