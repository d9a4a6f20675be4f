#include "files/wide_path.h"

#include <windows.h>

#include <cwchar>

#include "files/path_length_rule.h"
#include "files/wide_text.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the system's wide characters are UTF-16 code units");

namespace {

bool StartsWith(const wchar_t* text, const wchar_t* prefix) {
  return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

// name in wide characters into path; its length in characters with the
// terminator, 0 when it cannot be.
std::size_t ToWide(const char* name, wchar_t* path, std::uint32_t capacity) {
  return BytesToWide(name, reinterpret_cast<char16_t*>(path), capacity);
}

}  // namespace

bool LongPathForm(const char* name, wchar_t* path, std::uint32_t capacity) {
  // Scratch for the name in wide characters, then for the prefixed path.
  static wchar_t wide[kLongPathLimit];
  const std::size_t nameLength = ToWide(name, wide, kLongPathLimit);
  if (nameLength == 0) return false;
  // A count of characters, not of bytes: the call writes that many at most.
  const DWORD fullLength = GetFullPathNameW(wide, capacity, path, nullptr);
  if (fullLength == 0 || fullLength >= capacity) return false;
  if (!NeedsLongPathForm(nameLength - 1, fullLength)) return false;
  if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return true;
  const bool share = StartsWith(path, L"\\\\");
  const wchar_t* prefix = share ? L"\\\\?\\UNC\\" : L"\\\\?\\";
  const wchar_t* rest = share ? path + 2 : path;
  if (std::wcslen(prefix) + std::wcslen(rest) >= capacity) return false;
  std::wcscpy(wide, prefix);
  std::wcscat(wide, rest);
  std::wcscpy(path, wide);
  return true;
}

bool WidePath(const char* name, wchar_t* path, std::uint32_t capacity) {
  if (LongPathForm(name, path, capacity)) return true;
  return ToWide(name, path, capacity) != 0;
}
