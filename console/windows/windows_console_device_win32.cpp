#include "console/windows/windows_console_device.h"

#include <windows.h>

#include <atomic>

#include "console/cp437.h"
#include "console/windows/windows_key_record.h"

namespace {

// What GiveBackConsoleModes reads, from a control handler's thread too:
// the open console's handles and the modes to put back (the input mode is
// also what a key wait gives back). One console per process, so they live
// here.
std::atomic<HANDLE> g_input{nullptr};
std::atomic<HANDLE> g_output{nullptr};
std::atomic<DWORD> g_inputMode{0};
std::atomic<DWORD> g_outputMode{0};

HANDLE OpenDevice(const char* name) {
  HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

SHORT Short(int value) { return static_cast<SHORT>(value); }

// The buffer row of the screen's row 0: the whole buffer when it fits the
// layer's geometry; otherwise a band that holds the cursor, from the
// visible window's top row when the cursor lies in the 255 rows from there,
// else (the view scrolled back, or the cursor above the window) from the
// cursor's own row.
int BandTopOf(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  if (info.dwSize.X <= kLargestScreenSide && info.dwSize.Y <= kLargestScreenSide) return 0;
  const int windowTop = info.srWindow.Top;
  const int cursorRow = info.dwCursorPosition.Y;
  if (cursorRow >= windowTop && cursorRow - windowTop < kLargestScreenSide) return windowTop;
  return cursorRow;
}

// The cell's code page 437 glyph as Unicode, so that it shows the same
// whatever code page the console is in.
CHAR_INFO CharInfoOf(Cell cell) {
  CHAR_INFO info{};
  info.Char.UnicodeChar = static_cast<WCHAR>(Cp437Utf16(cell.byte));
  info.Attributes = cell.attribute;
  return info;
}

}  // namespace

WindowsConsoleDevice::~WindowsConsoleDevice() { Close(); }

bool WindowsConsoleDevice::Open() {
  Close();
  input_ = OpenDevice("CONIN$");
  output_ = OpenDevice("CONOUT$");
  if (input_ == nullptr || output_ == nullptr) {
    Close();
    return false;
  }
  // The modes to give back, where the console tells them.
  DWORD mode = 0;
  if (GetConsoleMode(input_, &mode)) {
    g_inputMode = mode;
    g_input = input_;
  }
  if (GetConsoleMode(output_, &mode)) {
    g_outputMode = mode;
    g_output = output_;
  }
  return true;
}

bool WindowsConsoleDevice::ReadScreenState(ScreenState& state) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (output_ == nullptr || !GetConsoleScreenBufferInfo(output_, &info)) return false;
  bandTop_ = BandTopOf(info);
  const int bandHeight = info.dwSize.Y - bandTop_;
  const COORD largest = GetLargestConsoleWindowSize(output_);
  state.width = CappedSide(info.dwSize.X);
  state.height = CappedSide(bandHeight);
  state.cursorColumn = info.dwCursorPosition.X;
  state.cursorRow = info.dwCursorPosition.Y - bandTop_;
  state.attribute = static_cast<TextAttribute>(info.wAttributes & 0xFF);
  state.largestHeight = largest.Y;
  return true;
}

bool WindowsConsoleDevice::ReadCursor(int& column, int& row) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (output_ == nullptr || !GetConsoleScreenBufferInfo(output_, &info)) return false;
  column = info.dwCursorPosition.X;
  row = info.dwCursorPosition.Y - bandTop_;
  return true;
}

void WindowsConsoleDevice::WriteCells(int column, int row, const Cell* cells, int count) {
  count = CappedSide(count);
  if (output_ == nullptr || count == 0) return;
  CHAR_INFO run[kLargestScreenSide];
  for (int i = 0; i < count; ++i) run[i] = CharInfoOf(cells[i]);
  const SHORT y = Short(row + bandTop_);
  SMALL_RECT region{Short(column), y, Short(column + count - 1), y};
  WriteConsoleOutputW(output_, run, COORD{Short(count), 1}, COORD{0, 0}, &region);
}

// The rows top+1..bottom move to the top row, clipped to the rectangle, and
// the freed bottom row takes the fill. (Moving the whole rectangle to one
// row above its top is refused when the top is the buffer's row 0.)
void WindowsConsoleDevice::ScrollUp(int left, int top, int right, int bottom, Cell fill) {
  if (output_ == nullptr) return;
  const int first = top == 0 ? 0 : top + bandTop_;  // the history moves with the whole band
  const int last = bottom + bandTop_;
  if (first == last) {  // a single row: nothing moves, the row is blanked
    Cell row[kLargestScreenSide];
    const int count = CappedSide(right - left + 1);
    for (int i = 0; i < count; ++i) row[i] = fill;
    WriteCells(left, bottom, row, count);
    return;
  }
  const SMALL_RECT moved{Short(left), Short(first + 1), Short(right), Short(last)};
  const SMALL_RECT clip{Short(left), Short(first), Short(right), Short(last)};
  const CHAR_INFO blank = CharInfoOf(fill);
  ScrollConsoleScreenBufferW(output_, &moved, &clip, COORD{Short(left), Short(first)}, &blank);
}

void WindowsConsoleDevice::SetCursor(int column, int row) {
  if (output_ == nullptr) return;
  SetConsoleCursorPosition(output_, COORD{Short(column), Short(row + bandTop_)});
}

bool WindowsConsoleDevice::EnterRawInput() {
  DWORD mode = 0;
  if (input_ == nullptr || !GetConsoleMode(input_, &mode)) return false;
  g_inputMode = mode;
  return SetConsoleMode(input_, 0) != 0;
}

bool WindowsConsoleDevice::LeaveRawInput() { return input_ != nullptr && SetConsoleMode(input_, g_inputMode) != 0; }

bool WindowsConsoleDevice::TakeInputEvent(InputEvent& event) {
  if (input_ == nullptr) return false;
  INPUT_RECORD record;
  DWORD taken = 0;
  do {
    if (!ReadConsoleInputA(input_, &record, 1, &taken)) return false;
  } while (taken == 0);
  KeyRecordFields fields{record.EventType, false, 0, 0, 0};
  if (record.EventType == KEY_EVENT) {
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    fields = KeyRecordFields{record.EventType, key.bKeyDown != 0, key.wVirtualKeyCode, key.uChar.AsciiChar,
                             key.dwControlKeyState};
  }
  event = InputEventOf(fields);
  return true;
}

void WindowsConsoleDevice::Tone(int frequency, int milliseconds) {
  Beep(static_cast<DWORD>(frequency), static_cast<DWORD>(milliseconds));
}

void WindowsConsoleDevice::Close() {
  g_input = nullptr;
  g_output = nullptr;
  if (input_ != nullptr) CloseHandle(input_);
  if (output_ != nullptr) CloseHandle(output_);
  input_ = nullptr;
  output_ = nullptr;
}

void GiveBackConsoleModes() {
  const HANDLE input = g_input;
  const HANDLE output = g_output;
  if (input != nullptr) SetConsoleMode(input, g_inputMode);
  if (output != nullptr) SetConsoleMode(output, g_outputMode);
}
