// Converts one file as the tool does, with the console started on nothing
// so the figures are the generator's own. With a repeat count it converts
// the file that many times in this process and prints the median wall and
// processor time of one conversion in microseconds.
//
//   bench_generate INPUT OUTPUT NAME CLP|ASM|C|OBJ|ASMOBJ [REPEATS]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/generator/bench_clock.h"
#include "console/console.h"
#include "front/input_file.h"
#include "generator/source_generator.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT NAME CLP|ASM|C|OBJ|ASMOBJ [REPEATS]\n", argv[0]);
    return 64;
  }
  const OutputMode mode = std::strcmp(argv[4], "C") == 0        ? CFunction
                          : std::strcmp(argv[4], "ASM") == 0    ? AsmModule
                          : std::strcmp(argv[4], "OBJ") == 0    ? ClipperObject
                          : std::strcmp(argv[4], "ASMOBJ") == 0 ? AsmObject
                                                                : ClipperModule;
  const int repeats = argc > 5 ? std::atoi(argv[5]) : 1;
  const char* slash = std::strrchr(argv[2], '/');
  const char* outputName = slash != nullptr ? slash + 1 : argv[2];
  StartConsoleOn(nullptr);
  std::vector<double> times;
  std::vector<double> cpuTimes;
  for (int i = 0; i < repeats; ++i) {
    const double start = NowMicroseconds();
    const double cpuStart = CpuMicroseconds();
    const MeasuredInput in = OpenInput(argv[1]);
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in.handle < 0 || out < 0) return 66;
    const GenerateResult result = GenerateSource(in, out, argv[3], mode, outputName);
    close(out);
    close(in.handle);
    times.push_back(NowMicroseconds() - start);
    cpuTimes.push_back(CpuMicroseconds() - cpuStart);
    if (result != GenerateResult::kCompleted) return 74;
  }
  CloseConsole();
  if (argc > 5) std::printf("%.1f %.1f\n", Median(times), Median(cpuTimes));
  return 0;
}
