// Feeds arbitrary bytes to the CSV channel-list reader, checks what it makes
// of them, and that its records survive CHIRP's CSV written and read again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/chirp_csv.h"
#include "files/csv_reader.h"

namespace {

// Aborts instead of using assert, which a build with NDEBUG drops; libFuzzer reports the abort as
// a crash and keeps the input.
void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (char delimiter : {',', ';', '\t'}) {
    tb::CsvSplit split = tb::splitCsv(bytes, delimiter);
    for (const auto& row : split.rows) {
      // A kept row has at least one field, since blank lines give no row, and its line number
      // counts from 1.
      check(row.line >= 1 && !row.fields.empty());
    }
  }
  tb::CsvImport in = tb::readFrequencyCsv(bytes);
  // A file refused as a whole must not hand over records as well.
  check(in.refusal.empty() || in.records.empty());
  // Each data row ends either as a record or as a skipped row, so none disappears without being
  // reported.
  check(in.records.size() + in.skipped.size() ==
        static_cast<size_t>(in.dataRows));
  std::vector<tb::FrequencyRecord> records;
  for (const auto& r : in.records) {
    const auto& rec = r.record;
    check(rec.frequency.size() == 10 && rec.description.size() <= 15 &&
          rec.comment.size() <= 70 && rec.mode >= 0 && rec.mode <= 99);
    auto hz = tb::parseDecimal(rec.frequency, 6);
    check(hz && *hz >= tb::kLowestImportHz - 5 && *hz <= tb::kHighestImportHz);
    records.push_back(rec);
  }

  std::vector<int> left;
  tb::CsvImport again = tb::readFrequencyCsv(tb::writeChirpCsv(records, &left));
  // Any imported record must be one that writeChirpCsv can express, so none may be left out of the
  // second pass.
  check(left.empty());
  check(again.refusal.empty() && again.skipped.empty());
  // Equal counts come first because the loop indexes both lists with the same i.
  check(again.records.size() == records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& a = records[i];
    const auto& b = again.records[i].record;
    check(a.frequency == b.frequency && a.mode == b.mode &&
          a.description == b.description && a.comment == b.comment &&
          a.selected == b.selected);
  }
  return 0;
}
