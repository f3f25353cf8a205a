// Frequency-file input and output: a full 400-record STANDARD file loaded
// and saved (the save includes the flush to disk that makes it safe), and a
// 10,000-record RANDOM store opened and paged through its index.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/file_loading.h"
#include "files/random_store.h"
#include "files/standard_format.h"

namespace {

namespace fs = std::filesystem;

/// A folder with the benchmark's files, removed at exit.
struct Folder {
  // The process id in the name keeps two runs going at the same time out of each other's files.
  Folder() {
    path = fs::temp_directory_path() /
           ("tb_files_bench_" + std::to_string(::getpid()));
    fs::create_directories(path);
  }
  ~Folder() {
    // The error_code form reports a failed removal without a filesystem exception, which would end
    // the program if it left a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// The static is built at the first call and destroyed at normal exit, so the benchmarks share one
// folder and the files in it outlast the function that wrote them.
Folder& folder() {
  static Folder f;
  return f;
}

// Every field filled to its usual width.
tb::FrequencyFile fullFile() {
  tb::FrequencyFile file;
  for (int k = 1; k <= tb::FrequencyFile::recordCapacity; ++k) {
    tb::FrequencyRecord& r = file.record(k);
    // Adding 10000 and dropping the leading 1 pads the number to four digits: k = 7 gives 10007,
    // then "0007.12500".
    r.frequency = std::to_string(10000 + k).substr(1) + ".12500";
    r.description = "Channel " + std::to_string(k);
    r.comment = std::string(60, 'c');
    r.mode = 16 + k % 18;
    r.increment = ".0125";
    r.stamp = "06-14 17:42";
    r.selected = k % 2;
    r.attenuator = k % 2;
    r.agc = k % 3;
    r.bandwidth = k % 6;
  }
  file.recordCount = tb::FrequencyFile::recordCapacity;
  file.duplexOffset = ".600";
  return file;
}

void BM_LoadStandard400(benchmark::State& state) {
  const std::string bytes = tb::encodeStandardFile(fullFile());
  {
    // The inner block closes the stream, so the whole file is written out before the first load.
    std::ofstream out(folder().path / "FULL.FRQ", std::ios::binary);
    out << bytes;
  }
  tb::FilesState files;
  files.file.fileName = "FULL.frq";
  for (auto _ : state) {
    auto outcome = tb::loadFrequencyFile(files, folder().path, {});
    benchmark::DoNotOptimize(outcome);
    // A count other than 400 ends the run with an error, so that the time of a short load is not
    // reported as a result.
    if (files.file.recordCount != 400) {
      state.SkipWithError("short load");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadStandard400)->Unit(benchmark::kMicrosecond);

void BM_EncodeStandard400(benchmark::State& state) {
  const tb::FrequencyFile file = fullFile();
  // Kept outside the loop because each pass destroys its own string, while the byte count is
  // needed after the last one.
  size_t size = 0;
  for (auto _ : state) {
    std::string bytes = tb::encodeStandardFile(file);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_EncodeStandard400)->Unit(benchmark::kMicrosecond);

void BM_SaveStandard400(benchmark::State& state) {
  const tb::FrequencyFile file = fullFile();
  const fs::path path = folder().path / "SAVED.FRQ";
  for (auto _ : state) {
    // Each pass saves to the same path, so after the first one the file already exists. The size
    // read below relies on at least one save having been made.
    tb::saveStandardFile(path, file);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_SaveStandard400)->Unit(benchmark::kMicrosecond);

constexpr int kStoreRecords = 10000;

// A 10,000-record store whose index lists the records in reverse.
void makeStore() {
  // Both RANDOM benchmarks call this, and the library may run each function several times while it
  // settles on an iteration count; the flag lets only the first call in the process build the
  // store.
  static bool made = false;
  if (made) {
    return;
  }
  made = true;
  std::string scn, ind;
  scn.reserve(kStoreRecords * tb::kRandomRecordLength);
  tb::FrequencyRecord r;
  r.description = "Stored channel";
  r.comment = std::string(40, 'c');
  r.mode = 22;
  r.selected = 1;
  for (int k = 1; k <= kStoreRecords; ++k) {
    r.frequency = std::to_string(100000 + k).substr(1) + ".0000";
    scn += tb::encodeRandomImage(r);
    // Entry k points at record 10001 - k: the first entry names record 10000 and the last names
    // record 1, so reading in list order walks the data file backwards.
    auto entry = tb::encodeIndexEntry(kStoreRecords + 1 - k, "");
    ind.append(entry.data(), entry.size());
  }
  // The unnamed stream is closed at the end of the statement, so both files are complete when
  // makeStore returns.
  std::ofstream(folder().path / "BIG.SCN", std::ios::binary) << scn;
  std::ofstream(folder().path / "BIG.IND", std::ios::binary) << ind;
}

void BM_OpenRandom10000(benchmark::State& state) {
  makeStore();
  tb::RandomStore store;
  tb::nameRandomStore(store, folder().path, "", "big");
  for (auto _ : state) {
    bool ok = tb::openRandomStore(store);
    benchmark::DoNotOptimize(ok);
  }
  // Checked once after the timed loop, so the comparison adds nothing to the figure.
  if (store.recordCount != kStoreRecords) {
    state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_OpenRandom10000)->Unit(benchmark::kMicrosecond);

// One screen page of the list editor: ten records through the index.
void BM_ReadRandomPage(benchmark::State& state) {
  makeStore();
  tb::RandomStore store;
  tb::FrequencyFile file;
  tb::nameRandomStore(store, folder().path, "", "big");
  tb::openRandomStore(store);
  int first = 1;
  for (auto _ : state) {
    for (int n = first; n < first + 10; ++n) {
      bool ok = tb::readRandomRecord(store, file, n);
      benchmark::DoNotOptimize(ok);
    }
    // A stride of 997 keeps successive pages far apart in the store. The starts run 1, 998, 1995
    // and so on to 9971; the next would be 10968, above 9990, so it goes back to 1. A page
    // therefore never runs past the last record.
    first = first + 997 > kStoreRecords - 10 ? 1 : first + 997;
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ReadRandomPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
