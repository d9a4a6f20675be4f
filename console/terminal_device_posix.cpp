#include "console/terminal_device.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "console/cp437.h"
#include "files/file_system.h"

namespace {

constexpr TextAttribute kNormalAttribute = TerminalEncoding::kNormalAttribute;
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;
constexpr int kLargestSide = 255;
// How often a wait for a key looks for a stop asked for meanwhile.
constexpr int kSignalCheckMilliseconds = 100;

const char kCursorQuery[] = "\x1b[6n";

// What the signal handler reads, set before the terminal goes raw: the
// terminal (-1: none attached), whether it is raw now, and the user's mode
// to put back. One terminal per process, so they live here.
volatile sig_atomic_t g_terminal = -1;
volatile sig_atomic_t g_raw = 0;
termios g_userMode{};

// Every catchable signal whose default action ends the process. SIGXFSZ is
// left to the run, which ignores it.
constexpr int kEndingSignals[] = {SIGINT,  SIGQUIT, SIGTERM,   SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR,  SIGSYS,  SIGSEGV,
                                  SIGBUS,  SIGFPE,  SIGILL,    SIGABRT};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
// Which of them the device catches: those whose action was the default.
bool g_caught[kEndingSignalCount];

// Ends whatever a cut write left open (CAN cancels an escape sequence) and
// resets the colours, without waiting: a terminal that takes no more output
// has its unsent output dropped so that the reset still goes in. Output
// stopped by the user (Ctrl-S) takes nothing; the reset is lost then.
void ResetColoursAtOnce(int fd) {
  static const char kReset[] = "\x18\x1b[0m";
  const ssize_t length = sizeof kReset - 1;
  const int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) == -1) return;
  if (write(fd, kReset, length) == length) return;
  tcflush(fd, TCOFLUSH);
  if (write(fd, kReset, length) < 0) return;  // nothing more can be done
}

// Puts the terminal back as the user had it, then ends the process by the
// same signal with its default action, so the status (and a core dump) are
// the platform's. Only async-signal-safe calls.
void RestoreTerminalAndEnd(int signal) {
  RemoveUnfinishedOutput();  // an old output is never left with a half-made replacement beside it
  const int fd = g_terminal;
  if (fd >= 0) {
    if (g_raw) tcsetattr(fd, TCSANOW, &g_userMode);
    ResetColoursAtOnce(fd);
  }
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // the process ends here
}

// A signal the user ignores stays ignored, and one that a handler already
// takes (a sanitizer's runtime) keeps it.
void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = RestoreTerminalAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  for (int i = 0; i < kEndingSignalCount; ++i) {
    struct sigaction current {};
    g_caught[i] = sigaction(kEndingSignals[i], nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
                  current.sa_handler == SIG_DFL && sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
}

void ReleaseEndingSignals() {
  for (int i = 0; i < kEndingSignalCount; ++i) {
    if (g_caught[i]) signal(kEndingSignals[i], SIG_DFL);
    g_caught[i] = false;
  }
}

// Sets what the handler puts back, before the terminal goes raw.
void SaveUserMode(const termios& mode) {
  g_userMode = mode;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_raw = 1;
}

void ForgetUserMode() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_raw = 0;
}

sigset_t StopSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  return set;
}

