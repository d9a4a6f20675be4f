// A write that fails as on a full disk: the failure line in the saved
// colour. Linux alone can stop a file from growing.

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "tests/front/run_flow_colours.h"
#include "tests/front/tool_screens.h"

namespace {

// While it lives no file may grow, and a write that would grow one fails
// instead of ending the process: a full disk for the first write.
class NoFileGrowth {
 public:
  NoFileGrowth() : previousHandler(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit none = previous;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoFileGrowth() {
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);
  }

 private:
  rlimit previous;
  void (*previousHandler)(int);
};

TEST_P(RunFlowColours, FailureLineEndsInTheSavedColour) {
  dir.Write("in.bin", "abc");
  Prefill(kRows - 1);
  int status;
  {
    NoFileGrowth full;
    status = Run({dir / "in.bin", dir / "out.asm", "LOGO"});
  }
  EXPECT_EQ(status, 74);
  ExpectBanner(expected);
  ExpectOpeningSource(expected, dir / "in.bin");
  ExpectOpeningDestination(expected, dir / "out.asm");
  ExpectWorking(expected);
  ExpectFail(expected, "Error writing " + dir / "out.asm");
  ExpectScreen();
  EXPECT_EQ(screen.At(0, kRows - 1).attribute, attribute);
}

INSTANTIATE_TEST_SUITE_P(StartUpColours, RunFlowColours, ::testing::Values(0x1F, 0x9E, 0x07));

}  // namespace
