#include "console/terminal_device.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>

#include "console/cp437.h"

namespace {

constexpr TextAttribute kNormalAttribute = TerminalEncoding::kNormalAttribute;
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;
constexpr int kLargestSide = 255;
// How often a wait for a key looks for a signal that should end it.
constexpr int kSignalCheckMilliseconds = 100;

const char kCursorQuery[] = "\x1b[6n";

sigset_t TerminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGQUIT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTSTP);
  return set;
}

// Holds the terminating signals off for its lifetime; one that arrives
// meanwhile is delivered when it ends.
class SignalHold {
 public:
  SignalHold() {
    const sigset_t set = TerminatingSignals();
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

// One key at a time, unprocessed: no line editing, echo, signal keys, flow
// control or input translation. Output processing stays as the user has it.
termios RawModeOf(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                         INPCK | PARMRK);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

// Held off in the raw-input section, these end a wait for a key.
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// A signal held off by the device only (not by the user's own mask) that
// has arrived.
bool Awaits(const sigset_t& pending, const sigset_t& userMask, int signal) {
  return sigismember(&pending, signal) == 1 && sigismember(&userMask, signal) != 1;
}

int CappedSide(int side) { return side > kLargestSide ? kLargestSide : side; }

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// How often the process was continued after a stop: the user's shell may
// have drawn on the screen while it was stopped.
volatile sig_atomic_t g_continues = 0;

void CountContinue(int) { g_continues = g_continues + 1; }

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

TerminalDevice::~TerminalDevice() { Close(); }

void TerminalDevice::Attach(int fd) {
  Close();
  fd_ = fd;
  input_ = TerminalInput();
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    terminalColumns_ = size.ws_col;
    terminalRows_ = size.ws_row;
  } else {
    terminalColumns_ = kDefaultColumns;
    terminalRows_ = kDefaultRows;
  }
  width_ = CappedSide(terminalColumns_);
  height_ = CappedSide(terminalRows_);
  struct sigaction count {};
  count.sa_handler = CountContinue;
  count.sa_flags = SA_RESTART;
  sigemptyset(&count.sa_mask);
  continueCounted_ = sigaction(SIGCONT, &count, &userContinueAction_) == 0;
  continuesSeen_ = g_continues;
  ForgetTerminal();
  QueryCursor();
}

// Asks the terminal for its cursor in raw mode, so the answer is neither
// echoed nor held for a line end, and waits a bounded time for it.
void TerminalDevice::QueryCursor() {
  cursorColumn_ = 0;
  cursorRow_ = height_ - 1;
  // Run in the background, the tool would be stopped for changing the
  // terminal's mode: the fallback stands.
  if (tcgetpgrp(fd_) != getpgrp()) return;
  SignalHold hold;
  termios user{};
  if (tcgetattr(fd_, &user) != 0) return;
  const termios raw = RawModeOf(user);
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) return;
  // Keys typed before start-up stay where they are, for the tool's question
  // or for the shell afterwards: reading on to the answer would take them.
  // In raw mode a line not yet ended counts as waiting too.
  pollfd waiting{fd_, POLLIN, 0};
  if (poll(&waiting, 1, 0) > 0) {
    tcsetattr(fd_, TCSANOW, &user);
    return;
  }
  out_.Clear();
  out_.Put(kCursorQuery, sizeof kCursorQuery - 1);
  Send();
  const auto start = std::chrono::steady_clock::now();
  int row = 0;
  int column = 0;
  bool answered = false;
  for (;;) {
    answered = input_.TakeCursorReport(row, column);
    const long long left = kCursorQueryMilliseconds - MillisecondsSince(start);
    if (answered || left <= 0 || input_.Room() == 0) break;
    if (ReadInput(static_cast<int>(left)) == ReadResult::kEnd) break;
  }
  tcsetattr(fd_, TCSANOW, &user);
  if (answered) {
    cursorColumn_ = Clamp(column - 1, 0, width_ - 1);
    cursorRow_ = Clamp(row - 1, 0, height_ - 1);
  }
}

bool TerminalDevice::ReadScreenState(ScreenState& state) {
  if (fd_ < 0) return false;
  state = ScreenState{width_, height_, cursorColumn_, cursorRow_, kNormalAttribute, height_};
  return true;
}

bool TerminalDevice::ReadCursor(int& column, int& row) {
  if (fd_ < 0) return false;
  column = cursorColumn_;
  row = cursorRow_;
  return true;
}

