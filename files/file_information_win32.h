#pragma once

#include <windows.h>

#include <fcntl.h>

#include <cstddef>

#include "files/file_system.h"
#include "files/wide_path.h"
#include "files/wide_text.h"

// What the Windows files of the file system share: paths for the W calls,
// looking at an entry without disturbing anyone who uses it, and keeping
// only handles on disk files.

using LongPath = wchar_t[kLongPathLimit];

// Room for the UTF-8 form of the longest path the system takes, with its
// NUL: the bytes of any name of the command line fit it too.
constexpr std::size_t kLongestPath = kMostBytesPerWideUnit * kLongestPathCharacters + 1;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A new file, created only where nothing stands; binary, not inherited.
constexpr int kNewFileFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT;

// name for the W calls (wide_path.h).
bool WidePath(const char* name, LongPath& path);

// A handle kept only when it reads or writes a file on a disk, not a
// console, a pipe or a device such as NUL; any other is closed: -1.
int KeepDiskFile(int handle);

// An existing entry opened for no access, shared every way, so that no
// other user of the file is disturbed; a link or other reparse point is
// opened itself when asked, not what it leads to.
HANDLE OpenToLookAt(const wchar_t* path, DWORD flags);
HANDLE OpenToLookAt(const char* name, DWORD flags);

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information);

// What the system tells of an entry opened by OpenToLookAt, which is
// closed again; false when it could not be opened or asked.
bool InformationOf(HANDLE entry, BY_HANDLE_FILE_INFORMATION& information);
