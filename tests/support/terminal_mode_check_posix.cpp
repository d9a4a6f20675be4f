/*
 * Compares two termios values field by field with non-fatal expectations, so one call reports each
 * difference, with the index for control characters.
 */
#include "tests/support/terminal_mode_check_posix.h"

#include <gtest/gtest.h>

#include <cstddef>

void ExpectSameSettings(const termios& actual, const termios& expected) {
  EXPECT_EQ(actual.c_iflag, expected.c_iflag);
  EXPECT_EQ(actual.c_oflag, expected.c_oflag);
  EXPECT_EQ(actual.c_cflag, expected.c_cflag);
  EXPECT_EQ(actual.c_lflag, expected.c_lflag);
  for (std::size_t i = 0; i < NCCS; ++i) EXPECT_EQ(actual.c_cc[i], expected.c_cc[i]) << "c_cc[" << i << "]";
}
