// Names for the W calls: the exact wide characters of a name's UTF-8 form,
// the "\\?\" form once the full path is too long to be taken as it stands,
// counted in characters, and never more characters written than the buffer
// holds.

#include "files/wide_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

wchar_t g_path[kLongPathLimit];

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TEST(WidePath, TheLongFormBeginsAtAFullPathOf260Characters) {
  wchar_t current[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, 200u) << "the current folder leaves no room for the case";
  const std::wstring folder = current[length - 1] == L'\\' ? current : std::wstring(current) + L"\\";
  struct Case {
    std::size_t fullPath;  // characters of the name's full path
    bool longForm;
  };
  const Case cases[] = {{258, false}, {259, false}, {260, true}, {261, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fullPath);
    const std::string name(c.fullPath - folder.size(), 'n');
    EXPECT_EQ(LongPathForm(name.c_str(), g_path, kLongPathLimit), c.longForm);
    ASSERT_TRUE(WidePath(name.c_str(), g_path, kLongPathLimit));
    EXPECT_EQ(std::wstring(g_path), c.longForm ? L"\\\\?\\" + folder + Wide(name) : Wide(name));
  }
}

// A name's UTF-8 form gives back its own wide characters, a half of no
// pair included, and its length in characters decides the form; bytes that
// are no such form (an ANSI byte) reach no file.
TEST(WidePath, ANameIsItsOwnWideCharacters) {
  struct Case {
    std::string name;
    bool converts;
    std::wstring wide;
  };
  const std::string cjk = "\xE4\xB8\xAD";
  std::string manyCjk;
  std::wstring manyWide;
  for (int i = 0; i < 150; ++i) {  // 150 characters, 450 bytes: no long form
    manyCjk += cjk;
    manyWide += L'\u4E2D';
  }
  const Case cases[] = {
      {"in\xEF\xBC\xBCx.bin", true, L"in\uFF3Cx.bin"},
      {"\xCE\x98\xE4\xB8\xAD\xEF\xBC\x82", true, L"\u0398\u4E2D\uFF02"},
      {"a\xED\xA0\x80" "b", true, std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}},
      {manyCjk, true, manyWide},
      {"caf\xE9", false, L""},
      {"\xED\xA0\x80\xED\xB0\x80", false, L""},  // a pair in halves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    EXPECT_FALSE(LongPathForm(c.name.c_str(), g_path, kLongPathLimit));
    ASSERT_EQ(WidePath(c.name.c_str(), g_path, kLongPathLimit), c.converts);
    if (c.converts) {
      EXPECT_EQ(std::wstring(g_path), c.wide);
    }
  }
}

// The buffer's size goes to GetFullPathNameW as a count of characters: a
// full path longer than the buffer does not fit, and nothing is written
// behind the buffer (a count of bytes would let the call write twice as
// far).
TEST(WidePath, AFullPathLongerThanTheBufferIsRefusedWithoutWritingBehindIt) {
  constexpr std::uint32_t kCapacity = 300;
  static wchar_t buffer[2 * kCapacity];
  for (wchar_t& c : buffer) c = L'#';
  const std::string name(400, 'n');
  EXPECT_FALSE(LongPathForm(name.c_str(), buffer, kCapacity));
  for (std::uint32_t i = kCapacity; i < 2 * kCapacity; ++i) ASSERT_EQ(buffer[i], L'#') << "written at " << i;
}

}  // namespace
