// The utilities screens: sorting 400 records by each key, the list editor
// redrawing its page after a key, and the editor paging a 10,000-record
// RANDOM store (ten records read from disk per page).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/list_editor.h"
#include "files/random_store.h"
#include "files/record_sort.h"
#include "platform/child_runner.h"
#include "platform/clock.h"
#include "platform/scripted_console.h"

namespace {

namespace fs = std::filesystem;

tb::FrequencyFile fullFile() {
  tb::FrequencyFile file;
  for (int k = 1; k <= tb::FrequencyFile::recordCapacity; ++k) {
    tb::FrequencyRecord& r = file.record(k);
    // Scrambled so that every key has work to do.
    int j = (k * 7919) % 400;
    // 7919 and 400 share no factor, so over 400 records j takes each value from 0 to 399 once: k =
    // 1 gives 319 and "0319.12500", k = 2 gives 238. Frequencies and descriptions are thus unique,
    // while the fields taken from a smaller remainder repeat and give the sort equal keys.
    r.frequency = std::to_string(10000 + j).substr(1) + ".12500";
    r.description = "Channel " + std::to_string(j);
    r.comment = "note " + std::to_string(j % 37);
    r.mode = 16 + j % 18;
    r.stamp = "06-14 " + std::to_string(10 + j % 13) + ":42";
    r.selected = 1;
    // The tallies sit in a table beside the records, under the same number k, and not in the
    // record itself.
    file.tallyTable[k][tb::kHitCountRow] = static_cast<uint8_t>(j % 75);
    file.tallyTable[k][tb::kLastSignalRow] = static_cast<uint8_t>(j % 17);
  }
  file.recordCount = tb::FrequencyFile::recordCapacity;
  return file;
}

void BM_Sort400(benchmark::State& state) {
  const auto field = static_cast<tb::SortField>(state.range(0));
  const tb::FrequencyFile original = fullFile();
  tb::FrequencyFile file = original;
  bool descending = false;
  for (auto _ : state) {
    // The file is not scrambled again between passes. Only the first sort meets the mixed order;
    // each later one starts from the previous result, and the changed direction gives it an order
    // to turn round instead of a finished one.
    tb::sortRecords(file, field, descending);
    descending = !descending;
    benchmark::DoNotOptimize(file.slots[1]);
  }
}
BENCHMARK(BM_Sort400)->DenseRange(1, 7)->Unit(benchmark::kMicrosecond);

/// The editor on a headless shell; each iteration is one key and the
/// redraw that follows it.
struct EditorRig {
  explicit EditorRig(fs::path dir)
      : console(clock),
        shell(tb::Platform{console, clock, children, std::move(dir), {}}),
        ctx(shell, files, spectrum, steps, presets, prompts, errors, state) {
    ctx.radioKind = 8;
  }
  // Queues all the keys before the editor starts. The editor then takes them until the script is
  // empty, and the ScriptExhausted exception is what brings control back here.
  void run(int keys, int scanCode) {
    for (int i = 0; i < keys; ++i) {
      console.extended(scanCode);
    }
    try {
      tb::listEditor(ctx, tb::ListKind::kFile);
    } catch (const tb::ScriptExhausted&) {
    }
    // Leaving by exception can skip the editor's own closing steps, so the window list is emptied
    // before the next run.
    shell.windows.clear();
  }
  // Members are built in the order declared: console needs clock, shell needs console, clock and
  // children, and ctx is given the shell and all the state, so it must stay last.
  tb::FakeClock clock;
  tb::ScriptedConsole console;
  tb::FakeChildRunner children;
  tb::Shell shell;
  tb::FilesState files;
  tb::SpectrumTally spectrum;
  int steps = 0;
  tb::PresetTable presets{};
  tb::PromptData prompts;
  tb::ErrorState errors;
  tb::UtilitiesState state;
  tb::UtilitiesContext ctx;
};

constexpr int kKeysPerRun = 200;
constexpr int kDownScan = 80;
constexpr int kPageDownScan = 81;

void BM_EditorRedraw(benchmark::State& state) {
  EditorRig rig(fs::temp_directory_path());
  rig.files.file = fullFile();
  for (auto _ : state) {
    // A fresh editor state makes each pass start from the same place.
    rig.state.editor = {};
    rig.run(kKeysPerRun, kDownScan);
  }
  state.SetItemsProcessed(state.iterations() * kKeysPerRun);
  state.SetLabel("items = key + full redraw");
}
BENCHMARK(BM_EditorRedraw)->Unit(benchmark::kMillisecond);

void BM_RandomStorePaging(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() /
                 ("tb_util_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "BIG.scn", std::ios::binary);
    tb::FrequencyFile f = fullFile();
    for (int k = 0; k < 10000; ++k) {
      // Slots are used from 1: k = 0 takes slot 1, k = 399 slot 400 and k = 400 slot 1 again, so
      // the 400 records are written 25 times over.
      out << tb::encodeRandomImage(f.slots[1 + k % 400]);
    }
  }
  EditorRig rig(dir);
  rig.files.file.fileFormat = tb::FileFormat::kRandom;
  rig.files.file.fileStem = "BIG";
  tb::nameRandomStore(rig.files.store, dir, "", "BIG");
  for (auto _ : state) {
    // Starts each pass at the top of the list. 200 pages of ten records cover about 2,000 of the
    // 10,000, so the keys run out well before the list does.
    rig.files.store.listPosition = 1;
    rig.run(kKeysPerRun, kPageDownScan);
  }
  state.SetItemsProcessed(state.iterations() * kKeysPerRun);
  state.SetLabel("items = page of 10 records read and drawn");
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_RandomStorePaging)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
