#pragma once

#include <cstdint>

// InputFile opened for reading, measured and rewound, or handle -1 when it
// cannot be opened or read from its start. length is -1 when the end could
// not be sought.
struct InputFile {
  int handle;
  std::int64_t length;
};

InputFile OpenInput(const char* name);
