// What the Windows files of the file system share, on Win32 calls and the
// C runtime's low-level handles.

#include "files/file_information_win32.h"

#include <fcntl.h>
#include <io.h>

namespace {

// A handle that reads or writes a file on a disk, not a console, a pipe or
// a device such as NUL.
bool IsDiskFile(int handle) {
  const auto osHandle = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
  return osHandle != INVALID_HANDLE_VALUE && GetFileType(osHandle) == FILE_TYPE_DISK;
}

}  // namespace

int KeepDiskFile(int handle) {
  if (handle < 0 || IsDiskFile(handle)) return handle;
  _close(handle);
  return -1;
}

bool WidePath(const char* name, LongPath& path) { return ::WidePath(name, path, kLongPathLimit); }

HANDLE OpenToLookAt(const wchar_t* path, DWORD flags) {
  return CreateFileW(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

HANDLE OpenToLookAt(const char* name, DWORD flags) {
  LongPath path;
  return WidePath(name, path) ? OpenToLookAt(path, flags) : INVALID_HANDLE_VALUE;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

bool InformationOf(HANDLE entry, BY_HANDLE_FILE_INFORMATION& information) {
  if (entry == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(entry, &information) != 0;
  CloseHandle(entry);
  return known;
}
