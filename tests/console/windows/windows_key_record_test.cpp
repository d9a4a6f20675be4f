// The console's input records through their translation and the layer, on
// the in-memory screen: the table that the Windows console runs too.
#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/console/windows/windows_key_record_cases.h"
#include "tests/support/memory_screen.h"

namespace {

TEST(LayerKeyRecords, EachRecordSequenceGivesItsCodes) {
  for (const KeyCase& c : KeyCases()) {
    MemoryScreen screen(80, 25);
    StartConsoleOn(&screen);
    for (const KeyRecord& record : c.records) screen.QueueEvent(InputEventOf(record.fields));
    for (int code : c.codes) EXPECT_EQ(ReadConsoleKey(), code) << c.what;
    EXPECT_FALSE(screen.raw()) << c.what;
    CloseConsole();
  }
}

TEST(LayerKeyRecords, EitherAltEitherCtrlAndShiftBecomeTheModifiers) {
  struct Case {
    std::uint32_t controls;
    std::uint8_t modifiers;
  };
  const Case cases[] = {
      {0, 0},
      {kLeftAltPressed, kAltHeld},
      {kRightAltPressed, kAltHeld},
      {kLeftCtrlPressed, kCtrlHeld},
      {kRightCtrlPressed, kCtrlHeld},
      {kShiftPressed, kShiftHeld},
      {kLeftAltPressed | kRightCtrlPressed | kShiftPressed, kAltHeld | kCtrlHeld | kShiftHeld},
      // Num Lock (0x20), Scroll Lock (0x40), Caps Lock (0x80) and the
      // enhanced-key flag (0x100) are no modifiers.
      {0x20 | 0x40 | 0x80 | 0x100, 0},
  };
  for (const Case& c : cases) {
    const InputEvent event = InputEventOf(KeyRecordFields{kKeyEventType, true, kVkF1, 0, c.controls});
    EXPECT_TRUE(event.isKey);
    EXPECT_EQ(event.modifiers, c.modifiers) << std::hex << c.controls;
  }
  EXPECT_FALSE(InputEventOf(KeyRecordFields{0x0002, true, kVkF1, 'x', 0}).isKey);
}

}  // namespace
