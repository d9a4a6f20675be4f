#pragma once

#include <cstdint>
#include <set>
#include <string>

// A fresh directory in the system's temporary folder for one test, removed
// with everything in it when the object goes (permissions that a test took
// away are given back first, so that the removal works for every user).
class WorkDir {
 public:
  WorkDir();
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Helpers that fail the current test on an error. Paths are relative to
  // the directory.
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;  // lstat: links count too
  // The names in a folder of the directory (the directory itself by
  // default), "." and ".." left out.
  std::set<std::string> Names(const std::string& folder = "") const;
  void MakeDirectory(const std::string& name) const;
  void MakeFifo(const std::string& name) const;  // POSIX only
  void Symlink(const std::string& target, const std::string& name) const;
  void HardLink(const std::string& existing, const std::string& name) const;
  void Chmod(const std::string& name, unsigned mode) const;
  // A file of the given length holding only zeros, without using the disk.
  void MakeSparse(const std::string& name, std::int64_t length) const;

 private:
  // Empty when none can be made.
  static std::string MakeFreshDirectory();

  std::string path_;
};

// Whole-file helpers on any path; they fail the current test on an error.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// n bytes in which every byte value occurs once in each 256 (in a scrambled
// order), so long inputs carry all of them.
std::string PatternBytes(std::size_t n);
