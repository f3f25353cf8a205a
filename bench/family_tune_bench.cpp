// Tunes per second on each family against its emulator, the emulator paced
// like a line at the kind's usual speed (tunebox-rigsim --baud, with the
// kind's bits per byte), next to that family's wire limit for one tune: the
// bytes of a tune at that speed plus the pauses its command sequence holds,
// measured by one tune on a fake port and clock.
//
// The program hands its bytes to the terminal's buffer faster than a slow
// line carries them, so the time counted runs from the first tune until the
// emulator has taken in the last byte of the last one (its log stops
// growing). A ratio near 1 means the program adds little to what the radio's
// protocol costs anyway. Pauses that overlap bytes still on the line can
// take it above 1; an answer to every tune (the OptoScan interface
// acknowledges each frame with FBh on its shared bus) takes line time the
// limit does not count and keeps it below 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "bench_rigsim.h"
#include "radio/radio_link.h"
#include "radio/radio_test_support.h"
#include "radio/tuning.h"

namespace {

struct Family {
  const char* name;
  int kind;
  int mode;
};

/// One kind per family, the one most users have.
constexpr Family kFamilies[] = {
    {"icom", 24, 23},   {"yaesu", 32, 16},   {"yaesu", 2, 16},
    {"kenwood", 5, 17}, {"ar3000", 3, 23},   {"nrd", 8, 16},
    {"drake", 9, 22},   {"aor2500", 10, 23}, {"opto", 12, 23},
};

/// Seconds of line the emulator is given for the tunes it must take in.
constexpr double kLineSeconds = 4;

std::string portSpec(int kind) {
  return "COM1:" + std::string(tb::defaultSerialSettings(kind));
}

/// What one tune costs on the line at the kind's usual speed.
struct Wire {
  int baud = 0;
  int bitsPerByte = 10;
  double bytes = 0;
  double pauses = 0;
  double seconds() const { return bytes * bitsPerByte / baud + pauses; }
};

/// One tune on a fake port and clock: its bytes and the pauses between.
Wire wireOfOneTune(const Family& f) {
  tb::testing::RadioRig rig;
  rig.onNewPort = [](tb::FakeSerialPort& p) {
    p.onWrite = [](tb::FakeSerialPort& port, std::string_view b) {
      if (b == "ID;") {
        port.deliver("ID009;");
      }
    };
  };
  rig.select(f.kind);
  rig.config.radioPortSpec = portSpec(f.kind);
  rig.radio.tuning.mode = f.mode;
  rig.open();
  tb::TuneRadio(rig.shell(), rig.radio, 145.0);
  size_t before = rig.port->written().size();
  double start = rig.rig.clock.now();
  tb::TuneRadio(rig.shell(), rig.radio, 145.0125);
  Wire w;
  w.pauses = rig.rig.clock.now() - start;
  w.bytes = static_cast<double>(rig.port->written().size() - before);
  const tb::SerialSettings& s = rig.port->settings;
  w.baud = s.baud;
  w.bitsPerByte = 1 + s.dataBits + s.stopBits +
                  (s.parity == 'N' || s.parity == 'n' ? 0 : 1);
  return w;
}

void BM_FamilyTune(benchmark::State& state) {
  const Family& f = kFamilies[state.range(0)];
  state.SetLabel(std::string(f.name) + " kind " + std::to_string(f.kind));
  const Wire wire = wireOfOneTune(f);
  tb::bench::BenchRigsim sim(
      {std::string("--family=") + f.name, "--kind=" + std::to_string(f.kind),
       "--baud=" + std::to_string(wire.baud),
       "--byte-bits=" + std::to_string(wire.bitsPerByte)});
  if (sim.pty().empty()) {
    state.SkipWithError("tunebox-rigsim not found: build it first");
    return;
  }
  tb::testing::LiveRadio r;
  r.radio.link.comPorts.com1 = sim.pty();
  r.radio.radioKind = f.kind;
  r.radio.tuning.mode = f.mode;
  r.config.radioPortSpec = portSpec(f.kind);
  tb::OpenRadioLink(r.shell, r.radio, r.config);
  // The opening and the first tune (with its mode) are not counted.
  tb::TuneRadio(r.shell, r.radio, 145.0);
  sim.settle(0.5, 30);
  const long commandsBefore = sim.logged();
  const int tunes =
      std::max(10, static_cast<int>(std::ceil(kLineSeconds / wire.seconds())));
  double seconds = 0;
  for (auto _ : state) {
    double start = r.clock.monotonic();
    double mhz = 145.0;
    for (int i = 0; i < tunes; ++i) {
      mhz = mhz >= 146.0 ? 145.0 : mhz + 0.0125;
      tb::TuneRadio(r.shell, r.radio, mhz);
      r.radio.link.serial->readAll();
    }
    seconds = sim.settle(1.0, 120) - start;
  }
  double rate = tunes / seconds;
  double limit = 1 / wire.seconds();
  state.counters["baud"] = wire.baud;
  state.counters["tunes_per_s"] = rate;
  state.counters["wire_limit_per_s"] = limit;
  state.counters["ratio"] = rate / limit;
  state.counters["commands_taken"] =
      static_cast<double>(sim.logged() - commandsBefore);
  tb::CloseRadioLink(r.radio);
}
BENCHMARK(BM_FamilyTune)
    ->DenseRange(0, static_cast<int>(std::size(kFamilies)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
