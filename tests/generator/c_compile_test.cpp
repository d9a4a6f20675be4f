// Every C output compiled as C99 by gcc and by clang with warnings as
// errors, linked with a driver that compares the bytes the function returns
// with the input, and run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "tests/generator/generation_run.h"
#include "tests/support/work_dir.h"

namespace {

// The driver knows the function only by the name given with -DFUNC; the
// literal carries embedded NULs, so it compares by the known length, looks
// for the literal's own terminating NUL right after it, and asks the probe
// for the literal's size.
const char kDriver[] = R"(#include <stdio.h>
#include <stdlib.h>
#include <string.h>

char *FUNC(void);
char *FUNC_SIZE(void);

static char expected[70000];

int main(int argc, char **argv) {
  if (argc != 2) return 10;
  FILE *file = fopen(argv[1], "rb");
  if (file == NULL) return 11;
  size_t n = fread(expected, 1, sizeof expected, file);
  fclose(file);
  const char *got = FUNC();
  if (memcmp(got, expected, n) != 0) {
    for (size_t i = 0; i < n; ++i) {
      if (got[i] != expected[i]) {
        fprintf(stderr, "byte %zu differs\n", i);
        break;
      }
    }
    return 1;
  }
  if (got[n] != '\0') {
    fprintf(stderr, "the literal goes on past %zu bytes\n", n);
    return 2;
  }
  size_t size = (size_t)FUNC_SIZE();
  if (size != n + 1) {
    fprintf(stderr, "the literal holds %zu bytes with its NUL, not %zu\n", size, n + 1);
    return 3;
  }
  return 0;
}
)";

// The generated file once more, its function renamed (by -D on the command
// line) and made to return the size of its literal in place of the
// literal: sizeof applies to the adjacent literals joined, as the return
// sees them.
const char kSizeProbe[] = R"(#define return return (char *)(unsigned long)sizeof
#include "generated.c"
)";

struct Compiler {
  const char* name;
  const char* path;  // found when the build was configured
};

const Compiler kCompilers[] = {{"gcc", TARQUIL_GCC}, {"clang", TARQUIL_CLANG}};

struct Case {
  const char* what;
  std::size_t length;
  std::size_t nameLength;
};

const Case kCases[] = {
    {"Empty", 0, 4},           {"OneByte", 1, 4},        {"OneLine", 16, 4},
    {"OneLineAndOneByte", 17, 4}, {"EveryByteValue", 256, 4}, {"TheMost", 65520, 4},
    {"LongerThanTheMost", 70000, 4}, {"LongName", 17, 300},  {"LongNameEmpty", 0, 5000},
};

void PrintTo(const Compiler& compiler, std::ostream* out) { *out << compiler.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

std::string NameOf(std::size_t length) {
  std::string name = "Fn";
  while (name.size() < length) name += static_cast<char>('a' + name.size() % 26);
  return name.substr(0, length);
}

std::string RunCommand(const std::string& command, const std::string& log) {
  const int status = std::system((command + " >" + log + " 2>&1").c_str());
  if (status == 0) return "";
  return "'" + command + "' ended with status " + std::to_string(status) + ":\n" + ReadFile(log);
}

class CRoundTrip : public ::testing::TestWithParam<std::tuple<Compiler, Case>> {};

TEST_P(CRoundTrip, CompilesCleanAndReturnsTheInput) {
  const Compiler compiler = std::get<0>(GetParam());
  const Case c = std::get<1>(GetParam());
  const std::string path = compiler.path;
  if (path.empty() || path.find("NOTFOUND") != std::string::npos) {
    FAIL() << compiler.name << " was not found when the build was configured";
  }
  WorkDir dir;
  const std::string input = PatternBytes(c.length);
  const std::string name = NameOf(c.nameLength);
  const GenerationRun run = GenerateFromBytes(input, name, CFunction);
  ASSERT_EQ(run.result, GenerateResult::kCompleted);
  WriteFile(dir / "generated.c", run.output);
  WriteFile(dir / "driver.c", kDriver);
  WriteFile(dir / "size_probe.c", kSizeProbe);
  WriteFile(dir / "expected.bin", input.substr(0, 65520));

  const std::string flags = " -std=c99 -Wall -Wextra -Werror";
  const std::string objects[] = {(dir / "generated.o"), (dir / "size_probe.o"), (dir / "driver.o")};
  const std::string steps[] = {
      path + flags + " -c -o " + objects[0] + " " + (dir / "generated.c"),
      path + flags + " -D" + name + "=" + name + "_size -c -o " + objects[1] + " " + (dir / "size_probe.c"),
      path + flags + " -DFUNC=" + name + " -DFUNC_SIZE=" + name + "_size -c -o " + objects[2] + " " +
          (dir / "driver.c"),
      path + " -o " + (dir / "roundtrip") + " " + objects[0] + " " + objects[1] + " " + objects[2],
  };
  for (const std::string& step : steps) ASSERT_EQ(RunCommand(step, (dir / "build.log")), "");
  EXPECT_EQ(RunCommand((dir / "roundtrip") + " " + (dir / "expected.bin"), (dir / "run.log")), "");
}

std::string CaseName(const ::testing::TestParamInfo<CRoundTrip::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).what;
}

INSTANTIATE_TEST_SUITE_P(Compilers, CRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kCompilers), ::testing::ValuesIn(kCases)), CaseName);

}  // namespace
