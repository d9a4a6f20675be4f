// The built tool started as cmd.exe starts it, by CreateProcessW with a
// wide command line: the words are the wide ones, characters the ANSI code
// page lacks included (a fullwidth backslash or quote, a theta, a CJK
// character, a half of no pair). Each name reaches exactly the file it
// names and nothing else is written; the screen shows a name in the ANSI
// code page with "?" for what it lacks; a FunctionName the code page
// cannot carry is refused before any file is touched. The shown names are
// those of code page 1252, Wine's ANSI code page.

#include <windows.h>

#include <set>
#include <string>

#include "tests/front/console_run_win32.h"
#include "tests/front/tool_screens.h"
#include "tests/generator/c_reader.h"

namespace {

using namespace std::string_literals;

class WindowsWideRun : public ConsoleRun {
 protected:
  void SetUp() override { ASSERT_EQ(GetACP(), 1252u) << "the shown names are those of code page 1252"; }
};

// Characters that code page 1252 lacks and that the ANSI copy of the line
// turns into look-alikes: "\", a quote, "T" and the wildcard "?".
struct Character {
  const wchar_t* wide;
  const char* name;
};
const Character kLookAlikes[] = {
    {L"\uFF3C", "fullwidth backslash"},
    {L"\uFF02", "fullwidth quote"},
    {L"\u0398", "theta"},
    {L"\u4E2D", "CJK character"},
};
const std::wstring kAllFour = L"\uFF3C\uFF02\u0398\u4E2D";
const std::wstring kLoneHalf(1, static_cast<wchar_t>(0xD800));

void ExpectFunctionNameRefused(ExpectedScreen& s) {
  s.Write("FunctionName must use only characters of the ANSI code page\r\n");
}

void WriteWide(const std::wstring& path, const std::string& bytes) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool done = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!done) ADD_FAILURE() << "cannot write a file (error " << GetLastError() << ")";
}

// What a file holds; "<missing>" when it cannot be opened.
std::string ReadWide(const std::wstring& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

// Every entry under folder, relative to it, folders with a "\" at the end.
std::set<std::wstring> Entries(const std::wstring& folder, const std::wstring& prefix = L"") {
  std::set<std::wstring> entries;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      entries.insert(prefix + name);
      continue;
    }
    entries.insert(prefix + name + L"\\");
    for (const std::wstring& inner : Entries(folder + L"\\" + name, prefix + name + L"\\")) entries.insert(inner);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return entries;
}

// The entries as UTF-8, for a readable failure.
std::string Listed(const std::set<std::wstring>& entries) {
  std::string text;
  for (const std::wstring& entry : entries) {
    char bytes[1024];
    if (WideCharToMultiByte(CP_UTF8, 0, entry.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr) == 0) {
      text += "<unconvertible> ";
    } else {
      text += bytes + " "s;
    }
  }
  return text;
}

// Start-up's own argument vector, as the probe writes it: each word the
// UTF-8 form of the wide word exactly, a half of no pair kept; the line
// split on its wide characters (a fullwidth quote opens no run, a
// fullwidth backslash takes no quote); entry 0 the program's wide path.
TEST_F(WindowsWideRun, StartUpTakesTheWordsFromTheWideCommandLine) {
  const std::wstring probe = WidePath(L"probe \u4E2D.exe");
  const std::string source = ARGUMENT_VECTOR_PROBE_PATH;
  ASSERT_TRUE(CopyFileW(std::wstring(source.begin(), source.end()).c_str(), probe.c_str(), TRUE));
  const std::wstring line =
      L"\"any name.exe\" a\uFF02b c ..\uFF3Cx.c \"q \uFF3C\" \u0398\u4E2D " + kLoneHalf + L"z \uFF02\"";
  OpenScreen(25, 80);
  EXPECT_EQ(RunWide(line, probe), 0);
  const std::string expected = "8\0"s + Path("probe \xE4\xB8\xAD.exe") +
                               "\0a\xEF\xBC\x82" "b\0c\0..\xEF\xBC\xBCx.c\0q \xEF\xBC\xBC\0\xCE\x98\xE4\xB8\xAD\0"
                               "\xED\xA0\x80z\0\xEF\xBC\x82\0"s;
  EXPECT_EQ(Read("words.txt"), expected);
}

