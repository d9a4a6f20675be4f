#include "console/terminal/terminal_device.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "console/terminal/terminal_mode_posix.h"

namespace {

constexpr TextAttribute kNormalAttribute = TerminalEncoding::kNormalAttribute;
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;

const char kCursorQuery[] = "\x1b[6n";

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

TerminalDevice::~TerminalDevice() { Close(); }

void TerminalDevice::Attach(int fd) {
  Close();
  fd_ = fd;
  KeepModeOf(fd);
  input_ = TerminalInput();
  ContinuedSinceAsked();  // a continue before this terminal drew nothing on it
  int columns = kDefaultColumns;
  int rows = kDefaultRows;
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
  int column = 0;
  int row = rows - 1;
  QueryCursor(column, row);
  painter_.Start(columns, rows, row);
  cursorColumn_ = std::clamp(column, 0, painter_.width() - 1);
  cursorRow_ = painter_.ScreenRow(row);
}

// Asks the terminal for its cursor (0-based) in raw mode, so the answer is
// neither echoed nor held for a line end, and waits a bounded time for it;
// without an answer column and row stay as they are.
void TerminalDevice::QueryCursor(int& column, int& row) {
  // Run in the background, the tool would be stopped for changing the
  // terminal's mode: the fallback stands.
  if (tcgetpgrp(fd_) != getpgrp()) return;
  if (!OpenRawWait()) return;
  // Keys typed before start-up stay where they are, for the tool's question
  // or for the shell afterwards: reading on to the answer would take them.
  // In raw mode a line not yet ended counts as waiting too.
  pollfd waiting{fd_, POLLIN, 0};
  if (poll(&waiting, 1, 0) > 0) {
    CloseRawWait();
    return;
  }
  if (!Send(kCursorQuery, sizeof kCursorQuery - 1)) painter_.Forget();
  const auto start = std::chrono::steady_clock::now();
  int reportedRow = 0;
  int reportedColumn = 0;
  bool answered = false;
  for (;;) {
    answered = input_.TakeCursorReport(reportedRow, reportedColumn);
    const long long left = kCursorQueryMilliseconds - MillisecondsSince(start);
    if (answered || left <= 0 || input_.Room() == 0) break;
    if (ReadInput(static_cast<int>(left)) == ReadResult::kEnd) break;
  }
  CloseRawWait();
  if (answered) {
    column = reportedColumn - 1;
    row = std::clamp(reportedRow - 1, 0, row);
  }
}

bool TerminalDevice::ReadScreenState(ScreenState& state) {
  if (fd_ < 0) return false;
  state = ScreenState{painter_.width(), painter_.height(), cursorColumn_, cursorRow_, kNormalAttribute,
                      painter_.height()};
  return true;
}

bool TerminalDevice::ReadCursor(int& column, int& row) {
  if (fd_ < 0) return false;
  column = cursorColumn_;
  row = cursorRow_;
  return true;
}

// Cells, scrolls and tones wait in the painter's output for the cursor
// move that ends every piece the layer writes, and go out with it.
void TerminalDevice::WriteCells(int column, int row, const Cell* cells, int count) {
  if (fd_ < 0) return;
  MakeRoom();
  painter_.PaintCells(column, row, cells, count);
}

void TerminalDevice::ScrollUp(int left, int top, int right, int bottom, Cell fill) {
  if (fd_ < 0) return;
  MakeRoom();
  painter_.PaintScroll(left, top, right, bottom, fill);
}

void TerminalDevice::SetCursor(int column, int row) {
  if (fd_ < 0) return;
  if (column >= 0 && column < painter_.width() && row >= 0 && row < painter_.height()) {
    NoticeContinue();
    cursorColumn_ = column;
    cursorRow_ = row;
    painter_.PaintCursor(column, row);
  }
  SendSettled();
}

bool TerminalDevice::EnterRawInput() {
  if (fd_ < 0) return false;
  SendSettled();
  return AwaitForeground() && OpenRawWait();
}

bool TerminalDevice::LeaveRawInput() {
  if (fd_ < 0 || !RawWaitOpen()) return false;
  const bool restored = CloseRawWait();
  painter_.Forget();  // a key was typed, and the terminal may have shown it
  return restored;
}

bool TerminalDevice::TakeInputEvent(InputEvent& event) {
  if (fd_ < 0) return false;
  bool settled = false;
  for (;;) {
    const TerminalInput::Status status = input_.Next(event, settled);
    if (status == TerminalInput::Status::kEvent) return true;
    const int wait = status == TerminalInput::Status::kIncomplete ? kSequenceMilliseconds : -1;
    const ReadResult result = ReadInput(wait);
    if (result == ReadResult::kEnd) return false;
    settled = result == ReadResult::kTimeout;
  }
}

// Waits up to milliseconds (-1: no limit) for input and reads one byte of
// it: a key's bytes are taken only as far as the key goes, so what was typed
// after it stays in the terminal. A signal handled meanwhile (a stop and its
// continue among them) only resumes the wait. kEnd: the terminal has gone.
TerminalDevice::ReadResult TerminalDevice::ReadInput(int milliseconds) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    int wait = -1;
    if (milliseconds >= 0) {
      const long long left = milliseconds - MillisecondsSince(start);
      if (left <= 0) return ReadResult::kTimeout;
      wait = static_cast<int>(left);
    }
    pollfd poller{fd_, POLLIN, 0};
    const int ready = poll(&poller, 1, wait);
    if (ready < 0 && errno != EINTR) return ReadResult::kEnd;
    if (ready <= 0) continue;
    std::uint8_t byte = 0;
    const ssize_t got = read(fd_, &byte, 1);
    if (got > 0) {
      input_.Append(&byte, 1);
      return ReadResult::kBytes;
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) return ReadResult::kEnd;
  }
}

void TerminalDevice::Tone(int, int) {
  if (fd_ < 0) return;
  MakeRoom();
  painter_.PaintTone();
}

void TerminalDevice::Close() {
  if (fd_ < 0) return;
  SendSettled();
  if (RawWaitOpen()) LeaveRawInput();
  KeepModeOf(-1);
  close(fd_);
  fd_ = -1;
}

void TerminalDevice::MakeRoom() {
  NoticeContinue();
  if (painter_.Crowded()) SendPainted();
}

void TerminalDevice::SendSettled() {
  painter_.Settle();
  SendPainted();
}

void TerminalDevice::SendPainted() {
  const TerminalEncoding& out = painter_.output();
  painter_.Sent(out.length() == 0 || Send(out.bytes(), out.length()));
}

// One write for the whole output. No signal is held off: one that ends the
// process while the terminal is slow to take output ends it at once, and
// the handler's reset closes what a cut write left open.
bool TerminalDevice::Send(const char* bytes, std::size_t count) {
  std::size_t sent = 0;
  while (sent < count) {
    const ssize_t n = write(fd_, bytes + sent, count - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      return false;  // a failed screen write is not reported
    }
  }
  return true;
}

void TerminalDevice::NoticeContinue() {
  if (ContinuedSinceAsked()) painter_.Forget();
}
