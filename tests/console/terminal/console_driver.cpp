// Runs a console script (see console_script.h) and records what the layer
// reported, for the tests that compare a real terminal with the in-memory
// screen.
//
//   console_driver terminal SCRIPT RESULTS
//       on the process's controlling terminal, through StartConsole()
//   console_driver memory WIDTH HEIGHT SCRIPT RESULTS
//       on an in-memory screen; the screen's cells follow the results
//
// Results, one per line: "start MILLISECONDS" (the start-up's duration),
// "write COUNT", "key CODE", "query" with the ScreenInfo fields, "done"
// after the console has closed; in memory mode then "tones COUNT",
// "cursor COLUMN ROW" and "row Y BYTES ATTRIBUTES" (hexadecimal) per row.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "front/process_setup.h"
#include "tests/console/console_script.h"
#include "tests/support/memory_screen.h"

namespace {

std::vector<std::string> ReadLines(const char* path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void Report(FILE* out, const std::string& line) {
  std::fputs((line + "\n").c_str(), out);
  std::fflush(out);
}

// Coloured lines that scroll, written until a signal ends the process.
[[noreturn]] void Flood() {
  static const int kColours[] = {147, 12, 14, 31, 7, 177};
  char line[80];
  for (int i = 0; i < 78; ++i) line[i] = static_cast<char>(i % 2 ? 0xDB : 0xB1);
  line[78] = '\0';
  for (unsigned n = 0;; ++n) {
    SetForeground(kColours[n % 6]);
    ConsoleWrite("%s\r\n", line);
  }
}

// Whether the driver runs on the terminal, where "stop" stops it.
bool g_onTerminal = false;

bool RunOperation(const std::string& line, FILE* out) {
  if (line == "flood") Flood();
  if (line == "stop") {
    if (g_onTerminal) raise(SIGSTOP);  // as a stop key would, were the driver a shell's job
    return true;
  }
  static ProgressBar bar;  // one per process, as the tool's
  std::string report;
  if (!RunScriptLine(line, bar, report)) return false;
  if (!report.empty()) Report(out, report);
  return true;
}

// The screen content and cursor that the script asks for before start-up.
void Prepare(MemoryScreen& screen, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string op;
    words >> op;
    if (op == "fill") {
      int column = 0;
      int row = 0;
      int attribute = 0;
      std::string hex;
      std::string bytes;
      words >> column >> row >> attribute >> hex;
      FromHex(hex, bytes);
      screen.Fill(column, row, bytes, static_cast<TextAttribute>(attribute));
    } else if (op == "cursor") {
      int column = 0;
      int row = 0;
      words >> column >> row;
      screen.PlaceCursorAt(column, row);
    }
  }
}

void DumpScreen(const MemoryScreen& screen, FILE* out) {
  Report(out, "tones " + std::to_string(screen.tones()));
  Report(out, "cursor " + std::to_string(screen.cursorColumn()) + " " + std::to_string(screen.cursorRow()));
  for (int y = 0; y < screen.height(); ++y) {
    std::string attributes;
    for (int x = 0; x < screen.width(); ++x) attributes.push_back(static_cast<char>(screen.At(x, y).attribute));
    Report(out, "row " + std::to_string(y) + " " + ToHex(screen.RowBytes(y)) + " " + ToHex(attributes));
  }
}

int Usage() {
  std::fputs("usage: console_driver terminal SCRIPT RESULTS | memory WIDTH HEIGHT SCRIPT RESULTS\n", stderr);
  return 2;
}

// The rest of the run goes on in a child in a process group of its own in
// this session: a background job. Returns the child's exit status in the
// parent, -1 in the child.
int RunAsBackgroundJob() {
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) return setpgid(0, 0) == 0 ? -1 : 2;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 2;
  return WEXITSTATUS(status);
}

// Waits until keys typed on the terminal wait to be read (a whole line, as
// the terminal is in its usual mode), so that they were typed before the
// console starts.
bool WaitForTypedInput() {
  const int terminal = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return false;
  pollfd waiting{terminal, POLLIN, 0};
  const bool typed = poll(&waiting, 1, 10000) == 1;
  close(terminal);
  return typed;
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcess();
  if (argc < 2) return Usage();
  const bool memory = std::strcmp(argv[1], "memory") == 0;
  const bool background = std::strcmp(argv[1], "terminal-background") == 0;
  const bool afterInput = std::strcmp(argv[1], "terminal-after-input") == 0;
  if (!memory && ((std::strcmp(argv[1], "terminal") != 0 && !background && !afterInput) || argc != 4)) {
    return Usage();
  }
  if (background) {
    const int status = RunAsBackgroundJob();
    if (status >= 0) return status;
  }
  if (afterInput && !WaitForTypedInput()) return 2;
  if (memory && argc != 6) return Usage();
  const char* scriptPath = memory ? argv[4] : argv[2];
  const char* resultsPath = memory ? argv[5] : argv[3];
  const std::vector<std::string> lines = ReadLines(scriptPath);
  FILE* out = std::fopen(resultsPath, "w");
  if (out == nullptr) return 2;

  std::unique_ptr<MemoryScreen> screen;
  const auto start = std::chrono::steady_clock::now();
  if (memory) {
    screen = std::make_unique<MemoryScreen>(std::atoi(argv[2]), std::atoi(argv[3]));
    Prepare(*screen, lines);
    StartConsoleOn(screen.get());
  } else {
    g_onTerminal = true;
    StartConsole();
  }
  const auto took = std::chrono::steady_clock::now() - start;
  Report(out, "start " + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

  for (const std::string& line : lines) {
    if (!RunOperation(line, out)) {
      Report(out, "bad " + line);
      return 2;
    }
  }
  CloseConsole();
  Report(out, "done");
  if (screen) DumpScreen(*screen, out);
  std::fclose(out);
  return 0;
}
