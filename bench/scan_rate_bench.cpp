// Channels per second of a range scan on kind 24 (IC-R7100) against
// tunebox-rigsim paced like a 9600-baud CI-V line (10 bit times a byte,
// each byte echoed on the bus), next to what the line itself allows, and
// the CPU the program uses meanwhile.
//
// - TuneOnly: detection method 3 and no dwell: one 11-byte frequency frame a
//   channel, so the line allows 9600 / 110 = 87.3 channels a second.
// - SquelchQuery: method 0: after the frame, the watch asks the squelch
//   (7-byte query, 8-byte answer, the query pause) until four quiet
//   readings; the line allows 1 / (bytes x 10 / 9600 + 4 x pause).
// - ...Chart: the same with the spectrum chart shown ("A"): the cursor moves
//   on every channel and the window is redrawn every 70. The squelch pair
//   runs with the whole range busy a second in three, so that columns are
//   redrawn on confirmed readings too; compare channels_per_s of each pair.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

constexpr double kBaud = 9600;
constexpr double kBitsPerByte = 10;
constexpr double kWarmUpSeconds = 1.5;
constexpr double kMeasureSeconds = 6;

/// Frequency frames the radio has taken so far: the channels it was really
/// put on (the program may run ahead by what the line buffers).
long framesTaken(const tb::bench::BenchRigsim& sim) {
  return sim.logged("RX FE FE 34 E0 00 ");
}

double cpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

struct Sample {
  double at;
  long frames;
  double cpu;
};

void runScan(benchmark::State& state, int method, double lineLimit,
             bool chart = false, const std::vector<std::string>& signals = {}) {
  std::vector<std::string> options = {"--address=52", "--baud=9600"};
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
  app.config.radioPortSpec = "COM1:9600,N,8,1";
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
    // Every tune refreshes the clock: the place to take the two samples,
    // after the warm-up and near the end.
    started = clock.monotonic();
    app.radio.hooks.refreshClock = [&] {
      double now = clock.monotonic();
      if (!warm && now - started >= kWarmUpSeconds) {
        warm = true;
        samples.push_back(Sample{now, framesTaken(sim), cpuSeconds()});
      }
    };
    tb::prepareRangeScan(env);
    tb::runRangeScan(env);
    samples.push_back(
        Sample{clock.monotonic(), framesTaken(sim), cpuSeconds()});
    tb::removeScanDisplay(env);
  }
  if (samples.size() < 2) {
    state.SkipWithError("no channels scanned");
    return;
  }
  const Sample* from = &samples.front();
  const Sample& to = samples.back();
  double seconds = to.at - from->at;
  double rate = static_cast<double>(to.frames - from->frames) / seconds;
  state.counters["channels_per_s"] = rate;
  state.counters["line_limit_per_s"] = lineLimit;
  state.counters["ratio"] = rate / lineLimit;
  state.counters["cpu_percent"] = 100 * (to.cpu - from->cpu) / seconds;
}

void BM_TuneOnly(benchmark::State& state) {
  double frame = 11 * kBitsPerByte / kBaud;
  runScan(state, 3, 1 / frame);
}
BENCHMARK(BM_TuneOnly)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_SquelchQuery(benchmark::State& state) {
  // Kind 24 on its own squelch leaves a quiet channel after four readings;
  // each is a 7-byte query, an 8-byte answer and the query pause.
  tb::ConfigRecord defaults;
  double pause = defaults.scanTimingA;
  double bytes = 11 + 4 * (7 + 8);
  double channel = bytes * kBitsPerByte / kBaud + 4 * pause;
  runScan(state, 0, 1 / channel);
}
BENCHMARK(BM_SquelchQuery)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_TuneOnlyChart(benchmark::State& state) {
  double frame = 11 * kBitsPerByte / kBaud;
  runScan(state, 3, 1 / frame, true);
}
BENCHMARK(BM_TuneOnlyChart)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Every channel busy now and then, the chart off and on.
const std::vector<std::string> kComingAndGoing = {"--signal=144-148~1/2"};
double squelchLimit() {
  tb::ConfigRecord defaults;
  double bytes = 11 + 4 * (7 + 8);
  return 1 / (bytes * kBitsPerByte / kBaud + 4 * defaults.scanTimingA);
}

void BM_SquelchBusy(benchmark::State& state) {
  runScan(state, 0, squelchLimit(), false, kComingAndGoing);
}
BENCHMARK(BM_SquelchBusy)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_SquelchBusyChart(benchmark::State& state) {
  runScan(state, 0, squelchLimit(), true, kComingAndGoing);
}
BENCHMARK(BM_SquelchBusyChart)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
