// The activity report opens a log of 10,000 hits: the file is read, parsed
// and totalled per frequency before the screen is drawn. The user waits for
// all of it, so it must take well under a second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "scan/activity_line.h"
#include "scan/activity_report.h"

namespace {

namespace fs = std::filesystem;

fs::path writeLog(int lines) {
  fs::path p = fs::temp_directory_path() /
               ("activity-bench-" + std::to_string(getpid()) + ".csv");
  std::ofstream out(p, std::ios::binary);
  out << tb::activityHeader();
  char line[256];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line,
                  "2026-06-%02d,%02d:%02d:10,%02d:%02d:15,EST,%.1f,%.5f,NFM,"
                  "9,8.5,%s,DEMO,%d,\"NET, %d\",Icom IC-R7100\r\n",
                  1 + i % 28, i % 24, i % 60, i % 24, i % 60, 1.0 + i % 30,
                  118.0 + 0.025 * (i % 400), i % 3 ? "" : "88.5", i % 400, i);
    out << line;
  }
  return p;
}

void BM_OpenActivityReport(benchmark::State& state) {
  fs::path p = writeLog(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tb::ActivityLog log;
    std::string error;
    tb::readActivityLog(p, log, error);
    auto rows = tb::summariseActivity(log, {}, tb::ReportOrder::kHits);
    benchmark::DoNotOptimize(rows.data());
  }
  fs::remove(p);
}
BENCHMARK(BM_OpenActivityReport)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
