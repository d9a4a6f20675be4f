#pragma once

#include <cstddef>
#include <cstdint>

// The file system as the whole tool uses it: the front end's existence and
// same-file tests, opening the input and creating the output, the
// generator's reads and writes, and the program's own path. One
// implementation per platform, chosen by the build; the types here are the
// same on every platform. A handle is an integer of the platform's
// low-level file interface; a negative one stands for no file. Bytes pass
// unchanged both ways: no line-end translation, no end-of-file character.

// ---- Looking for files

// The existence test: true when name, taken as a search pattern ("*" and
// "?" as wildcards), finds at least one entry that counts as an existing
// file. Each platform answers in its own way: Linux by the name rules of
// name_search.h over ScanDirectory and KindOfFile, Windows by the system's
// own search (FindFirstFileA) and its directory, hidden and system
// attributes. A search that cannot be made finds nothing.
bool FileExists(const char* name);

// What stands at a path once links are followed.
enum class FileKind {
  kMissing,    // nothing, or a link that leads nowhere
  kRegular,    // an ordinary file
  kDirectory,
  kOther,      // a device, a FIFO, a socket
};
FileKind KindOfFile(const char* path);

// Calls accept with each name in directory ("." and ".." among them where
// the platform lists them) until it returns true. True when it did; false
// when no name was accepted or the directory cannot be listed.
using NameFilter = bool (*)(const char* name, void* context);
bool ScanDirectory(const char* directory, NameFilter accept, void* context);

// True when both names exist and are one file on disk: another spelling of
// the path, a symbolic link or a hard link to it.
bool SameFileOnDisk(const char* first, const char* second);

// ---- Opening, creating and removing

// An existing ordinary file opened for reading; -1 for anything else (a
// directory, a FIFO, a device), found out without waiting on it.
int OpenForReading(const char* name);

// A new ordinary file created for writing (0666 less the umask on Linux);
// -1 when anything at all already stands under the name (a file, a link,
// dangling or not, a FIFO, a device) or it cannot be made. Nothing standing
// there is followed, opened or changed. Replacing a file is RemoveFile and
// then this, so that only what was there when it was removed can go.
int CreateNewFile(const char* name);

// Removes the name (a link itself, not what it leads to); the result is
// the caller's to ignore.
bool RemoveFile(const char* name);

// Gives a finished output the archive attribute alone. Linux has no such
// attribute and an output is already an ordinary file: nothing to do.
void MarkArchive(const char* name);

// ---- Reading, writing, seeking, closing

// Reads up to count bytes: the count read, 0 at the end, -1 on failure.
std::int64_t ReadBytes(int handle, void* buffer, std::size_t count);

// Writes count bytes with one call. False unless all of them were written.
bool WriteBytes(int handle, const void* bytes, std::size_t count);

enum class SeekOrigin { kStart, kEnd };

// Moves to offset from the origin, in 64 bits: the new position from the
// start, or -1 when the handle cannot be sought.
std::int64_t SeekFile(int handle, std::int64_t offset, SeekOrigin origin);

// False when the close reports a failure: for an output, bytes that may
// never reach the disk.
bool CloseFile(int handle);

// ---- The process

// The full path of the running program's own file, in a buffer of this
// file system's own that later calls leave as it is; nullptr when the
// platform does not tell it or it does not fit that buffer.
char* ReadProgramPath();
