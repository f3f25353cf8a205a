// The spectrum display: a full redraw (scrolling, a view switch) and the
// column update a range scan makes on every confirmed reading, drawn into
// the screen buffer. The update runs inside the scan loop, so it must cost
// next to nothing beside a radio exchange (milliseconds).
#include <benchmark/benchmark.h>

#include "platform/child_runner.h"
#include "platform/clock.h"
#include "platform/scripted_console.h"
#include "scan/spectrum.h"

namespace {

struct Bench {
  Bench()
      : console(clock), shell(tb::Platform{console, clock, children, ".", {}}) {
    display.spectrumTallyInUse = true;
    for (int s = 0; s < tb::kSpectrumSteps; ++s) {
      tally.spectrumTable[s] =
          tb::StepTally{static_cast<uint8_t>(s % 17), s % 40};
    }
    auto c = ctx();
    tb::toggleSpectrum(c);
  }
  tb::SpectrumContext ctx() {
    return tb::SpectrumContext{shell, tally, file,      display, 100.0, 160.0,
                               0.01,  ".01", passCount, keypad,  true};
  }
  tb::FakeClock clock;
  tb::ScriptedConsole console;
  tb::FakeChildRunner children;
  tb::Shell shell;
  tb::SpectrumTally tally;
  tb::FrequencyFile file;
  tb::SpectrumDisplay display;
  long passCount = 1;
  bool keypad = false;
};

void BM_SpectrumRedraw(benchmark::State& state) {
  Bench b;
  auto c = b.ctx();
  b.display.spectrumView = static_cast<int>(state.range(0));
  for (auto _ : state) {
    tb::redrawSpectrum(c);
    benchmark::DoNotOptimize(b.shell.screen.at(19, 40));
  }
}
BENCHMARK(BM_SpectrumRedraw)->Arg(0)->Arg(1);

void BM_SpectrumStep(benchmark::State& state) {
  Bench b;
  auto c = b.ctx();
  b.display.spectrumView = static_cast<int>(state.range(0));
  int s = 0;
  for (auto _ : state) {
    tb::moveSpectrumCursor(c, s);
    tb::updateSpectrumCell(c, s, s % 17, true);
    s = s >= 6000 ? 0 : s + 1;
  }
}
BENCHMARK(BM_SpectrumStep)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
