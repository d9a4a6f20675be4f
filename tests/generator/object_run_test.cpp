// The objects loaded and run in a 16-bit x86 emulator by run_object.py: the
// ClipperObject's routine, far-called with a stand-in __retclen, hands over
// the far pointer to its bytes and their length and gives back every
// register it saves; the AsmObject's label stands over the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/generator/generation_run.h"
#include "tests/support/work_dir.h"

namespace {

// What run_object.py finds, or its complaint.
std::string RunObject(const WorkDir& dir, const std::string& what, OutputMode mode, const std::string& input,
                      const std::string& name) {
  dir.Write("in.bin", input);
  dir.Write("module.obj", GenerateFromBytes(input, name, mode, "module.obj").output);
  const std::string command = "cd '" + dir.path() + "' && '" TARQUIL_PYTHON "' '" TARQUIL_RUN_OBJECT "' " + what +
                              " module.obj '" + name + "' in.bin >found.txt 2>complaint.txt";
  if (std::system(command.c_str()) != 0) return "run_object.py: " + dir.Read("complaint.txt");
  return dir.Read("found.txt");
}

class InAnEmulator : public ::testing::TestWithParam<std::size_t> {};

TEST_P(InAnEmulator, TheRoutineHandsItsBytesToRetclenAndTheLabelStandsOverThem) {
  const std::size_t length = GetParam();
  const std::string input = PatternBytes(length);
  const std::string embedded = std::to_string(std::min<std::size_t>(length, 65520));
  WorkDir dir;
  EXPECT_EQ(RunObject(dir, "routine", ClipperObject, input, "Logo"),
            "calls of __retclen: 1\n"
            "pointer: FAR_DATA:0000\n"
            "length: " + embedded + "\n"
            "bytes: the input's first " + embedded + "\n"
            "registers given back: all\n"
            "DS, SS:SP given back: yes\n");
  EXPECT_EQ(RunObject(dir, "label", AsmObject, input, "Logo"),
            "label: Logo at offset 0 of FAR_DATA\n"
            "bytes: the input's first " + embedded + "\n");
}

INSTANTIATE_TEST_SUITE_P(Lengths, InAnEmulator, ::testing::Values(0, 1, 17, 1023, 1024, 1025, 65520, 65521));

}  // namespace
