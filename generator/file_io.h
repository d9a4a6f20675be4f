#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// The generator's reads, writes and seeks on low-level file handles. Each
// read and each write is one system call; one interrupted by a signal before
// it moved any byte is issued again.

static_assert(sizeof(off_t) >= 8, "file lengths are measured in 64 bits");

// Reads up to count bytes. The count read, 0 at the end, -1 on failure.
ssize_t ReadChunk(int handle, void* buffer, std::size_t count);

// Writes count bytes with one write. False unless all of them were written.
bool WriteBytes(int handle, const void* bytes, std::size_t count);

// Writes a NUL-terminated text, without its NUL, with one write.
bool WriteText(const char* text, int handle);

// The length of the file behind the handle, found by a seek to its end;
// -1 when it cannot be sought.
off_t FileLength(int handle);

// Seeks to the first byte; false when the handle cannot be sought.
bool Rewind(int handle);