// The longest line the system passes, of characters that take three bytes
// each in UTF-8, comes through whole: its words hold nearly three times as
// many bytes as the line has characters.
TEST_F(WindowsWideRun, TheLongestLineOfThreeByteCharactersComesThroughWhole) {
  const std::string source = ARGUMENT_VECTOR_PROBE_PATH;
  const std::string probe = Path("probe.exe");
  ASSERT_TRUE(CopyFileA(source.c_str(), probe.c_str(), TRUE));
  // 32767 characters with the terminator: "p", a blank, a word of CJK
  // characters, a blank, a word of fullwidth backslashes.
  const std::size_t first = 16000;
  const std::size_t second = 32766 - 3 - first;
  const std::wstring line = L"p " + std::wstring(first, L'\u4E2D') + L" " + std::wstring(second, L'\uFF3C');
  ASSERT_EQ(line.size(), 32766u);
  OpenScreen(25, 80);
  ASSERT_EQ(RunWide(line, std::wstring(probe.begin(), probe.end())), 0);
  std::string cjk;
  for (std::size_t i = 0; i < first; ++i) cjk += "\xE4\xB8\xAD";
  std::string backslashes;
  for (std::size_t i = 0; i < second; ++i) backslashes += "\xEF\xBC\xBC";
  EXPECT_EQ(Read("words.txt"), "3\0"s + probe + "\0"s + cjk + "\0"s + backslashes + "\0"s);
}

