// The parts of the work directory that Windows does its own way or lacks.

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/work_dir.h"

std::string WorkDir::MakeFreshDirectory() {
  static unsigned serial = 0;
  char temp[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof temp, temp);
  if (length == 0 || length > MAX_PATH) return std::string();
  for (int tries = 0; tries < 100; ++tries) {
    const std::string path = std::string(temp) + "tarquil-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++serial);
    if (CreateDirectoryA(path.c_str(), nullptr)) return path;
  }
  return std::string();
}

void WorkDir::MakeFifo(const std::string& name) const { ADD_FAILURE() << "no FIFO on Windows: " << name; }
