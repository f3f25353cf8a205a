// Arbitrary bytes as a tally file, read against files of every size.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "files/tally_file.h"

namespace {

void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (int count : {0, 3, 400}) {
    tb::FrequencyFile file;
    file.recordCount = count;
    tb::SpectrumTally spectrum;
    std::istringstream in(bytes);
    auto steps = tb::readTallyFile(in, spectrum, file);
    check(spectrum.spectrumTable.size() == size_t{tb::kSpectrumSteps});
    check(file.tallyTable.size() == size_t{tb::kTallySlots});
    if (steps) {
      check(*steps >= 0 && *steps < tb::kSpectrumSteps);
      // Whatever was read writes back within the byte form.
      std::string saved = tb::encodeTallyFile(spectrum, file, *steps);
      for (size_t i = saved.find('\n') + 1; i < saved.size(); ++i) {
        check(static_cast<unsigned char>(saved[i]) >= 128);
      }
    }
    for (const auto& row : file.tallyTable) {
      for (uint8_t v : row) {
        check(v <= 127);
      }
    }
  }
  return 0;
}
