// Tunes per second against tunebox-rigsim over a pseudo-terminal at 9600
// baud, next to what the wire itself would allow: a tune with an unchanged
// mode is one 11-byte CI-V frame, 10 bits a byte, so 9600 / 110 = 87.3
// tunes a second on a real cable. A pseudo-terminal does not pace bytes, so
// the figures show the program's own cost per tune and round trip.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_rigsim.h"
#include "radio/framing.h"
#include "radio/radio_link.h"
#include "radio/tuning.h"

namespace {

constexpr double kBaud = 9600;
constexpr double kFrameBytes = 11;

using Station = tb::testing::LiveRadio;

/// Opens kind 24 (IC-R7100) at 9600 baud on the emulator; false when the
/// emulator is not there.
bool openStation(benchmark::State& state, tb::bench::BenchRigsim& sim,
                 Station& s) {
  if (sim.pty().empty()) {
    state.SkipWithError("tunebox-rigsim not found: build it first");
    return false;
  }
  s.radio.link.comPorts.com1 = sim.pty();
  s.radio.radioKind = 24;
  s.radio.tuning.mode = 23;
  s.config.radioPortSpec = "COM1:9600,N,8,1";
  tb::OpenRadioLink(s.shell, s.radio, s.config);
  tb::TuneRadio(s.shell, s.radio, 145.0);  // the one mode frame
  tb::WaitReply(s.shell, s.radio, 7 + 7 + 11);
  return true;
}

void setCounters(benchmark::State& state) {
  state.counters["tunes_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["wire_limit_per_s"] = kBaud / (kFrameBytes * 10);
}

// Tunes across 145..146 MHz in 12.5 kHz steps. With waitEcho each tune waits
// for the bus to carry its frame back; without, the receive side is only
// drained, as the listen step of a fast range scan does.
void runTunes(benchmark::State& state, bool waitEcho) {
  tb::bench::BenchRigsim sim({"--address=52"});
  Station s;
  if (!openStation(state, sim, s)) {
    return;
  }
  double f = 145.0;
  for (auto _ : state) {
    f = f >= 146.0 ? 145.0 : f + 0.0125;
    tb::TuneRadio(s.shell, s.radio, f);
    if (waitEcho) {
      tb::WaitReply(s.shell, s.radio, static_cast<size_t>(kFrameBytes));
    } else {
      s.radio.link.serial->readAll();
    }
  }
  setCounters(state);
}

/// Tune after tune, the way a fast range scan sends them.
void BM_TuneWrite(benchmark::State& state) { runTunes(state, false); }
BENCHMARK(BM_TuneWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// A tune followed by waiting for the bus to carry the frame back.
void BM_TuneRoundTrip(benchmark::State& state) { runTunes(state, true); }
BENCHMARK(BM_TuneRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
