// Key reading on the in-memory screen: characters, the key table's codes,
// the pending second code, skipped events, and the input mode around it.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/key_table.h"
#include "tests/support/memory_screen.h"

namespace {

class LayerKeys : public ::testing::Test {
 protected:
  LayerKeys() : screen_(80, 25) { StartConsoleOn(&screen_); }
  ~LayerKeys() override { CloseConsole(); }
  MemoryScreen screen_;
};

TEST_F(LayerKeys, CharactersComeBackAsTheirCodes) {
  const int codes[] = {'y', 'Y', 'n', 13, 3, 27, 128, 130, 255, 1};
  for (int code : codes) {
    screen_.QueueCharacter(static_cast<std::uint8_t>(code));
    EXPECT_EQ(ReadConsoleKey(), code);
    EXPECT_FALSE(screen_.raw()) << "input mode not put back after " << code;
  }
}

TEST_F(LayerKeys, KeysWithoutACharacterGiveZeroThenTheirSecondCode) {
  struct Case {
    int virtualKey;
    int modifiers;
    int second;
  };
  const Case cases[] = {
      {kVkF1, 0, 59},         {kVkF1 + 9, 0, 68},     {kVkF12, 0, 134},       {kVkUp, 0, 72},
      {kVkDown, 0, 80},       {kVkLeft, 0, 75},       {kVkRight, 0, 77},      {kVkDelete, 0, 83},
      {kVkF1, kShiftHeld, 84}, {kVkF1, kCtrlHeld, 94}, {kVkF1, kAltHeld, 104}, {kVkLeft, kCtrlHeld, 115},
      {'X', kAltHeld, 45},    {'1', kAltHeld, 120},   {'0', kAltHeld, 129},
      // Alt comes before Ctrl, Ctrl before Shift.
      {kVkF1, kAltHeld | kCtrlHeld | kShiftHeld, 104}, {kVkF1, kCtrlHeld | kShiftHeld, 94},
  };
  for (const Case& c : cases) {
    screen_.QueueKey(static_cast<std::uint16_t>(c.virtualKey), static_cast<std::uint8_t>(c.modifiers));
    EXPECT_EQ(ReadConsoleKey(), 0) << c.virtualKey;
    EXPECT_FALSE(screen_.raw());
    // The second code is handed over without reading the console.
    screen_.FailRawInput(true);
    EXPECT_EQ(ReadConsoleKey(), c.second) << c.virtualKey;
    screen_.FailRawInput(false);
  }
}

TEST_F(LayerKeys, ModifiersAloneUnknownKeysAndOtherEventsAreSkipped) {
  screen_.QueueKey(0x10);              // Shift
  screen_.QueueKey(0x11, kCtrlHeld);   // Ctrl
  screen_.QueueKey(0x12, kAltHeld);    // Alt
  screen_.QueueKey(0x14);              // Caps Lock
  screen_.QueueKey(0xE7);              // not in the table
  screen_.QueueKey('Q');               // a letter without its character
  screen_.QueueEvent(InputEvent{false, true, 0, 'n', 0});  // not a key event
  screen_.QueueEvent(InputEvent{true, false, 0, 'n', 0});  // a key release
  screen_.QueueCharacter('y');
  EXPECT_EQ(ReadConsoleKey(), 'y');
}

TEST_F(LayerKeys, SomeCombinationsGiveASingleCode) {
  screen_.QueueKey('6', kCtrlHeld);
  EXPECT_EQ(ReadConsoleKey(), 30);
  screen_.QueueCharacter('n');
  EXPECT_EQ(ReadConsoleKey(), 'n');  // nothing was left pending
}

TEST_F(LayerKeys, FailuresGiveMinusOneAndLeaveTheModeAsItWas) {
  EXPECT_EQ(ReadConsoleKey(), -1);  // taking an event fails: nothing queued
  EXPECT_FALSE(screen_.raw());
  screen_.QueueCharacter('y');
  screen_.FailRawInput(true);
  EXPECT_EQ(ReadConsoleKey(), -1);
  screen_.FailRawInput(false);
  EXPECT_EQ(ReadConsoleKey(), 'y');  // the key stayed queued
}

}  // namespace
