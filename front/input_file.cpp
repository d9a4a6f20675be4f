#include "front/input_file.h"

#include "files/file_system.h"

namespace {

// The length, then the first chunk from the start: true when both the seek
// back to the start and the read succeeded.
bool Measure(int handle, MeasuredInput& input) {
  input = MeasuredInput{handle, SeekFile(handle, 0, SeekOrigin::kEnd), {}, -1};
  const bool rewound = SeekFile(handle, 0, SeekOrigin::kStart) == 0;
  input.firstCount = ReadBytes(handle, input.firstChunk, sizeof input.firstChunk);
  return rewound && input.firstCount >= 0;
}

}  // namespace

MeasuredInput MeasureInput(int handle) {
  MeasuredInput input;
  Measure(handle, input);
  return input;
}

MeasuredInput OpenInput(const char* name) {
  MeasuredInput input{OpenForReading(name), -1, {}, -1};
  // The generator's first read, made here once: an input that opens but
  // cannot be read is refused before an old output is given up for it.
  if (input.handle >= 0 && !Measure(input.handle, input)) {
    CloseFile(input.handle);
    input.handle = -1;
  }
  return input;
}
