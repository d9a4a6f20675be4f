#pragma once

// The run flow in-process on the in-memory screen, with one start-up colour
// per parameter; what it shows is compared with the expected screen.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "front/run_flow.h"
#include "tests/front/expected_screen.h"
#include "tests/support/memory_screen.h"
#include "tests/support/work_dir.h"

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr std::uint16_t kVirtualKeyF1 = 0x70;

// Empty when every cell and the cursor are as expected; else the first
// difference of each row.
std::string Differences(const MemoryScreen& screen, const ExpectedScreen& expected);

class RunFlowColours : public ::testing::TestWithParam<int> {
 protected:
  RunFlowColours()
      : attribute(static_cast<TextAttribute>(GetParam())),
        screen(kColumns, kRows, attribute),
        expected(kRows, kColumns, attribute) {}

  // Text already on the screen, the cursor at the start of the next line.
  void Prefill(int lines) {
    for (int row = 0; row < lines; ++row) {
      const std::string text = "earlier line " + std::to_string(row + 1);
      screen.Fill(0, row, text, attribute);
      expected.Feed(text + "\r\n");
    }
    screen.PlaceCursorAt(0, lines);
  }

  int Run(std::vector<std::string> words) {
    words.insert(words.begin(), "/usr/local/bin/tarquil");
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    StartConsoleOn(&screen);
    const int status = RunFlow(static_cast<int>(words.size()), arguments.data());
    CloseConsole();
    return status;
  }

  void ExpectScreen() { EXPECT_EQ(Differences(screen, expected), ""); }

  TextAttribute attribute;
  MemoryScreen screen;
  ExpectedScreen expected;
  WorkDir dir;
};
