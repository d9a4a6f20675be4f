/*
 * Runs a program on a pseudo-terminal and keeps a libvterm screen in step with what it writes.
 * Start forks the child onto the slave side; after that, output reaches output_ and the emulator
 * only when PumpOnce reads the master, which the Wait methods for text, exit and stop, and Pump,
 * do in short slices against a deadline. Answers from the emulator travel back through the same
 * master. Reap is shared by the waiting methods and keeps the exit status once, so any of them may
 * notice the end of the child first.
 */
#include "tests/support/virtual_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Repeats after short writes and interrupted calls. On any other failure the rest is dropped and
// the caller is not told.
void WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

// Clamped at 0 because poll takes a negative timeout as "wait for ever". Fractions are cut off:
// 0.6 ms left gives 0, a poll that returns at once.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Each further byte carries six bits. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02,
// 0x80 | 0x2C, which is E2 82 AC.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (c >> 18)));
    text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// -1 for the terminal's default colour, the palette index when indexed,
// -2 for a colour given as RGB (which the programs under test never send).
int ColourIndex(const VTermColor& colour, bool isDefault) {
  if (isDefault) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;
}

}  // namespace

// The libvterm side, kept out of the header. The screen and state belong to vt and go with it;
// master is a copy of master_, which the outer class closes.
struct VirtualTerminal::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  int master = -1;
  bool answer = true;
  // libvterm 0.1 garbles a UTF-8 character split between two input
  // writes, so an unfinished one waits here for the rest.
  std::string unfinished;

  // Passes on only whole characters. If E2 82 arrives, both bytes wait; when AC follows, all three
  // go to the emulator together.
  void Write(const char* bytes, std::size_t count) {
    unfinished.append(bytes, count);
    const std::size_t whole = unfinished.size() - UnfinishedTail(unfinished);
    vterm_input_write(vt, unfinished.data(), whole);
    unfinished.erase(0, whole);
  }

  // The bytes at the end of text that begin a UTF-8 character without
  // finishing it.
  static std::size_t UnfinishedTail(const std::string& text) {
    // Three bytes back is enough, since the longest character has four. For E2 82 the first step
    // skips 82, the second finds E2 with length 3 > 2 and returns 2.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
      const auto b = static_cast<unsigned char>(text[text.size() - back]);
      if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      return length > back ? back : 0;
    }
    return 0;
  }

  // What the emulator sends back (answers to queries) goes to the program.
  static void Answer(const char* bytes, std::size_t count, void* user) {
    Impl* impl = static_cast<Impl*>(user);
    // Before Start there is no master, so answers provoked by Feed are dropped.
    if (impl->answer && impl->master >= 0) WriteAll(impl->master, bytes, count);
  }
};

// impl_ is handed to libvterm as the callback's user pointer, so it must outlive vt. The hard
// reset at the end readies the screen before any input.
VirtualTerminal::VirtualTerminal(int rows, int columns) : impl_(new Impl), rows_(rows), columns_(columns) {
  impl_->vt = vterm_new(rows, columns);
  vterm_set_utf8(impl_->vt, 1);
  vterm_output_set_callback(impl_->vt, &Impl::Answer, impl_);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  impl_->state = vterm_obtain_state(impl_->vt);
  vterm_screen_reset(impl_->screen, 1);
}

