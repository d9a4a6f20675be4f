/*
 * Backs the Windows end-to-end tests with helpers that keep no state: each file lookup sees the
 * disk as it is at the call.
 */
#include "tests/front/windows_run_win32.h"

#include "tests/support/work_dir.h"

using namespace std::string_literals;

// The s suffix keeps all 12 bytes; converted from a plain literal, the string would end before the
// NUL, at 7.
const std::string kInput = "in\r\nput\x00\x1A\xFF\n\r"s;

std::string ReadExample(const std::string& name) { return ReadFile(TARQUIL_GOLDEN_DIR "/" + name); }

bool IsYes(const Key& key) { return key.character == 'y' || key.character == 'Y'; }

bool HasTemporaryFile(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((folder + "tarquil-*.tmp").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}