void TerminalDevice::WriteCells(int column, int row, const Cell* cells, int count) {
  if (fd_ < 0 || row < 0 || row >= height_) return;
  NoticeContinue();
  // Cells outside the screen are dropped, as the console clips them.
  int first = 0;
  if (column < 0) first = -column;
  int end = count;
  if (column + end > width_) end = width_ - column;
  if (first >= end) return;
  static_assert(kLargestSide <= TerminalEncoding::kMostCells, "a row of cells fits the output buffer");
  static_assert(kLargestSide <= TerminalRowMemory::kMostColumns, "a row of cells fits the row memory");

  out_.Clear();
  const int startColumn = column + first;
  const int endColumn = column + end;
  // The column the cursor stands in, -1 while unknown. Only where a whole
  // write would have gone without a move is the cursor taken as known;
  // anywhere else the first move is absolute.
  int at = terminalCursorKnown_ && terminalCursorColumn_ == startColumn && terminalCursorRow_ == row ? startColumn : -1;
  TextAttribute pen = kNormalAttribute;
  for (int i = first; i < end; ++i) {
    const int x = column + i;
    if (memory_.Shows(x, row, cells[i])) continue;
    if (at < 0) {
      out_.PutCursorMove(x, row);
    } else if (at != x) {
      PassShownCells(at, x, cells + (at - column), pen);
    }
    if (cells[i].attribute != pen) {
      pen = cells[i].attribute;
      out_.PutAttribute(pen);
    }
    out_.PutGlyph(cells[i].byte);
    at = x + 1;
  }
  // The cursor ends where a whole write leaves it, right after the last
  // cell; at the right edge terminals differ (a pending wrap, or not).
  const bool endKnown = at >= 0 && endColumn < terminalColumns_;
  if (endKnown && at != endColumn) PassShownCells(at, endColumn, cells + (at - column), pen);
  if (pen != kNormalAttribute) out_.PutReset();
  memory_.Record(startColumn, row, cells + first, end - first);
  if (at < 0) return;  // the terminal already shows every cell
  Send();
  terminalCursorColumn_ = endColumn;
  terminalCursorRow_ = row;
  terminalCursorKnown_ = endKnown;
}

void TerminalDevice::PassShownCells(int at, int to, const Cell* cells, TextAttribute pen) {
  std::size_t glyphBytes = 0;
  bool samePen = true;
  for (int i = 0; i < to - at; ++i) {
    glyphBytes += Cp437Glyph(cells[i].byte).length;
    samePen = samePen && cells[i].attribute == pen;
  }
  if (samePen && glyphBytes <= TerminalEncoding::CursorForwardLength(to - at)) {
    for (int i = 0; i < to - at; ++i) out_.PutGlyph(cells[i].byte);
  } else {
    out_.PutCursorForward(to - at);
  }
}

void TerminalDevice::ScrollUp(int left, int top, int right, int bottom, Cell fill) {
  if (fd_ < 0) return;
  left = Clamp(left, 0, width_ - 1);
  right = Clamp(right, 0, width_ - 1);
  top = Clamp(top, 0, height_ - 1);
  bottom = Clamp(bottom, 0, height_ - 1);
  if (left > right || top > bottom) return;

  out_.Clear();
  if (top < bottom) {
    // A line feed on the bottom row scrolls on every terminal; rows other
    // than the terminal's whole height get a scroll region for it.
    const bool region = top != 0 || bottom != terminalRows_ - 1;
    if (region) out_.PutScrollRegion(top, bottom);
    out_.PutCursorMove(0, bottom);
    out_.Put("\n", 1);
    if (region) out_.PutWholeScrollRegion();
  }
  // The freed row gets its blanks in the fill's colours, written out: the
  // terminal's own erase colour may be another.
  out_.PutCursorMove(left, bottom);
  if (fill.attribute != kNormalAttribute) out_.PutAttribute(fill.attribute);
  for (int x = left; x <= right; ++x) out_.PutGlyph(fill.byte);
  if (fill.attribute != kNormalAttribute) out_.PutReset();
  Send();
  terminalCursorKnown_ = false;
  memory_.Forget();
}

void TerminalDevice::SetCursor(int column, int row) {
  if (fd_ < 0 || column < 0 || column >= width_ || row < 0 || row >= height_) return;
  NoticeContinue();
  cursorColumn_ = column;
  cursorRow_ = row;
  if (terminalCursorKnown_ && terminalCursorColumn_ == column && terminalCursorRow_ == row) return;
  out_.Clear();
  out_.PutCursorMove(column, row);
  Send();
  terminalCursorKnown_ = true;
  terminalCursorColumn_ = column;
  terminalCursorRow_ = row;
}

