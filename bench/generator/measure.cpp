// Runs a command a number of times, its output thrown away and without a
// controlling terminal, and prints the median and the least wall time of
// one run and its median processor time (user and system) in
// milliseconds, and the largest peak resident memory of a run in KiB.
// With -r, FILE is removed before each run, outside the timing (an output
// that must not exist yet).
//
//   bench_measure RUNS [-r FILE] COMMAND [ARGS...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/generator/bench_clock.h"

int main(int argc, char** argv) {
  const bool removes = argc > 3 && std::strcmp(argv[2], "-r") == 0;
  const int first = removes ? 4 : 2;
  if (argc <= first) {
    std::fprintf(stderr, "usage: %s RUNS [-r FILE] COMMAND [ARGS...]\n", argv[0]);
    return 64;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<double> times;
  std::vector<double> cpuTimes;
  long peak = 0;
  for (int i = 0; i < runs; ++i) {
    if (removes) unlink(argv[3]);
    const double start = NowMicroseconds();
    const pid_t child = fork();
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      setsid();
      execvp(argv[first], argv + first);
      _exit(127);
    }
    int status;
    rusage usage;
    if (wait4(child, &status, 0, &usage) != child) return 70;
    times.push_back(NowMicroseconds() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s failed with status %d\n", argv[first], status);
      return 1;
    }
    peak = std::max(peak, usage.ru_maxrss);
    cpuTimes.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
                       usage.ru_stime.tv_usec);
  }
  std::printf("%.2f %.2f %.2f %ld\n", Median(times) / 1000, *std::min_element(times.begin(), times.end()) / 1000,
              Median(cpuTimes) / 1000, peak);
  return 0;
}
