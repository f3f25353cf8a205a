// Arbitrary bytes as a RANDOM record image, as index entries, and as a whole
// .SCN/.IND pair on disk read through the index.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/random_store.h"

namespace {

void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // One image: decoding never fails, and encoding always gives 155 bytes
  // that decode to the same record.
  tb::FrequencyRecord r = tb::decodeRandomImage(bytes.substr(0, 155));
  const std::string image = tb::encodeRandomImage(r);
  check(image.size() == 155);
  tb::FrequencyRecord back = tb::decodeRandomImage(image);
  check(back.frequency == r.frequency && back.comment == r.comment);

  for (size_t at = 0; at + 12 <= bytes.size() && at < 1200; at += 12) {
    tb::IndexEntry e = tb::decodeIndexEntry(bytes.substr(at, 12));
    check(e.key.size() == 8);
  }

  // The first byte splits the input into an index and a data file.
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("tb_random_fuzz_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  size_t split = size == 0 ? 0 : (data[0] * 12) % (size + 1);
  writeFile(dir / "F.IND", bytes.substr(0, split));
  writeFile(dir / "F.SCN", bytes.substr(split));
  tb::RandomStore store;
  tb::FrequencyFile file;
  tb::nameRandomStore(store, dir, "", "F");
  if (tb::openRandomStore(store)) {
    check(store.recordCount == static_cast<int>((size - split) / 155));
    for (int n = 0; n <= store.recordCount + 1 && n < 200; ++n) {
      bool ok = tb::readRandomRecord(store, file, n);
      if (ok) {
        check(store.lastRecord >= 1 && store.lastRecord <= store.recordCount);
      } else {
        check(file.scratchSlot() == tb::FrequencyRecord{});
      }
    }
  }
  return 0;
}
