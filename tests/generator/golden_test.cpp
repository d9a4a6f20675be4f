// The worked examples, byte for byte, in every form, through the generator's
// own entry point on real files.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "files/file_system.h"
#include "tests/generator/measured_handle.h"
#include "generator/source_generator.h"
#include "tests/generator/generation_run.h"
#include "tests/support/work_dir.h"

namespace {

// Gives the suffix that, put after an example's name, makes its fixture's file name: example1 as
// ClipperObject is compared with example1.clp.obj. The .clp part keeps the two Clipper forms apart
// from AsmModule's .asm and AsmObject's .obj.
const char* Extension(OutputMode mode) {
  switch (mode) {
    case ClipperModule:
      return ".clp.asm";
    case AsmModule:
      return ".asm";
    case CFunction:
      return ".c";
    case ClipperObject:
      return ".clp.obj";
    case AsmObject:
      return ".obj";
  }
  return "";
}

class Golden : public ::testing::TestWithParam<const char*> {
 protected:
  // gtest builds a new fixture for each example, so the console is started and closed once per
  // example, around all five forms.
  Golden() { StartConsoleOn(nullptr); }
  ~Golden() override { CloseConsole(); }
};

TEST_P(Golden, EveryFormMatchesItsFixture) {
  const std::string example = GetParam();
  for (OutputMode mode : kEveryForm) {
    // Declared inside the loop so that each form writes its logo.obj in a WorkDir of its own.
    WorkDir dir;
    const int in = OpenForReading(GoldenPath(example + ".input").c_str());
    // The worked examples' OutputFile, which names an object's module.
    const int out = CreateNewFile((dir / "logo.obj").c_str());
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    EXPECT_EQ(GenerateSource(Measured(in), out, "LOGO", mode, "logo.obj"), GenerateResult::kCompleted);
    CloseFile(out);
    CloseFile(in);
    // A mismatch is recorded without ending the loop, so the remaining forms are still compared.
    EXPECT_EQ(ReadFile(dir / "logo.obj"), ReadFile(GoldenPath(example + Extension(mode))))
        << example << " as " << FormName(mode);
  }
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, Golden, ::testing::Values("example1", "example2"));

}  // namespace
