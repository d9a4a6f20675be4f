/*
 * Drives a program through a real Windows console and checks what it left on the screen.
 * OpenScreen fills a model screen and copies it cell by cell into a new console buffer, so both
 * begin alike; the test then feeds the model what it expects, and ExpectScreen compares the two.
 * OpenScreen must come before PlaceCursor, WaitForText and ExpectScreen, which use the model it
 * creates. Start leaves the process handle in process_, and Finish takes it out again; Run and
 * RunWide do both in one call.
 */
#include "tests/front/console_run_win32.h"

#include <windows.h>

#include <vector>

#include "console/cp437.h"

const char ConsoleRun::kShellLines[] =
    "C:\\>dir /b\r\n"
    "in.bin\r\n"
    "notes.txt\r\n"
    "C:\\>make logo\r\n";

const char* TarquilPath() { return TARQUIL_PATH; }

namespace {

// Opens a console device by name, which reaches the console itself even when the test's standard
// handles are redirected. OPEN_EXISTING is what CreateFile requires for these names.
HANDLE OpenConsoleFile(const char* name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

}  // namespace

ConsoleRun::ConsoleRun() {
  // The code pages belong to the console, not to the process, so the program started later finds
  // them as set here. Each case sets 437 again, whatever an earlier one chose.
  SetConsoleOutputCP(437);
  SetConsoleCP(437);
  // The test's console must be there: a run without one would pass most
  // checks for the wrong reason.
  firstScreen_ = OpenConsoleFile("CONOUT$");
  input_ = OpenConsoleFile("CONIN$");
  if (firstScreen_ == INVALID_HANDLE_VALUE || input_ == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "the test has no console";
    firstScreen_ = input_ = nullptr;
    return;
  }
  // Mode 0 before any key is queued: with input processing on, a queued
  // Ctrl-C would be taken as an interrupt.
  SetConsoleMode(input_, 0);
  // Drops keys and other events left in the console's queue, which the program would otherwise
  // read before the case's own.
  FlushConsoleInputBuffer(input_);
}

ConsoleRun::~ConsoleRun() {
  // Still set only when a case called Start and never reached Finish, for instance after a failed
  // assertion. The program is ended before the screens it may still draw on are put away.
  if (process_ != nullptr) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
  }
  if (firstScreen_ != nullptr) {
    // The first screen is shown again before the case's own buffer is closed, so the console goes
    // back to the buffer it had before the case.
    SetConsoleActiveScreenBuffer(firstScreen_);
    CloseHandle(firstScreen_);
  }
  if (screen_ != nullptr) CloseHandle(screen_);
  if (input_ != nullptr) {
    // Keys the program left unread would otherwise stay queued for whoever reads this console
    // next.
    FlushConsoleInputBuffer(input_);
    CloseHandle(input_);
  }
}

void ConsoleRun::OpenScreen(int rows, int columns, const std::string& text, std::uint8_t attribute) {
  if (screen_ != nullptr) CloseHandle(screen_);
  screen_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      CONSOLE_TEXTMODE_BUFFER, nullptr);
  ASSERT_NE(screen_, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetConsoleActiveScreenBuffer(screen_));
  // The window first shrinks to one cell so that the buffer may take any
  // size, then covers the whole buffer.
  const SMALL_RECT oneCell = {0, 0, 0, 0};
  ASSERT_TRUE(SetConsoleWindowInfo(screen_, TRUE, &oneCell));
  ASSERT_TRUE(SetConsoleScreenBufferSize(screen_, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}));
  // Window edges are inclusive, hence the minus one: 25 rows of 80 columns give right 79 and
  // bottom 24.
  const SMALL_RECT whole = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  ASSERT_TRUE(SetConsoleWindowInfo(screen_, TRUE, &whole));
  ASSERT_TRUE(SetConsoleTextAttribute(screen_, attribute));
  attribute_ = attribute;

  // The model lays the text out, wrapping and line ends included, and the console receives the
  // finished cells. The starting screen therefore does not depend on how the console itself would
  // print the text.
  expected = std::make_unique<ExpectedScreen>(rows, columns, attribute);
  expected->Feed(text);
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows * columns));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Cells lie row after row: in 80 columns, row 2, column 5 is cell 165.
      CHAR_INFO& cell = cells[static_cast<std::size_t>(row * columns + column)];
      // Written as Unicode, so the glyph does not depend on the output code page in force.
      cell.Char.UnicodeChar = static_cast<WCHAR>(Cp437Utf16(expected->At(row, column).byte));
      cell.Attributes = expected->At(row, column).attribute;
    }
  }
  // A copy, because the call writes the rectangle it really filled back into its argument.
  SMALL_RECT region = whole;
  ASSERT_TRUE(WriteConsoleOutputW(screen_, cells.data(), COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                                  COORD{0, 0}, &region));
  // Writing cells directly leaves the console's cursor where it was, so it is moved here to where
  // the text ended.
  PlaceCursor(expected->cursorColumn(), expected->cursorRow());
}

