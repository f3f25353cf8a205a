// Arbitrary bytes to each companion reader (presets, banks, bypass list),
// chosen by the first byte, and the tables written back and read again.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "files/companion_files.h"

namespace {

// Calls abort itself, so a failed check stops the run even in builds where assert does nothing.
void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

// Sends the encoder's output through the same reader, so tables filled from damaged or short input
// are encoded and parsed too.
template <typename Table, typename Read, typename Encode>
void roundTrip(const std::string& bytes, Read read, Encode encode) {
  Table table{};
  std::istringstream in(bytes);
  read(in, table);
  std::istringstream again(encode(table));
  Table back{};
  read(again, back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  // The first byte only picks the reader and is not part of the file's content; the size check
  // above makes it safe to read.
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      roundTrip<tb::PresetTable>(bytes, tb::readPresets, tb::encodePresets);
      break;
    case 1:
      roundTrip<tb::BankTable>(bytes, tb::readBanks, tb::encodeBanks);
      break;
    default: {
      tb::BypassList list;
      std::istringstream in(bytes);
      tb::readBypass(in, list);
      // The count must stay within the 27 bypass frequencies however the input is cut.
      check(list.bypassCount >= 0 && list.bypassCount <= 27);
      for (const auto& e : list.entries) {
        check(e.size() <= 255);
      }
      roundTrip<tb::BypassList>(bytes, tb::readBypass, tb::encodeBypass);
      break;
    }
  }
  return 0;
}
