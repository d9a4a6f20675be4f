// The generator's I/O pattern and nothing else: a seek to the end and back,
// then one 16-byte read and one write of a line's length per chunk (the
// length a data line of that many bytes has in the form), up to 65520
// bytes, and as many writes of fixed text as the form has rows, each of 40
// bytes. No encoding, no console. Arguments as for bench_generate.
//
//   bench_baseline INPUT OUTPUT NAME CLP|ASM|C [REPEATS]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/generator/bench_clock.h"

namespace {

struct Pattern {
  int rowsBefore;
  int rowsAfter;
  std::size_t lead;     // characters before the first byte of a later line
  std::size_t perByte;  // characters for each byte
  std::size_t end;      // characters after the last byte, line end included
};

void Convert(const char* inputPath, const char* outputPath, const Pattern& p) {
  static char line[200];
  static const char row[40] = {};
  const int in = open(inputPath, O_RDONLY);
  const int out = open(outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0) std::exit(66);
  for (int i = 0; i < p.rowsBefore; ++i) {
    if (write(out, row, sizeof row) != sizeof row) std::exit(74);
  }
  lseek(in, 0, SEEK_END);
  lseek(in, 0, SEEK_SET);
  unsigned char chunk[16];
  std::size_t done = 0;
  while (done < 65520) {
    const ssize_t n = read(in, chunk, sizeof chunk);
    if (n <= 0) break;
    const std::size_t length = p.lead + p.perByte * static_cast<std::size_t>(n) + p.end;
    line[0] = static_cast<char>(chunk[0]);
    if (write(out, line, length) != static_cast<ssize_t>(length)) std::exit(74);
    done += static_cast<std::size_t>(n);
  }
  for (int i = 0; i < p.rowsAfter; ++i) {
    if (write(out, row, sizeof row) != sizeof row) std::exit(74);
  }
  close(out);
  close(in);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT NAME CLP|ASM|C [REPEATS]\n", argv[0]);
    return 64;
  }
  // A later data line of n bytes: "\t" and "DB 0..h, 0..h\r\n" is 6n + 4
  // characters; nine blanks and " \"\\x..\\x..\"\r\n" is 4n + 14.
  const Pattern clipper{8, 27, 1, 6, 3};
  const Pattern assembler{7, 2, 1, 6, 3};
  const Pattern c{1, 2, 11, 4, 3};
  const Pattern& pattern = std::strcmp(argv[4], "C") == 0 ? c : std::strcmp(argv[4], "ASM") == 0 ? assembler : clipper;
  const int repeats = argc > 5 ? std::atoi(argv[5]) : 1;
  std::vector<double> times;
  std::vector<double> cpuTimes;
  for (int i = 0; i < repeats; ++i) {
    const double start = NowMicroseconds();
    const double cpuStart = CpuMicroseconds();
    Convert(argv[1], argv[2], pattern);
    times.push_back(NowMicroseconds() - start);
    cpuTimes.push_back(CpuMicroseconds() - cpuStart);
  }
  if (argc > 5) std::printf("%.1f %.1f\n", Median(times), Median(cpuTimes));
  return 0;
}