void ConsoleRun::PlaceCursor(int column, int row) {
  ASSERT_TRUE(SetConsoleCursorPosition(screen_, COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)}));
  // The model's call counts from 1 and the console from 0: column 0, row 4 is passed on as 1, 5.
  expected->PlaceCursor(column + 1, row + 1);
}

void ConsoleRun::QueueKey(char character, std::uint16_t virtualKey, std::uint32_t controlKeys) {
  INPUT_RECORD records[2] = {};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    // The first record is the press, the second the release of the same key.
    key.bKeyDown = i == 0;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = virtualKey;
    key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    key.uChar.AsciiChar = character;
    key.dwControlKeyState = controlKeys;
  }
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputA(input_, records, 2, &written));
  ASSERT_EQ(written, 2u);
}

namespace {

// Starts a process with start, a call that is true when it did. Under load
// Wine now and then refuses a start with ERROR_INTERNAL_ERROR before the
// program runs at all: such a start is tried again, twice at most. Any
// other refusal, and whatever the program does once started, is the test's.
template <typename Start>
bool StartedAtLast(Start start) {
  for (int attempt = 1;; ++attempt) {
    if (start()) return true;
    if (attempt == 3 || GetLastError() != ERROR_INTERNAL_ERROR) return false;
    Sleep(200);
  }
}

}  // namespace

int ConsoleRun::Run(const std::string& commandLine, bool console, const std::string& program) {
  return Start(commandLine, console, program) ? Finish() : -1;
}

bool ConsoleRun::Start(const std::string& commandLine, bool console, const std::string& program) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // The line is copied inside the call, so a second attempt starts from the unchanged text and not
  // from what the first may have left.
  const bool started = StartedAtLast([&] {
    std::string line = commandLine;  // CreateProcessA may write into it
    // With flags 0 the program shares the test's console; DETACHED_PROCESS starts it with none.
    return CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, console ? 0 : DETACHED_PROCESS,
                          nullptr, dir_.path().c_str(), &startup, &process) != 0;
  });
  if (!started) {
    ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
    return false;
  }
  CloseHandle(process.hThread);
  process_ = process.hProcess;
  return true;
}

namespace {

// An ANSI text of the test's own (a path) in wide characters.
std::wstring Widen(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  // Length -1 makes the count include the closing NUL: "ab" gives 3, and the resize below keeps 2.
  // A failed conversion gives 0 and so an empty string.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
  return wide;
}

}  // namespace

int ConsoleRun::RunWide(const std::wstring& commandLine, const std::wstring& program) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const std::wstring path = program.empty() ? Widen(TarquilPath()) : program;
  const std::wstring folder = Widen(dir_.path());
  const bool started = StartedAtLast([&] {
    std::wstring line = commandLine;  // CreateProcessW may write into it
    return CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &process) != 0;
  });
  if (!started) {
    ADD_FAILURE() << "cannot start a program by CreateProcessW: error " << GetLastError();
    return -1;
  }
  CloseHandle(process.hThread);
  process_ = process.hProcess;
  return Finish();
}

bool ConsoleRun::WaitForText(const std::string& text) {
  const int rows = expected->rows();
  const int columns = expected->columns();
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows * columns));
  for (int attempt = 0; attempt < 1000; ++attempt) {
    SMALL_RECT region = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    if (ReadConsoleOutputA(screen_, cells.data(), COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                           COORD{0, 0}, &region)) {
      // The rows are joined without breaks, so text that runs over a row's end is found too. A
      // read that fails is simply tried again on the next turn.
      std::string shown;
      for (const CHAR_INFO& cell : cells) shown += cell.Char.AsciiChar;
      if (shown.find(text) != std::string::npos) return true;
    }
    Sleep(10);
  }
  return false;
}