// Holds a stop off for its lifetime, so the process is never stopped with
// the terminal raw; one that arrives meanwhile is delivered when it ends.
class StopHold {
 public:
  StopHold() {
    const sigset_t set = StopSignal();
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~StopHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  StopHold(const StopHold&) = delete;
  StopHold& operator=(const StopHold&) = delete;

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

// Keeps the user's mode for the handler and makes the terminal raw; false,
// with the mode as it was, when either step fails.
bool TakeRawMode(int fd) {
  termios user{};
  if (tcgetattr(fd, &user) != 0) return false;
  SaveUserMode(user);
  const termios raw = RawModeOf(user);
  if (tcsetattr(fd, TCSANOW, &raw) == 0) return true;
  ForgetUserMode();
  return false;
}

// Puts the kept mode back; false when the terminal refused it.
bool GiveBackUserMode(int fd) {
  const bool restored = tcsetattr(fd, TCSANOW, &g_userMode) == 0;
  ForgetUserMode();
  return restored;
}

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
  g_terminal = fd;
  CatchEndingSignals();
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
  int column = 0;
  int row = terminalRows_ - 1;
  QueryCursor(column, row);
  PlaceBand(row);
  cursorColumn_ = Clamp(column, 0, width_ - 1);
  cursorRow_ = row - bandTop_;
}

// Asks the terminal for its cursor (0-based) in raw mode, so the answer is
// neither echoed nor held for a line end, and waits a bounded time for it;
// without an answer column and row stay as they are.
void TerminalDevice::QueryCursor(int& column, int& row) {
  // Run in the background, the tool would be stopped for changing the
  // terminal's mode: the fallback stands.
  if (tcgetpgrp(fd_) != getpgrp()) return;
  StopHold hold;
  if (!TakeRawMode(fd_)) return;
  // Keys typed before start-up stay where they are, for the tool's question
  // or for the shell afterwards: reading on to the answer would take them.
  // In raw mode a line not yet ended counts as waiting too.
  pollfd waiting{fd_, POLLIN, 0};
  if (poll(&waiting, 1, 0) > 0) {
    GiveBackUserMode(fd_);
    return;
  }
  out_.Clear();
  out_.Put(kCursorQuery, sizeof kCursorQuery - 1);
  Send();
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
  GiveBackUserMode(fd_);
  if (answered) {
    column = reportedColumn - 1;
    row = Clamp(reportedRow - 1, 0, terminalRows_ - 1);
  }
}

// The layer's screen on a terminal taller than it: the bottom rows when the
// cursor stands in them, otherwise the rows from the cursor's row down.
void TerminalDevice::PlaceBand(int cursorRow) {
  const int bottomBand = terminalRows_ - height_;
  bandTop_ = cursorRow >= bottomBand ? bottomBand : cursorRow;
}

void TerminalDevice::PutMove(int column, int row) { out_.PutCursorMove(column, bandTop_ + row); }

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
  int at = TerminalCursorAt(startColumn, row) ? startColumn : -1;
  TextAttribute pen = kNormalAttribute;
  for (int i = first; i < end; ++i) {
    const int x = column + i;
    if (memory_.Shows(x, row, cells[i])) continue;
    if (at < 0) {
      PutMove(x, row);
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
    // than the screen's top down to the terminal's bottom row get a scroll
    // region for it. Without one the rows above the screen move up with it.
    const bool region = top != 0 || bandTop_ + bottom != terminalRows_ - 1;
    if (region) out_.PutScrollRegion(bandTop_ + top, bandTop_ + bottom);
    PutMove(0, bottom);
    out_.Put("\n", 1);
    if (region) out_.PutWholeScrollRegion();
  }
  // The freed row gets its blanks in the fill's colours, written out: the
  // terminal's own erase colour may be another.
  PutMove(left, bottom);
  if (fill.attribute != kNormalAttribute) out_.PutAttribute(fill.attribute);
  for (int x = left; x <= right; ++x) out_.PutGlyph(fill.byte);
  if (fill.attribute != kNormalAttribute) out_.PutReset();
  Send();
  ForgetTerminal();
}

void TerminalDevice::SetCursor(int column, int row) {
  if (fd_ < 0 || column < 0 || column >= width_ || row < 0 || row >= height_) return;
  NoticeContinue();
  cursorColumn_ = column;
  cursorRow_ = row;
  if (TerminalCursorAt(column, row)) return;
  out_.Clear();
  PutMove(column, row);
  Send();
  terminalCursorKnown_ = true;
  terminalCursorColumn_ = column;
  terminalCursorRow_ = row;
}

bool TerminalDevice::EnterRawInput() {
  if (fd_ < 0 || raw_) return false;
  // A stop is held off until LeaveRawInput has put the user's mode back;
  // the wait takes it meanwhile (StopIfAsked).
  const sigset_t set = StopSignal();
  sigprocmask(SIG_BLOCK, &set, &userMask_);
  if (!TakeRawMode(fd_)) {
    sigprocmask(SIG_SETMASK, &userMask_, nullptr);
    return false;
  }
  raw_ = true;
  return true;
}

bool TerminalDevice::LeaveRawInput() {
  if (!raw_) return false;
  const bool restored = GiveBackUserMode(fd_);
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

// Waits up to milliseconds (-1: no limit) for input and reads one byte of
// it: a key's bytes are taken only as far as the key goes, so what was typed
// after it stays in the terminal. kEnd: the terminal has gone, or raw mode
// could not be taken again after a stop.
TerminalDevice::ReadResult TerminalDevice::ReadInput(int milliseconds) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (raw_) {
      sigset_t pending;
      sigpending(&pending);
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
    std::uint8_t byte = 0;
    const ssize_t got = read(fd_, &byte, 1);
    if (got > 0) {
      input_.Append(&byte, 1);
      return ReadResult::kBytes;
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) return ReadResult::kEnd;
  }
}

// A stop asked for while waiting for a key: the user's mode goes back while
// the process is stopped, and the wait goes on in raw mode afterwards.
void TerminalDevice::StopIfAsked() {
  GiveBackUserMode(fd_);
  sigset_t held;
  sigprocmask(SIG_SETMASK, &userMask_, &held);  // the stop happens here
  sigprocmask(SIG_SETMASK, &held, nullptr);
  // The user may have changed the mode meanwhile.
  if (!TakeRawMode(fd_)) raw_ = false;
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
  ReleaseEndingSignals();
  g_terminal = -1;
  close(fd_);
  fd_ = -1;
}

// One write for the whole call. No signal is held off: one that ends the
// process while the terminal is slow to take output ends it at once, and
// the handler's reset closes what a cut write left open.
void TerminalDevice::Send() {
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

bool TerminalDevice::TerminalCursorAt(int column, int row) const {
  return terminalCursorKnown_ && terminalCursorColumn_ == column && terminalCursorRow_ == row;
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