VirtualTerminal::~VirtualTerminal() {
  // A reaped pid may already belong to another process, so it must not be signalled. The second
  // kill reaches a child that has not yet called setsid and so leads no group; the blocking
  // waitpid leaves no zombie.
  if (child_ > 0 && !reaped_) {
    kill(-child_, SIGKILL);
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(impl_->vt);
  delete impl_;
}

// Fed bytes bypass output_, which holds only what was read from the master.
void VirtualTerminal::Feed(const std::string& bytes) { impl_->Write(bytes.data(), bytes.size()); }

void VirtualTerminal::AnswerQueries(bool answer) { impl_->answer = answer; }

void VirtualTerminal::Start(const Launch& launch) {
  // child_ keeps its value after the program ends, so a second Start throws even then.
  if (child_ > 0) throw std::logic_error("VirtualTerminal runs one program");
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  impl_->master = master_;
  // Copied because ptsname returns a buffer that a later call may overwrite.
  const std::string slave = ptsname(master_);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // Set before the fork, so the program finds the right size from its first query.
  ioctl(master_, TIOCSWINSZ, &size);
  tcgetattr(master_, &initialSettings_);

  // Everything the child needs is made before fork: after it, only
  // async-signal-safe calls.
  std::vector<char*> argv;
  // The pointers refer to the strings in launch, which stay alive through the fork; execv does not
  // modify them.
  for (const std::string& word : launch.argv) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const char* directory = launch.directory.empty() ? nullptr : launch.directory.c_str();
  const char* stdinPath = launch.stdinPath.empty() ? nullptr : launch.stdinPath.c_str();
  const char* stdoutPath = launch.stdoutPath.empty() ? nullptr : launch.stdoutPath.c_str();
  const char* stderrPath = launch.stderrPath.empty() ? nullptr : launch.stderrPath.c_str();

  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // Ignored signals and the signal mask survive exec, so both are reset; otherwise the test
    // runner's own settings would decide how the program reacts.
    for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Also makes the child the leader of a new process group whose id is its pid, which
    // kill(-child_, ...) relies on.
    setsid();
    const int tty = open(slave.c_str(), O_RDWR);  // the first terminal a session leader opens
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(126);
    const int files = O_WRONLY | O_CREAT | O_TRUNC;
    const int in = stdinPath ? open(stdinPath, O_RDONLY) : tty;
    const int out = stdoutPath ? open(stdoutPath, files, 0644) : tty;
    const int err = stderrPath ? open(stderrPath, files, 0644) : tty;
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Without redirection several of these are the same descriptor; closing it again merely fails.
    for (int fd : {tty, in, out, err}) {
      if (fd > 2) close(fd);
    }
    // Comes after the opens, so relative redirection paths count from the parent's directory,
    // while a relative argv[0] counts from the new one.
    if (directory != nullptr && chdir(directory) != 0) _exit(126);
    execv(argv[0], argv.data());
    // 127 means exec failed, 126 that the setup before it did. _exit leaves alone the stdio
    // buffers and exit handlers copied from the parent.
    _exit(127);
  }
}

// The bytes pass through the line discipline: "\x03" becomes SIGINT while ISIG is set, and plain
// input otherwise.
void VirtualTerminal::Type(const std::string& bytes) { WriteAll(master_, bytes.data(), bytes.size()); }

void VirtualTerminal::WriteAsAnotherProgram(const std::string& bytes) {
  if (master_ < 0) throw std::logic_error("VirtualTerminal has no program's terminal yet");
  // O_NOCTTY keeps the test process from taking this as its own controlling terminal.
  const int slave = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) throw std::runtime_error("the pseudo-terminal's slave cannot be opened");
  WriteAll(slave, bytes.data(), bytes.size());
  close(slave);
}

int VirtualTerminal::PumpOnce(int milliseconds) {
  if (master_ < 0) return -1;
  pollfd poller{master_, POLLIN, 0};
  const int ready = poll(&poller, 1, milliseconds);
  // An interrupted poll counts as a timeout too; callers loop on their own deadline.
  if (ready <= 0) return 0;
  char bytes[4096];
  const ssize_t n = read(master_, bytes, sizeof bytes);
  if (n < 0 && errno == EINTR) return 0;
  if (n <= 0) return -1;  // EIO: no process has the slave open any more
  output_.append(bytes, static_cast<std::size_t>(n));
  impl_->Write(bytes, static_cast<std::size_t>(n));
  return static_cast<int>(n);
}

// True with reaped_ still false means the child is stopped, not ended. Once the status is
// collected, later calls return true without waitpid, which would fail for a pid already reaped.
bool VirtualTerminal::Reap(bool stops) {
  if (child_ <= 0 || reaped_) return reaped_;
  int status = 0;
  const pid_t r = waitpid(child_, &status, WNOHANG | (stops ? WUNTRACED : 0));
  if (r != child_) return false;
  if (WIFSTOPPED(status)) return true;
  reaped_ = true;
  status_ = status;
  return true;
}

