// Channels per second of a range scan on kind 24 (IC-R7100) against
// tunebox-rigsim paced like a CI-V line at 9600 (and the radio's own 1200)
// baud (10 bit times a byte, each byte echoed on the bus), counted from the
// moments the radio had each tune frame complete, next to what the line
// itself allows, the CPU the program uses meanwhile, and the tune frames
// that still reached the radio after Esc (after_esc, always 0).
//
// - TuneOnly: detection method 3 and no dwell: one 11-byte frequency frame a
//   channel, so the line allows 9600 / 110 = 87.3 channels a second (and
//   10.9 at 1200 baud); frames follow each other with no gap.
// - SquelchQuery: method 0: after the frame, the watch asks the squelch
//   (7-byte query, 8-byte answer, the query pause) until four quiet
//   readings; the line allows 1 / (bytes x 10 / 9600 + 4 x pause).
// - ...Chart: the same with the spectrum chart shown ("A"): the cursor moves
//   on every channel and the window is redrawn every 70. The squelch pair
//   runs with the whole range busy a second in three, so that columns are
//   redrawn on confirmed readings too; compare channels_per_s of each pair.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/subsystems.h"
#include "bench_rigsim.h"
#include "platform/child_runner.h"
#include "platform/clock.h"
#include "platform/scripted_console.h"
#include "radio/radio_link.h"
#include "scan/scan_engine.h"
#include "scan/scan_screen.h"

namespace {

constexpr double kBitsPerByte = 10;
constexpr double kWarmUpSeconds = 1.5;
constexpr double kMeasureSeconds = 6;
constexpr const char* kTunePrefix = "RX FE FE 34 E0 00 ";

double cpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

struct Sample {
  double at;
  double cpu;
};

/// Channels a second the radio was really tuned to: the tune frames it had
/// complete between `from` and `to` (monotonic), counted as the periods
/// between the first and the last of them, so N frames give N - 1 periods.
double tunesPerSecond(const tb::bench::BenchRigsim& sim, double from,
                      double to) {
  std::vector<double> done;
  for (double t : sim.completedAt(kTunePrefix)) {
    if (t >= from && t <= to) {
      done.push_back(t);
    }
  }
  if (done.size() < 2 || done.back() <= done.front()) {
    return 0;
  }
  return static_cast<double>(done.size() - 1) / (done.back() - done.front());
}

void runScan(benchmark::State& state, int baud, int method, double lineLimit,
             bool chart = false, const std::vector<std::string>& signals = {}) {
  std::vector<std::string> options = {"--address=52",
                                      "--baud=" + std::to_string(baud)};
  options.insert(options.end(), signals.begin(), signals.end());
  tb::bench::BenchRigsim sim(options);
  if (sim.pty().empty()) {
    state.SkipWithError("tunebox-rigsim not found: build it first");
    return;
  }
  tb::SystemClock clock;
  tb::ScriptedConsole console(clock);
  tb::FakeChildRunner children;
  tb::App app(tb::Platform{console, clock, children, ".", {}});
  app.radio.link.comPorts.com1 = sim.pty();
  app.radio.radioKind = tb::kind::kIcR7100;
  app.radio.catalogue.detectionMethod[tb::kind::kIcR7100] = method;
  app.config.radioKind = tb::kind::kIcR7100;
  app.config.radioPortSpec = "COM1:" + std::to_string(baud) + ",N,8,1";
  tb::ScanEnv env = tb::scanEnv(app);
  tb::ScanState& s = app.scan;
  s.settingsLoaded = true;
  s.resumeDelaySeconds = 0;
  s.currentMode = 23;
  tb::PromptData& r = s.range;
  r.scanLow = 144.0;
  r.scanHigh = 148.0;
  r.scanIncrement = 0.0125;
  r.scanLowText = "144.";
  r.scanHighText = "148";
  r.scanIncrementText = ".0125";
  std::vector<Sample> samples;
  double started = 0;
  bool warm = false;
  for (auto _ : state) {
    if (chart) {
      console.key('A');
    }
    console.pause(kWarmUpSeconds + kMeasureSeconds);
    console.key(27);
    tb::OpenRadioLink(app.shell, app.radio, app.config);
    tb::drawScanScreen(env);
    tb::installScanDisplay(env);
    // Every tune refreshes the clock: the place to take the first sample,
    // after the warm-up.
    started = clock.monotonic();
    app.radio.hooks.refreshClock = [&] {
      double now = clock.monotonic();
      if (!warm && now - started >= kWarmUpSeconds) {
        warm = true;
        samples.push_back(Sample{now, cpuSeconds()});
      }
    };
    tb::prepareRangeScan(env);
    tb::runRangeScan(env);
    samples.push_back(Sample{clock.monotonic(), cpuSeconds()});
    tb::removeScanDisplay(env);
  }
  // Whatever the radio takes after Esc is not part of the scan.
  sim.settle(0.3, 2);
  if (samples.size() < 2) {
    state.SkipWithError("no channels scanned");
    return;
  }
  const Sample& from = samples.front();
  const Sample& to = samples.back();
  double seconds = to.at - from.at;
  double rate = tunesPerSecond(sim, from.at, to.at);
  state.counters["channels_per_s"] = rate;
  state.counters["line_limit_per_s"] = lineLimit;
  state.counters["ratio"] = rate / lineLimit;
  state.counters["cpu_percent"] = 100 * (to.cpu - from.cpu) / seconds;
  std::vector<double> tunes = sim.completedAt(kTunePrefix);
  state.counters["after_esc"] = static_cast<double>(std::count_if(
      tunes.begin(), tunes.end(), [&](double t) { return t > to.at; }));
}

double tuneLimit(double baud) { return baud / (11 * kBitsPerByte); }

/// Kind 24 on its own squelch leaves a quiet channel after four readings;
/// each is a 7-byte query, an 8-byte answer and the query pause.
double squelchLimit(double baud) {
  tb::ConfigRecord defaults;
  double bytes = 11 + 4 * (7 + 8);
  return 1 / (bytes * kBitsPerByte / baud + 4 * defaults.scanTimingA);
}

void BM_TuneOnly(benchmark::State& state) {
  runScan(state, 9600, 3, tuneLimit(9600));
}
BENCHMARK(BM_TuneOnly)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The IC-R7100's own speed: 1200 / 110 = 10.9 channels a second.
void BM_TuneOnly1200(benchmark::State& state) {
  runScan(state, 1200, 3, tuneLimit(1200));
}
BENCHMARK(BM_TuneOnly1200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_SquelchQuery(benchmark::State& state) {
  runScan(state, 9600, 0, squelchLimit(9600));
}
BENCHMARK(BM_SquelchQuery)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_TuneOnlyChart(benchmark::State& state) {
  runScan(state, 9600, 3, tuneLimit(9600), true);
}
BENCHMARK(BM_TuneOnlyChart)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Every channel busy now and then, the chart off and on.
const std::vector<std::string> kComingAndGoing = {"--signal=144-148~1/2"};

void BM_SquelchBusy(benchmark::State& state) {
  runScan(state, 9600, 0, squelchLimit(9600), false, kComingAndGoing);
}
BENCHMARK(BM_SquelchBusy)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_SquelchBusyChart(benchmark::State& state) {
  runScan(state, 9600, 0, squelchLimit(9600), true, kComingAndGoing);
}
BENCHMARK(BM_SquelchBusyChart)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
