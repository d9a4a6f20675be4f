#include "tests/support/work_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

WorkDir::WorkDir() {
  char pattern[] = "/tmp/tarquil-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    path_ = "/nonexistent";
    return;
  }
  path_ = made;
}

WorkDir::~WorkDir() {
  std::error_code error;
  namespace fs = std::filesystem;
  for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(path_, error);
}

void WorkDir::Write(const std::string& name, const std::string& bytes) const { WriteFile(*this / name, bytes); }

std::string WorkDir::Read(const std::string& name) const { return ReadFile(*this / name); }

bool WorkDir::Exists(const std::string& name) const {
  struct stat status;
  return lstat((*this / name).c_str(), &status) == 0;
}

void WorkDir::MakeDirectory(const std::string& name) const {
  if (mkdir((*this / name).c_str(), 0755) != 0) ADD_FAILURE() << "mkdir " << name;
}

void WorkDir::MakeFifo(const std::string& name) const {
  if (mkfifo((*this / name).c_str(), 0644) != 0) ADD_FAILURE() << "mkfifo " << name;
}

void WorkDir::Symlink(const std::string& target, const std::string& name) const {
  if (symlink(target.c_str(), (*this / name).c_str()) != 0) ADD_FAILURE() << "symlink " << name;
}

void WorkDir::HardLink(const std::string& existing, const std::string& name) const {
  if (link((*this / existing).c_str(), (*this / name).c_str()) != 0) ADD_FAILURE() << "link " << name;
}

void WorkDir::Chmod(const std::string& name, unsigned mode) const {
  if (chmod((*this / name).c_str(), mode) != 0) ADD_FAILURE() << "chmod " << name;
}

void WorkDir::MakeSparse(const std::string& name, std::int64_t length) const {
  int handle = open((*this / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (handle < 0 || ftruncate(handle, static_cast<off_t>(length)) != 0) ADD_FAILURE() << "sparse " << name;
  if (handle >= 0) close(handle);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PatternBytes(std::size_t n) {
  std::string bytes(n, '\0');
  // 167 is odd, so i * 167 runs through every value modulo 256.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 167 + 0x5A) & 0xFF);
  return bytes;
}
