/*
 * Gives each test its own directory and file helpers that turn errors into non-fatal gtest
 * failures, so a test runs on after one. Helpers join names to path_ through operator/, and the
 * reading and writing members pass on to the free functions, which take any path. Cleanup ignores
 * errors and reports nothing.
 */
#include "tests/support/work_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

WorkDir::WorkDir() : path_(MakeFreshDirectory()) {
  if (path_.empty()) {
    ADD_FAILURE() << "no fresh directory";
    // With an empty path, operator/ would give "/name" and the helpers would work in the root
    // directory.
    path_ = "/nonexistent";
  }
}

WorkDir::~WorkDir() {
  std::error_code error;
  // A folder is visited before the iterator enters it, so restoring its permissions first lets the
  // walk go down into it.
  for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    // Changing permissions follows links, so a symlink is skipped to leave its target, perhaps
    // outside the directory, untouched.
    if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(path_, error);
}

void WorkDir::Write(const std::string& name, const std::string& bytes) const { WriteFile(*this / name, bytes); }

std::string WorkDir::Read(const std::string& name) const { return ReadFile(*this / name); }

bool WorkDir::Exists(const std::string& name) const {
  std::error_code error;
  // symlink_status does not follow the link, so a dangling one exists. Any other error, such as a
  // folder that may not be searched, gives false.
  return fs::symlink_status(*this / name, error).type() != fs::file_type::not_found && !error;
}

std::set<std::string> WorkDir::Names(const std::string& folder) const {
  std::set<std::string> names;
  std::error_code error;
  // If the folder cannot be opened the iterator equals the end, so the result is empty and the
  // error is reported below.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? path_ : *this / folder, error)) {
    names.insert(entry.path().filename().string());
  }
  if (error) ADD_FAILURE() << "cannot list " << folder << ": " << error.message();
  return names;
}

void WorkDir::MakeDirectory(const std::string& name) const {
  std::error_code error;
  // create_directory also returns false when the directory is already there, so that fails the
  // test too. Missing parents are not made.
  if (!fs::create_directory(*this / name, error)) ADD_FAILURE() << "mkdir " << name << ": " << error.message();
}

void WorkDir::Symlink(const std::string& target, const std::string& name) const {
  std::error_code error;
  // The target is stored as given, not joined to the directory; a relative one counts from the
  // link's own folder and need not exist.
  fs::create_symlink(target, *this / name, error);
  if (error) ADD_FAILURE() << "symlink " << name << ": " << error.message();
}

void WorkDir::HardLink(const std::string& existing, const std::string& name) const {
  std::error_code error;
  fs::create_hard_link(*this / existing, *this / name, error);
  if (error) ADD_FAILURE() << "link " << name << ": " << error.message();
}

void WorkDir::Chmod(const std::string& name, unsigned mode) const {
  std::error_code error;
  // Replaces all permission bits rather than adding: 0500 leaves the owner read and execute and
  // everyone else nothing.
  fs::permissions(*this / name, static_cast<fs::perms>(mode), fs::perm_options::replace, error);
  if (error) ADD_FAILURE() << "chmod " << name << ": " << error.message();
}

void WorkDir::MakeSparse(const std::string& name, std::int64_t length) const {
  Write(name, "");
  std::error_code error;
  // Growing the empty file makes the new part read as zeros.
  fs::resize_file(*this / name, static_cast<std::uintmax_t>(length), error);
  if (error) ADD_FAILURE() << "sparse " << name << ": " << error.message();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps line endings as they are on Windows; trunc discards earlier content.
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