// InputFile and OutputFile with each character: the tool reads the input
// of that exact name and writes the output of that exact name, and nothing
// the look-alike names would reach (a file in a folder "in", "inTx.bin",
// which "in?x.bin" matches too, a folder "out") is read or written.
TEST_F(WindowsWideRun, EachNameReachesExactlyTheFileItNames) {
  ASSERT_TRUE(CreateDirectoryW(WidePath(L"in").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(WidePath(L"out").c_str(), nullptr));
  WriteWide(WidePath(L"in\\x.bin"), "decoy in a folder");
  WriteWide(WidePath(L"inTx.bin"), "decoy look-alike");
  const std::set<std::wstring> decoys = {L"in\\", L"in\\x.bin", L"inTx.bin", L"out\\"};
  struct Case {
    Character character;
    const char* shown;  // the character on the screen
  };
  const Case cases[] = {
      {kLookAlikes[0], "?"},
      {kLookAlikes[1], "?"},
      {kLookAlikes[2], "?"},
      {kLookAlikes[3], "?"},
      {{L"\u00E9", "e acute"}, "\xE9"},  // in the code page: its own byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character.name);
    const std::wstring input = L"in"s + c.character.wide + L"x.bin";
    const std::wstring output = L"out"s + c.character.wide + L"x.c";
    const std::string bytes = "exact "s + c.character.name;
    WriteWide(WidePath(input), bytes);
    OpenScreen(25, 80);
    EXPECT_EQ(RunWide(L"tarquil " + input + L" " + output + L" LOGO /C"), 0);
    ExpectBanner(*expected);
    ExpectGeneration(*expected, "in"s + c.shown + "x.bin", "out"s + c.shown + "x.c", false, true);
    ExpectScreen();
    EXPECT_EQ(ReadCFunction(ReadWide(WidePath(output))).bytes, bytes);
    std::set<std::wstring> wanted = decoys;
    wanted.insert(input);
    wanted.insert(output);
    const std::set<std::wstring> found = Entries(WidePath(L""));
    EXPECT_EQ(found, wanted) << Listed(found);
    EXPECT_EQ(ReadWide(WidePath(L"in\\x.bin")), "decoy in a folder");
    EXPECT_EQ(ReadWide(WidePath(L"inTx.bin")), "decoy look-alike");
    DeleteFileW(WidePath(input).c_str());
    DeleteFileW(WidePath(output).c_str());
  }
}

// An old output whose folder and name hold all four characters is the
// file asked about and the one replaced, by a temporary file beside it
// that is gone afterwards.
TEST_F(WindowsWideRun, AnOldOutputUnderSuchANameIsAskedAboutAndReplaced) {
  const std::wstring folder = L"d" + kAllFour;
  const std::wstring input = L"i" + kAllFour + L".bin";
  const std::wstring output = folder + L"\\o" + kAllFour + L".c";
  ASSERT_TRUE(CreateDirectoryW(WidePath(folder).c_str(), nullptr));
  WriteWide(WidePath(input), "new bytes");
  WriteWide(WidePath(output), "old");
  OpenScreen(25, 80);
  QueueKey('y', 'Y');
  EXPECT_EQ(RunWide(L"tarquil " + input + L" " + output + L" LOGO /C"), 0);
  ExpectBanner(*expected);
  ExpectOverwritePrompt(*expected, "d????\\o????.c", true);
  ExpectGeneration(*expected, "i????.bin", "d????\\o????.c", false, true);
  ExpectScreen();
  EXPECT_EQ(ReadCFunction(ReadWide(WidePath(output))).bytes, "new bytes");
  const std::set<std::wstring> found = Entries(WidePath(L""));
  EXPECT_EQ(found, (std::set<std::wstring>{input, folder + L"\\", output})) << Listed(found);
  EXPECT_EQ(GetFileAttributesW(WidePath(output).c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
}

// An input that does not exist under its exact name is not found, though
// a look-alike name would find a file: the search takes "?" only where it
// was typed.
TEST_F(WindowsWideRun, AnInputIsLookedForUnderItsExactName) {
  ASSERT_TRUE(CreateDirectoryW(WidePath(L"in").c_str(), nullptr));
  WriteWide(WidePath(L"in\\x.bin"), "decoy");
  WriteWide(WidePath(L"inTx.bin"), "decoy");
  const std::wstring inputs[] = {
      L"in\uFF3Cx.bin",
      L"in\u0398x.bin",
      L"in\u4E2Dx.bin",
      L"in" + kLoneHalf + L"x.bin",  // a half of no pair: no file here has it
  };
  for (const std::wstring& input : inputs) {
    SCOPED_TRACE(Listed({input}));
    OpenScreen(25, 80);
    EXPECT_EQ(RunWide(L"tarquil " + input + L" out.c LOGO /C"), 1);
    ExpectBanner(*expected);
    ExpectNotFound(*expected, "in?x.bin");
    ExpectScreen();
  }
  const std::set<std::wstring> found = Entries(WidePath(L""));
  EXPECT_EQ(found, (std::set<std::wstring>{L"in\\", L"in\\x.bin", L"inTx.bin"})) << Listed(found);
}

// FunctionName goes into the output in the code page's bytes; one with a
// character the code page lacks is refused with 64 before any file is
// touched: no question about an old output, no output made.
TEST_F(WindowsWideRun, AFunctionNameTheCodePageCannotCarryIsRefused) {
  WriteWide(WidePath(L"in.bin"), "AB");
  WriteWide(WidePath(L"old.c"), "old");
  struct Case {
    std::wstring name;
    const wchar_t* output;
    const wchar_t* form;
  };
  const Case cases[] = {
      {L"L\uFF3C", L"new.c", L"/C"},
      {L"L\uFF02", L"new.c", L"/C"},
      {L"L\u0398GO", L"new.asm", L"/ASM"},  // the ANSI copy would make it LTGO
      {L"\u4E2D", L"new.c", L"/C"},
      {L"L" + kLoneHalf, L"new.c", L"/C"},
      {L"\u0398", L"old.c", L"/C"},        // an old output: no question
      {L"\u0398", L"new.obj", L"/OBJ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Listed({c.name + L" " + c.output + L" " + c.form}));
    OpenScreen(25, 80);
    EXPECT_EQ(RunWide(L"tarquil in.bin " + std::wstring(c.output) + L" " + c.name + L" " + c.form), 64);
    ExpectBanner(*expected);
    ExpectFunctionNameRefused(*expected);
    ExpectScreen();
    const std::set<std::wstring> found = Entries(WidePath(L""));
    EXPECT_EQ(found, (std::set<std::wstring>{L"in.bin", L"old.c"})) << Listed(found);
    EXPECT_EQ(ReadWide(WidePath(L"old.c")), "old");
  }
}

TEST_F(WindowsWideRun, AFunctionNameOfTheCodePageIsWrittenInItsBytes) {
  WriteWide(WidePath(L"in.bin"), "AB");
  OpenScreen(25, 80);
  EXPECT_EQ(RunWide(L"tarquil in.bin out.c caf\u00E9\u00C0 /C"), 0);
  ExpectBanner(*expected);
  ExpectGeneration(*expected, "in.bin", "out.c", false, true);
  ExpectScreen();
  const std::string source = ReadWide(WidePath(L"out.c"));
  EXPECT_NE(source.find("char *caf\xE9\xC0(){\r\n"), std::string::npos) << source;
}

// An object is named after OutputFile in the code page's bytes, as its
// FunctionName is: the module's name and its code segment's, with "?" for
// a character the code page lacks, never the UTF-8 bytes of the word.
TEST_F(WindowsWideRun, AnObjectIsNamedAfterOutputFileInTheCodePagesBytes) {
  WriteWide(WidePath(L"in.bin"), "AB");
  OpenScreen(25, 80);
  EXPECT_EQ(RunWide(L"tarquil in.bin caf\u00E9\u4E2D.obj LOGO /OBJ"), 0);
  const std::string object = ReadWide(WidePath(L"caf\u00E9\u4E2D.obj"));
  ASSERT_GT(object.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(object[0]), 0x80) << "THEADR first";
  EXPECT_EQ(object.substr(3, 1 + static_cast<unsigned char>(object[3])), "\x09" "caf\xE9?.obj");
  EXPECT_NE(object.find("\x0A" "CAF\xE9?_TEXT"s), std::string::npos);
}

}  // namespace
