/*
 * Gives tests a scratch directory and whole-file reads and writes in binary mode, so CR LF and
 * zero bytes pass unchanged. Failures are reported to GoogleTest without throwing, and the test
 * goes on.
 */
#include "tests/generator/temp_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change.
  std::string pattern = (std::filesystem::temp_directory_path() / "tarquil-gen-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  if (made == nullptr) {
    ADD_FAILURE() << "cannot make a temporary directory";
    return;
  }
  path_ = made;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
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
