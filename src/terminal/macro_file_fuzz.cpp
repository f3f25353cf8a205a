// Arbitrary bytes as the macro file.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "terminal/macro_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tb::MacroTable macros;
  std::istringstream in(bytes);
  tb::readMacros(in, macros);
  // Whatever the input, a text that was read must hold at most 255 bytes; a longer one aborts,
  // which the fuzzer reports as a crash.
  for (const auto& m : macros) {
    if (m.size() > 255) {
      std::abort();
    }
  }
  std::istringstream again(tb::encodeMacros(macros));
  tb::MacroTable back;
  tb::readMacros(again, back);
  return 0;
}
