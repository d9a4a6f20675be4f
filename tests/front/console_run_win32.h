#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/front/expected_screen.h"
#include "tests/support/work_dir.h"

// The built tool.
const char* TarquilPath();

// Runs the built tool.exe the way a command prompt does: started by
// CreateProcessA with an exact command-line string, sharing the test's own
// console, in a fresh working directory. Each case gets a screen buffer of
// its own, sized and filled before the tool starts; the keys it will read
// are queued before it starts, and the whole buffer is read back after it
// ended and compared with the expected screen.
class ConsoleRun : public ::testing::Test {
 protected:
  // A command prompt's leftovers: the cursor ends part-way down, at the
  // start of a line.
  static const char kShellLines[];

  ConsoleRun();
  ~ConsoleRun() override;

  // A new active screen buffer of rows x columns in attribute, showing text
  // (as ExpectedScreen::Feed lays it out), the cursor where the text ends.
  void OpenScreen(int rows, int columns, const std::string& text = kShellLines, std::uint8_t attribute = 7);
  // Moves the cursor of the screen (and of the expected screen), 0-based.
  void PlaceCursor(int column, int row);
  // Queues one key press (its key-down and key-up records) for the tool.
  void QueueKey(char character, std::uint16_t virtualKey, std::uint32_t controlKeys = 0);
  // Starts the tool (or another program) with this command line, program
  // name included, and returns its exit status, or -1 when it did not end
  // within 20 seconds. Without a console the program is started detached.
  int Run(const std::string& commandLine, bool console = true, const std::string& program = TarquilPath());
  // Run in halves, for a case that acts while the tool waits for a key:
  // Start returns once the tool runs (false when it cannot be started),
  // WaitForText waits up to 10 seconds until the screen shows text, Finish
  // returns what Run returns.
  bool Start(const std::string& commandLine, bool console = true, const std::string& program = TarquilPath());
  // Runs the tool (or the program at a wide path) as Run does, but
  // started by CreateProcessW with a wide command line, as cmd.exe starts
  // every program: characters outside the ANSI code page reach it only so.
  int RunWide(const std::wstring& commandLine, const std::wstring& program = std::wstring());
  bool WaitForText(const std::string& text);
  int Finish();
  // Sets the console's output code page (437 unless a case sets another)
  // for the runs that follow.
  void UseCodePage(unsigned codePage);
  // Every cell's glyph (its code page 437 glyph, read back as Unicode) and
  // attribute, the cursor, the console's own attribute and code page
  // against the expected screen; in code page 437 the cells' bytes too.
  void ExpectScreen();

  // The working directory's files; names relative to it.
  std::string Path(const std::string& name) const;
  std::wstring WidePath(const std::wstring& name) const;
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::uint32_t Attributes(const std::string& name) const;
  void SetAttributes(const std::string& name, std::uint32_t attributes) const;

  std::unique_ptr<ExpectedScreen> expected;

 private:
  WorkDir dir_;
  void* screen_ = nullptr;  // the case's screen buffer
  void* input_ = nullptr;   // the console's input
  void* firstScreen_ = nullptr;
  void* process_ = nullptr;  // the program started, until Finish
  std::uint8_t attribute_ = 7;
  unsigned codePage_ = 437;
};
