#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/front/expected_screen.h"
#include "tests/front/terminal_screen_check.h"
#include "tests/support/work_dir.h"
#include "tests/support/virtual_terminal.h"

// Runs the built tool on the controlling terminal of a pseudo-terminal with
// a real terminal emulator behind it, in a fresh working directory, on a
// screen that already holds text. The expected screen starts with the same
// text, so a case adds the tool's screens to it and compares.
class TerminalRun : public ::testing::Test {
 protected:
  // A shell session's leftovers: the cursor ends part-way down, at the start
  // of a line.
  static const char kShellLines[];

  void OpenScreen(int rows, int columns, const std::string& text = kShellLines);
  // Starts the tool with these words after its name; prefix programs (a
  // wrapper, for instance) come before the tool itself.
  void Launch(const std::vector<std::string>& words, const std::vector<std::string>& prefix = {});
  // Waits until the prompt shows and the tool reads the keyboard raw, does
  // what meanwhile does (while the tool waits for the key), then types the
  // key.
  void AnswerPrompt(const std::string& promptText, const std::string& key,
                    const std::function<void()>& meanwhile = {});
  // The exit status; 128 + the signal after a signal; -1 on a timeout.
  int Finish();
  // Every cell and the cursor against the expected screen.
  void ExpectScreen();

  WorkDir dir;
  std::unique_ptr<VirtualTerminal> terminal;
  std::unique_ptr<ExpectedScreen> expected;
};

// The built tool.
const char* TarquilPath();
