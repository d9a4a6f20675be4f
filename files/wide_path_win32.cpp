#include "files/wide_path.h"

#include <windows.h>

#include <cwchar>

#include "files/path_length_rule.h"

namespace {

bool StartsWith(const wchar_t* text, const wchar_t* prefix) {
  return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

}  // namespace

bool LongPathForm(const char* name, wchar_t* path, std::uint32_t capacity) {
  // Scratch for the name in wide characters, then for the prefixed path.
  static wchar_t wide[kLongPathLimit];
  const int nameLength = MultiByteToWideChar(CP_ACP, 0, name, -1, wide, kLongPathLimit);
  if (nameLength == 0) return false;
  // A count of characters, not of bytes: the call writes that many at most.
  const DWORD fullLength = GetFullPathNameW(wide, capacity, path, nullptr);
  if (fullLength == 0 || fullLength >= capacity) return false;
  if (!NeedsLongPathForm(static_cast<std::size_t>(nameLength) - 1, fullLength)) return false;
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
  return MultiByteToWideChar(CP_ACP, 0, name, -1, path, static_cast<int>(capacity)) != 0;
}
