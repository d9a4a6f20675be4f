/*
 * Seeks to the end for the length, then rewinds and reads the first chunk even when a seek failed,
 * so a pipe's bytes are kept though the result is false.
 */
#include "generator/measured_input.h"

#include "files/file_system.h"

bool MeasureInput(int handle, MeasuredInput& input) {
  input = MeasuredInput{handle, SeekFile(handle, 0, SeekOrigin::kEnd), {}, -1};
  const bool rewound = SeekFile(handle, 0, SeekOrigin::kStart) == 0;
  input.firstCount = ReadBytes(handle, input.firstChunk, sizeof input.firstChunk);
  return rewound && input.firstCount >= 0;
}