int ConsoleRun::Finish() {
  if (process_ == nullptr) return -1;
  const HANDLE process = process_;
  // Cleared first, so that the destructor does not end or close the same handle a second time.
  process_ = nullptr;
  DWORD status = static_cast<DWORD>(-1);
  // After 20 seconds the program is ended by force and status keeps its -1. The second wait makes
  // sure it is gone before the screen or its files are looked at.
  if (WaitForSingleObject(process, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
  } else if (!GetExitCodeProcess(process, &status)) {
    status = static_cast<DWORD>(-1);
  }
  CloseHandle(process);
  return static_cast<int>(status);
}

void ConsoleRun::UseCodePage(unsigned codePage) {
  ASSERT_TRUE(SetConsoleOutputCP(codePage)) << "code page " << codePage;
  codePage_ = codePage;
}

// Reads the buffer twice, since one call yields bytes in the output code page and the other
// Unicode glyphs. Differences are gathered for the whole screen, so one failure shows each row
// that is wrong.
void ConsoleRun::ExpectScreen() {
  const int rows = expected->rows();
  const int columns = expected->columns();
  const COORD size{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows * columns));
  std::vector<CHAR_INFO> glyphs(cells.size());
  SMALL_RECT region = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  ASSERT_TRUE(ReadConsoleOutputA(screen_, cells.data(), size, COORD{0, 0}, &region));
  ASSERT_TRUE(ReadConsoleOutputW(screen_, glyphs.data(), size, COORD{0, 0}, &region));
  std::string differences;
  for (int row = 0; row < rows; ++row) {
    std::string seen;
    std::string wanted;
    bool same = true;
    for (int column = 0; column < columns; ++column) {
      const std::size_t at = static_cast<std::size_t>(row * columns + column);
      const CHAR_INFO& cell = cells[at];
      const ExpectedScreen::Cell want = expected->At(row, column);
      const auto byte = static_cast<std::uint8_t>(cell.Char.AsciiChar);
      const bool glyph = static_cast<char16_t>(glyphs[at].Char.UnicodeChar) == Cp437Utf16(want.byte);
      // Only the low eight attribute bits, the colours, are compared; the console may keep other
      // flags above them. Under another code page the byte for the same glyph can differ, so there
      // the glyph alone decides.
      same = same && glyph && (codePage_ != 437 || byte == want.byte) && (cell.Attributes & 0xFF) == want.attribute;
      seen += !glyph ? '?' : byte >= 32 && byte < 127 ? static_cast<char>(byte) : '.';
      wanted += want.byte >= 32 && want.byte < 127 ? static_cast<char>(want.byte) : '.';
      // A wrong attribute is shown after its cell on both sides: an A in 112 where 7 was wanted
      // reads A{112} against A{7}.
      if ((cell.Attributes & 0xFF) != want.attribute) {
        seen += "{" + std::to_string(cell.Attributes & 0xFF) + "}";
        wanted += "{" + std::to_string(want.attribute) + "}";
      }
    }
    if (!same) differences += "row " + std::to_string(row) + "\n  seen   " + seen + "\n  wanted " + wanted + "\n";
  }
  EXPECT_EQ(differences, "");
  CONSOLE_SCREEN_BUFFER_INFO info;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(screen_, &info));
  EXPECT_EQ(info.dwCursorPosition.X, expected->cursorColumn());
  EXPECT_EQ(info.dwCursorPosition.Y, expected->cursorRow());
  EXPECT_EQ(info.wAttributes, attribute_);  // the console's own attribute is never changed
  EXPECT_EQ(GetConsoleOutputCP(), codePage_);  // nor its code page
}

std::string ConsoleRun::Path(const std::string& name) const { return dir_.path() + "\\" + name; }

// Only the folder is converted from the ANSI code page; the name is used as given, so it may hold
// characters that code page lacks.
std::wstring ConsoleRun::WidePath(const std::wstring& name) const { return Widen(dir_.path()) + L"\\" + name; }

void ConsoleRun::Write(const std::string& name, const std::string& bytes) const { WriteFile(Path(name), bytes); }

std::string ConsoleRun::Read(const std::string& name) const { return ReadFile(Path(name)); }

// True for a directory as well as for a file.
bool ConsoleRun::Exists(const std::string& name) const {
  return GetFileAttributesA(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A name that does not exist gives INVALID_FILE_ATTRIBUTES, all 32 bits set, so a test of single
// bits would find each of them on.
std::uint32_t ConsoleRun::Attributes(const std::string& name) const { return GetFileAttributesA(Path(name).c_str()); }

void ConsoleRun::SetAttributes(const std::string& name, std::uint32_t attributes) const {
  if (!SetFileAttributesA(Path(name).c_str(), attributes)) ADD_FAILURE() << "cannot set attributes of " << name;
}