// Looks at the screen before reading, so text already there succeeds even with a zero timeout.
// Each row is searched alone: text wrapped onto the next row is not found.
bool VirtualTerminal::WaitForText(const std::string& utf8, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    for (int row = 0; row < rows_; ++row) {
      if (RowText(row).find(utf8) != std::string::npos) return true;
    }
    if (Clock::now() >= deadline) return false;
    if (PumpOnce(std::min(MillisecondsLeft(deadline), 50)) < 0) {
      // Nothing more will come: one last look.
      for (int row = 0; row < rows_; ++row) {
        if (RowText(row).find(utf8) != std::string::npos) return true;
      }
      return false;
    }
  }
}

int VirtualTerminal::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Until the child has ended, keep its output flowing (it may be blocked
  // writing); afterwards drain what is left until the slave side is closed.
  while (!Reap(false)) {
    if (Clock::now() >= deadline) return -1;
    PumpOnce(std::min(MillisecondsLeft(deadline), 20));
  }
  // A descendant may hold the slave open after the child ends, so draining stops after 2 s, and
  // never passes the deadline: with 1 s left, it gets 1 s. The status is returned either way.
  const auto drainEnd = std::min(deadline, Clock::now() + std::chrono::seconds(2));
  while (Clock::now() < drainEnd) {
    const int n = PumpOnce(std::min(MillisecondsLeft(drainEnd), 100));
    if (n < 0) break;
  }
  return status_;
}

void VirtualTerminal::Pump(std::chrono::milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  while (Clock::now() < deadline) {
    if (PumpOnce(MillisecondsLeft(deadline)) < 0) return;
  }
}

bool VirtualTerminal::WaitForInputMode(bool raw, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const bool canonical = (Settings().c_lflag & ICANON) != 0;
    // With raw true this needs ICANON clear, with raw false set.
    if (canonical != raw) return true;
    // A child that ended here has its status kept in status_, so WaitForExit can still return it.
    if (Clock::now() >= deadline || Reap(false)) return false;
    usleep(2000);
  }
}

bool VirtualTerminal::WaitForStop(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Reap is true for a stop and for an end; reaped_ tells them apart.
    if (Reap(true)) return !reaped_;
    if (Clock::now() >= deadline) return false;
    PumpOnce(std::min(MillisecondsLeft(deadline), 20));
  }
}

void VirtualTerminal::Signal(int signal) {
  if (child_ > 0 && !reaped_) kill(-child_, signal);
}

VirtualTerminal::CellView VirtualTerminal::CellAt(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(impl_->screen, VTermPos{row, column}, &cell);
  CellView view{};
  // Only the first code point of a cell is kept; combining marks after it are left out.
  view.ch = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  view.foreground = ColourIndex(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  view.background = ColourIndex(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  view.bold = cell.attrs.bold != 0;
  view.blink = cell.attrs.blink != 0;
  view.reverse = cell.attrs.reverse != 0;
  return view;
}

// A wide glyph fills two cells but adds one character, so positions in the text need not match
// columns.
std::string VirtualTerminal::RowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    const char32_t ch = CellAt(row, column).ch;
    if (ch <= 0x10FFFF) AppendUtf8(text, ch);  // the right half of a wide glyph is no character
  }
  return text;
}

int VirtualTerminal::cursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(impl_->state, &position);
  return position.row;
}

int VirtualTerminal::cursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(impl_->state, &position);
  return position.col;
}

// All fields are zero before Start.
termios VirtualTerminal::Settings() const {
  termios settings{};
  if (master_ >= 0) tcgetattr(master_, &settings);
  return settings;
}

void VirtualTerminal::ChangeSettings(const termios& settings) {
  // TCSANOW applies the change at once, without waiting for pending output.
  if (master_ >= 0) tcsetattr(master_, TCSANOW, &settings);
}
