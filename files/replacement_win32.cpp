// The replacement's steps on Win32 calls and the C runtime's low-level
// handles: a new file under a temporary name beside the old one, through
// the W calls.

#include "files/replacement_steps.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "files/output_place_win32.h"
#include "files/windows_attributes.h"

namespace {

// The replacement's temporary path, for RemoveTemporary on a console
// control handler's thread: written before the replacement's name is
// recorded, and read only while it is.
LongPath g_temporaryPath;

}  // namespace

// Hidden or system, the file is one the existence test does not find: not
// the one the question was about.
bool OldFileStillStands(const OutputPlace& place) {
  LongPath output;
  BY_HANDLE_FILE_INFORMATION information;
  return OutputPath(place, output) && FolderStillThere(place) && LookAtEntry(output, information) &&
         StandingOfAttributes(information.dwFileAttributes) == OutputStanding::kFile &&
         CountsAsFile(information.dwFileAttributes) && SameIdentity(IdentityOf(information), place.identity);
}

// A read-only file may not be replaced, as it may not be deleted (Wine
// lets a rename replace it all the same).
bool RenameRefused(const OutputPlace& place) {
  LongPath output;
  if (!OutputPath(place, output)) return true;
  const DWORD attributes = GetFileAttributesW(output);
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Windows makes no unnamed files.
int CreateUnnamedReplacement(const OutputPlace&, bool& tryNamed) {
  tryNamed = true;
  return -1;
}

// Shared for deletion, so that a control handler can remove it while it
// is open.
TemporaryMade CreateNamedReplacement(const OutputPlace& place, const char* name, int& handle) {
  handle = -1;
  if (!TemporaryPath(place, name, g_temporaryPath)) return TemporaryMade::kFailed;
  const HANDLE file =
      CreateFileW(g_temporaryPath, GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_FILE_EXISTS ? TemporaryMade::kTaken : TemporaryMade::kFailed;
  }
  handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (handle >= 0) return TemporaryMade::kMade;
  CloseHandle(file);
  DeleteFileW(g_temporaryPath);
  return TemporaryMade::kFailed;
}

// Never called: every replacement has its name from the start.
TemporaryMade LinkUnnamedReplacement(const OutputPlace&, int, const char*) { return TemporaryMade::kFailed; }

// The replacement takes the folder's inherited security, as a new file
// does, and the archive attribute alone once complete.
bool CarryAccess(const OutputPlace&, int) { return true; }

bool FlushToDisk(int handle) { return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(handle))) != 0; }

void LetGoOfOldFile(OutputPlace& place) {
  if (place.oldFile != -1) CloseHandle(reinterpret_cast<HANDLE>(place.oldFile));
  place.oldFile = -1;
}

bool RenameOverOldFile(const OutputPlace& place, const char*) {
  LongPath output;
  return OutputPath(place, output) && MoveFileExW(g_temporaryPath, output, MOVEFILE_REPLACE_EXISTING) != 0;
}

// From the control handler's thread, while the run may go on: the file is
// open, shared for deletion, so it goes once the process has ended.
void RemoveTemporary(std::intptr_t, const char*) { DeleteFileW(g_temporaryPath); }

bool WithSignalsHeld(bool (*step)(void* context), void* context) { return step(context); }

std::uint32_t ProcessNumber() { return GetCurrentProcessId(); }
