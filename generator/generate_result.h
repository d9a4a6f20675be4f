#pragma once

// How a generation ended. After a failed read a text form still writes the
// texts after the data, so the source holds every line read until then; an
// object form writes nothing at all. After a failed write nothing more is
// written. The caller decides what becomes of an output that did not
// complete (the run flow keeps a new one as it is and discards a
// replacement).
enum class GenerateResult {
  kCompleted,
  kReadFailed,   // the input could not be read
  kWriteFailed,  // the output could not be written
};
