// The parts of the work directory that only POSIX has or does its own way.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/work_dir.h"

std::string WorkDir::MakeFreshDirectory() {
  char pattern[] = "/tmp/tarquil-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made == nullptr ? std::string() : std::string(made);
}

void WorkDir::MakeFifo(const std::string& name) const {
  if (mkfifo((*this / name).c_str(), 0644) != 0) ADD_FAILURE() << "mkfifo " << name;
}
