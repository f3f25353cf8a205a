// Tunes per second on each family against its emulator over a
// pseudo-terminal, next to that family's wire limit for one tune: the bytes
// of a tune at the kind's usual speed (10 bits a byte, 11 with two stop
// bits) plus the pauses the command sequence itself holds. The limit is
// measured by running one tune on a fake port and clock. A pseudo-terminal
// does not pace bytes, so a ratio near 1 means the program adds little to
// what the radio's protocol costs anyway.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "radio/radio_link.h"
#include "radio/radio_test_support.h"
#include "radio/rigsim_child.h"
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

std::string portSpec(int kind) {
  return "COM1:" + std::string(tb::defaultSerialSettings(kind));
}

/// Seconds one tune costs on the wire: bytes at the kind's speed plus the
/// pauses of its command sequence, from a tune on a fake port.
double wireSeconds(const Family& f) {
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
  double pauses = rig.rig.clock.now() - start;
  double bytes = static_cast<double>(rig.port->written().size() - before);
  const tb::SerialSettings& s = rig.port->settings;
  double bits = 1 + s.dataBits + s.stopBits +
                (s.parity == 'N' || s.parity == 'n' ? 0 : 1);
  return bytes * bits / s.baud + pauses;
}

void BM_FamilyTune(benchmark::State& state) {
  const Family& f = kFamilies[state.range(0)];
  state.SetLabel(std::string(f.name) + " kind " + std::to_string(f.kind));
  tb::testing::RigsimChild sim({tb::testing::rigsimPath(),
                                std::string("--family=") + f.name,
                                "--kind=" + std::to_string(f.kind)});
  std::string pty = sim.firstLine();
  if (pty.empty()) {
    state.SkipWithError("tunebox-rigsim not found: build it first");
    return;
  }
  tb::testing::LiveRadio r;
  r.radio.link.comPorts.com1 = pty;
  r.radio.radioKind = f.kind;
  r.radio.tuning.mode = f.mode;
  r.config.radioPortSpec = portSpec(f.kind);
  tb::OpenRadioLink(r.shell, r.radio, r.config);
  double mhz = 145.0;
  for (auto _ : state) {
    mhz = mhz >= 146.0 ? 145.0 : mhz + 0.0125;
    tb::TuneRadio(r.shell, r.radio, mhz);
    r.radio.link.serial->readAll();
  }
  double limit = 1 / wireSeconds(f);
  state.counters["tunes_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["wire_limit_per_s"] = limit;
  tb::CloseRadioLink(r.radio);
}
BENCHMARK(BM_FamilyTune)
    ->DenseRange(0, static_cast<int>(std::size(kFamilies)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
