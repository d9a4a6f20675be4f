#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>

#include "files/file_system.h"

// What the POSIX files of the file system share: a file's identity from
// its status, and the flags of a file created new.

inline FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Created new, following nothing: O_EXCL fails on anything that stands
// there, a link of any kind included.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
