// A run takes nothing from the heap: under an address-space limit only a
// little above what loading the program takes, a run completes, whatever
// the length of its FunctionName. Any use of the heap on the way costs
// more than the margin (the C library's first allocation alone asks the
// system for well over 32 KiB), so it ends the run early instead.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/front/terminal_run.h"
#include "tests/front/tool_screens.h"
#include "tests/generator/asm_reader.h"
#include "tests/generator/omf_reader.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// Above what loading takes; well below the least the heap costs.
constexpr long kMarginKiB = 32;

class MemoryLimitTest : public TerminalRun {
 protected:
  // The exit status of the tool with these words under an address-space
  // limit of kib KiB, started through prlimit so that no shell copies the
  // words under the limit.
  int RunUnder(long kib, const std::vector<std::string>& words) {
    unlink((dir / "out.asm").c_str());
    OpenScreen(25, 80);
    Launch(words, {TARQUIL_PRLIMIT, "--as=" + std::to_string(kib * 1024)});
    return Finish();
  }

  // The least limit, to 4 KiB, under which the program gets past the
  // dynamic loader with these words, which fails with 127 below it. Loading
  // takes what the program's image, its libraries and the words on its
  // stack take, and no more, however the run goes on from there.
  long LoadingTakes(const std::vector<std::string>& words) {
    long fails = 0;
    long loads = 64 * 1024;
    if (RunUnder(loads, words) == 127) {
      ADD_FAILURE() << "the program does not load under 64 MiB";
      return loads;
    }
    while (loads - fails > 4) {
      const long middle = (fails + loads) / 2;
      (RunUnder(middle, words) == 127 ? fails : loads) = middle;
    }
    return loads;
  }

  // A run with these words, under a limit just above what loading takes:
  // it completes with the screens of a new output in out.asm.
  void ExpectCompletesJustAboveLoading(const std::vector<std::string>& words) {
    const long limit = LoadingTakes(words) + kMarginKiB;
    SCOPED_TRACE("under " + std::to_string(limit) + " KiB");
    EXPECT_EQ(RunUnder(limit, words), 0);
    ExpectBanner(*expected);
    ExpectGeneration(*expected, "in.bin", "out.asm", false, true);
    ExpectScreen();
  }
};

// The AsmModule's first data line: the name, then the first 16 bytes.
std::string FirstDataLine(const std::string& name, const std::string& bytes) {
  std::string line = name + " DB ";
  for (std::size_t i = 0; i < 16; ++i) {
    char piece[8];
    std::snprintf(piece, sizeof piece, "%s0%02Xh", i == 0 ? "" : ", ", static_cast<unsigned char>(bytes[i]));
    line += piece;
  }
  return line + "\r\n";
}

struct LimitCase {
  const char* what;
  std::size_t nameLength;
};

TEST_F(MemoryLimitTest, ARunCompletesUnderALimitJustAboveWhatLoadingTakes) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow at start-up, "
                    "which no address-space or data limit lets it have";
  }
  const LimitCase cases[] = {
      {"a short name: start-up and the run's whole path", 4},
      {"a name close to Linux's 131072 bytes for one argument", 131000},
  };
  const std::string input = PatternBytes(40);
  dir.Write("in.bin", input);
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name(c.nameLength, 'N');
    name.back() = 'Z';  // a cut name would lose it
    ExpectCompletesJustAboveLoading({"in.bin", "out.asm", name, "/ASM"});
    // The whole output: the name whole on the first data line, every byte.
    const std::string output = dir.Read("out.asm");
    EXPECT_NE(output.find("\r\n" + FirstDataLine(name, input)), std::string::npos) << "no whole first line";
    const AsmImage image = ReadAsmModule(output);
    EXPECT_EQ(image.error, "");
    EXPECT_EQ(image.publics, std::vector<std::string>{name});
    EXPECT_EQ(image.bytes, input);
    EXPECT_EQ(image.dbLines, (std::vector<std::size_t>{16, 16, 8}));
  }
}

// An object is built whole in fixed storage: a full input with the longest
// name an object takes completes under the same margin.
TEST_F(MemoryLimitTest, AnObjectRunCompletesUnderALimitJustAboveWhatLoadingTakes) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow at start-up";
  }
  const std::string input = PatternBytes(65520);
  dir.Write("in.bin", input);
  const std::string name(255, 'N');
  ExpectCompletesJustAboveLoading({"in.bin", "out.asm", name, "/OBJ"});
  const OmfObject object = ReadOmf(dir.Read("out.asm"));
  ASSERT_EQ(object.error, "");
  const OmfSegmentInfo* data = FindSegment(object, "FAR_DATA");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->bytes.substr(0, 65520) == input);
  EXPECT_EQ(object.publics.at(0).name, name);
}

}  // namespace