bool TerminalDevice::EnterRawInput() {
  if (fd_ < 0 || raw_) return false;
  // Held off until LeaveRawInput has put the user's mode back.
  const sigset_t set = TerminatingSignals();
  sigprocmask(SIG_BLOCK, &set, &userMask_);
  if (tcgetattr(fd_, &userMode_) != 0) {
    sigprocmask(SIG_SETMASK, &userMask_, nullptr);
    return false;
  }
  const termios raw = RawModeOf(userMode_);
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) {
    sigprocmask(SIG_SETMASK, &userMask_, nullptr);
    return false;
  }
  raw_ = true;
  return true;
}

bool TerminalDevice::LeaveRawInput() {
  if (!raw_) return false;
  const bool restored = tcsetattr(fd_, TCSANOW, &userMode_) == 0;
  raw_ = false;
  ForgetTerminal();  // a key was typed, and the terminal may have shown it
  sigprocmask(SIG_SETMASK, &userMask_, nullptr);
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

// Waits up to milliseconds (-1: no limit) for input and reads what came.
// kEnd: the terminal has gone, or a terminating signal is waiting (only
// inside the raw-input section, where they are held off).
TerminalDevice::ReadResult TerminalDevice::ReadInput(int milliseconds) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (raw_) {
      sigset_t pending;
      sigpending(&pending);
      for (int signal : kEndingSignals) {
        if (Awaits(pending, userMask_, signal)) return ReadResult::kEnd;
      }
      if (Awaits(pending, userMask_, SIGTSTP)) StopIfAsked();
      if (!raw_) return ReadResult::kEnd;
    }
    int slice = kSignalCheckMilliseconds;
    if (milliseconds >= 0) {
      const long long left = milliseconds - MillisecondsSince(start);
      if (left <= 0) return ReadResult::kTimeout;
      if (left < slice) slice = static_cast<int>(left);
    }
    pollfd poller{fd_, POLLIN, 0};
    const int ready = poll(&poller, 1, slice);
    if (ready < 0 && errno != EINTR) return ReadResult::kEnd;
    if (ready <= 0) continue;
    std::uint8_t bytes[TerminalInput::kCapacity];
    const ssize_t got = read(fd_, bytes, input_.Room());
    if (got > 0) {
      input_.Append(bytes, static_cast<std::size_t>(got));
      return ReadResult::kBytes;
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) return ReadResult::kEnd;
  }
}

// A stop asked for while waiting for a key: the user's mode goes back while
// the process is stopped, and the wait goes on in raw mode afterwards.
void TerminalDevice::StopIfAsked() {
  tcsetattr(fd_, TCSANOW, &userMode_);
  sigset_t held;
  sigprocmask(SIG_SETMASK, &userMask_, &held);  // the stop happens here
  sigprocmask(SIG_SETMASK, &held, nullptr);
  // The user may have changed the mode meanwhile.
  termios raw{};
  if (tcgetattr(fd_, &userMode_) != 0) {
    raw_ = false;
    return;
  }
  raw = RawModeOf(userMode_);
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) raw_ = false;
}

void TerminalDevice::Tone(int, int) {
  if (fd_ < 0) return;
  out_.Clear();
  out_.Put("\a", 1);
  Send();
}

void TerminalDevice::Close() {
  if (fd_ < 0) return;
  if (raw_) LeaveRawInput();
  if (continueCounted_) sigaction(SIGCONT, &userContinueAction_, nullptr);
  continueCounted_ = false;
  close(fd_);
  fd_ = -1;
}

// One write for the whole call, never cut by a terminating signal.
void TerminalDevice::Send() {
  SignalHold hold;
  std::size_t sent = 0;
  while (sent < out_.length()) {
    const ssize_t n = write(fd_, out_.bytes() + sent, out_.length() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      ForgetTerminal();  // how much the terminal took is unknown
      break;             // a failed screen write is not reported
    }
  }
  out_.Clear();
}

void TerminalDevice::ForgetTerminal() {
  memory_.Forget();
  terminalCursorKnown_ = false;
}

void TerminalDevice::NoticeContinue() {
  if (g_continues == continuesSeen_) return;
  continuesSeen_ = g_continues;
  ForgetTerminal();
}
