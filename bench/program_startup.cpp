// Whole runs of the built programs, from their start to their first screen and out
// (the key script is empty, so each ends at its first key or line read): the
// processor time of the child process as the system counts it, loading the shared
// libraries included. Headless always; in the window too when there is a display.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch.h"

namespace {

namespace fs = std::filesystem;

// One run; its processor seconds, or -1 when it could not be run.
double runOnce(const std::string& bin, const std::vector<std::string>& args, const fs::path& dir) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv{const_cast<char*>(bin.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 3)
    return -1;  // status 3: the keys ran out at the first wait, as intended
  return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

void startup(benchmark::State& state, const char* bin, bool window) {
  if (window && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  fs::path dir = bench::scratchFolder("startup");
  if (dir.empty()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  std::ofstream(dir / "keys");  // no keys
  std::vector<std::string> args{"--keys", (dir / "keys").string()};
  if (!window) args.insert(args.begin(), "--headless");
  for (auto _ : state) {
    double cpu = runOnce(bin, args, dir);
    if (cpu < 0) {
      state.SkipWithError("the program did not run to its first wait");
      break;
    }
    state.SetIterationTime(cpu);
  }
  fs::remove_all(dir);
}

void BM_ZintakStartupHeadless(benchmark::State& s) { startup(s, ZINTAK_BIN, false); }
void BM_QuorleStartupHeadless(benchmark::State& s) { startup(s, QUORLE_BIN, false); }
void BM_ZintakStartupInWindow(benchmark::State& s) { startup(s, ZINTAK_BIN, true); }
// The floor of the window's figure: a program that only opens an SDL window and ends.
void BM_BareSdlWindowStartup(benchmark::State& s) { startup(s, BARE_WINDOW_BIN, true); }

// The figure is the child's processor time (manual time), not the wall time.
BENCHMARK(BM_ZintakStartupHeadless)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuorleStartupHeadless)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZintakStartupInWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlWindowStartup)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
