#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdint>
#include <cstring>

#include "files/file_system.h"

// What the POSIX files of the file system share: a file's identity from
// its status, the flags of a file created new, and a descriptor's /proc
// name.

inline FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Created new, following nothing: O_EXCL fails on anything that stands
// there, a link of any kind included.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;

// The /proc name of a descriptor, which leads to its file whatever its
// name is by now: for the calls that take no descriptor opened as a path
// alone (O_PATH), and for linking an unnamed file.
struct DescriptorPath {
  char text[32] = "/proc/self/fd/";
  explicit DescriptorPath(int handle) {
    const std::size_t prefix = std::strlen(text);
    *std::to_chars(text + prefix, text + sizeof text - 1, handle).ptr = '\0';
  }
};
