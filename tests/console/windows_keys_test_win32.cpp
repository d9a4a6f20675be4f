// Key reading on the Win32 console: exact input records are put into the
// console's input queue, and ReadConsoleKey must give the codes of the
// table, with the console's input mode as it was after every key.
#include <windows.h>

#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/console/key_record_cases.h"
#include "tests/console/windows_test_console.h"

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

}  // namespace
