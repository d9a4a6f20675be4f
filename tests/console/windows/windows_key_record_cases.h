#pragma once

#include <cstdint>
#include <vector>

#include "console/windows/windows_key_record.h"

// Key presses as the console's input records, with the codes that
// ReadConsoleKey must give for them, one read per code. The same table runs
// on the in-memory screen everywhere and on the real console on Windows.

struct KeyRecord {
  KeyRecordFields fields;
  std::uint16_t repeatCount;  // wRepeatCount
};

struct KeyCase {
  const char* what;
  std::vector<KeyRecord> records;
  std::vector<int> codes;
};

const std::vector<KeyCase>& KeyCases();
