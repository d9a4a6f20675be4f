// Key reading on the Win32 console: exact input records are put into the
// console's input queue, and ReadConsoleKey must give the codes of the
// table, with the console's input mode 0 while it waits and as it was
// after every key.
#include <windows.h>

#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/console/windows/windows_key_record_cases.h"
#include "tests/console/windows/windows_test_console.h"

namespace {

// A cooked mode, as a command prompt leaves it.
constexpr DWORD kUserMode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;

INPUT_RECORD InputRecordOf(const KeyRecord& key) {
  INPUT_RECORD record{};
  record.EventType = key.fields.eventType;
  if (key.fields.eventType == KEY_EVENT) {
    record.Event.KeyEvent.bKeyDown = key.fields.keyDown;
    record.Event.KeyEvent.wRepeatCount = key.repeatCount;
    record.Event.KeyEvent.wVirtualKeyCode = key.fields.virtualKey;
    record.Event.KeyEvent.uChar.AsciiChar = key.fields.asciiChar;
    record.Event.KeyEvent.dwControlKeyState = key.fields.controlKeys;
  }
  return record;
}

INPUT_RECORD KeyDown(char character, WORD virtualKey, DWORD controlKeys) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.uChar.AsciiChar = character;
  record.Event.KeyEvent.dwControlKeyState = controlKeys;
  return record;
}

// Watches a key wait from another thread, through a connection of its own
// to the console's input: once the input mode reads 0 (or after 5 s) it
// types a real Ctrl-C. In mode 0 that is a key; with input processing on
// the console takes it as an interrupt instead, and after 2 s more the
// watcher types x so that the wait ends.
struct WaitWatch {
  HANDLE done;  // set when the wait has ended
  DWORD modeSeen = 0xFFFFFFFF;
  bool sawRaw = false;
};

DWORD WINAPI WatchTheWait(void* argument) {
  WaitWatch& watch = *static_cast<WaitWatch*>(argument);
  HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return 1;
  for (int i = 0; i < 500 && !watch.sawRaw; ++i) {
    if (GetConsoleMode(input, &watch.modeSeen)) watch.sawRaw = watch.modeSeen == 0;
    if (!watch.sawRaw) Sleep(10);
  }
  DWORD written = 0;
  const INPUT_RECORD ctrlC = KeyDown('\x03', 'C', LEFT_CTRL_PRESSED);
  WriteConsoleInputA(input, &ctrlC, 1, &written);
  if (WaitForSingleObject(watch.done, 2000) != WAIT_OBJECT_0) {
    const INPUT_RECORD x = KeyDown('x', 'X', 0);
    WriteConsoleInputA(input, &x, 1, &written);
  }
  CloseHandle(input);
  return 0;
}

// An interrupt taken by the console must not end the test process.
BOOL WINAPI IgnoreInterrupts(DWORD) { return TRUE; }

class WindowsKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ExpectConsole();
    input_ = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(input_, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(FlushConsoleInputBuffer(input_));
  }
  void TearDown() override {
    if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
  }

  // Queued in mode 0: in a processing mode the console would take a
  // Ctrl-C record as an interrupt.
  void Queue(const std::vector<KeyRecord>& keys) {
    ASSERT_TRUE(SetConsoleMode(input_, 0));
    std::vector<INPUT_RECORD> records;
    for (const KeyRecord& key : keys) records.push_back(InputRecordOf(key));
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputA(input_, records.data(), static_cast<DWORD>(records.size()), &written));
    ASSERT_EQ(written, records.size());
    ASSERT_TRUE(SetConsoleMode(input_, kUserMode));
  }
  DWORD Mode() const {
    DWORD mode = 0;
    EXPECT_TRUE(GetConsoleMode(input_, &mode));
    return mode;
  }

  HANDLE input_ = INVALID_HANDLE_VALUE;
};

TEST_F(WindowsKeys, EachRecordSequenceGivesItsCodesAndTheModeIsPutBack) {
  StartConsole();
  for (const KeyCase& c : KeyCases()) {
    Queue(c.records);
    for (int code : c.codes) {
      EXPECT_EQ(ReadConsoleKey(), code) << c.what;
      EXPECT_EQ(Mode(), kUserMode) << c.what;
    }
    DWORD left = 0;
    EXPECT_TRUE(GetNumberOfConsoleInputEvents(input_, &left));
    EXPECT_EQ(left, 0u) << c.what << ": records left unread";
    FlushConsoleInputBuffer(input_);
  }
  CloseConsole();
}

// A question waits in mode 0: a real Ctrl-C typed at the prompt is key 3,
// not an interrupt; the user's mode is back afterwards.
TEST_F(WindowsKeys, TheInputModeIsZeroWhileAKeyIsAwaitedSoCtrlCIsAKey) {
  ASSERT_TRUE(SetConsoleMode(input_, kUserMode));
  ASSERT_TRUE(SetConsoleCtrlHandler(IgnoreInterrupts, TRUE));
  StartConsole();
  WaitWatch watch;
  watch.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(watch.done, nullptr);
  HANDLE watcher = CreateThread(nullptr, 0, WatchTheWait, &watch, 0, nullptr);
  ASSERT_NE(watcher, nullptr);
  const int key = ReadConsoleKey();
  SetEvent(watch.done);
  WaitForSingleObject(watcher, INFINITE);
  CloseHandle(watcher);
  CloseHandle(watch.done);
  CloseConsole();
  SetConsoleCtrlHandler(IgnoreInterrupts, FALSE);

  EXPECT_TRUE(watch.sawRaw) << "input mode during the wait: " << watch.modeSeen;
  EXPECT_EQ(key, 3);
  EXPECT_EQ(Mode(), kUserMode);
}

}  // namespace
