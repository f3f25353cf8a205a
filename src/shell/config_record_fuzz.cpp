#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/config_record.h"

// Any bytes must read without a crash, and whatever was read must survive a
// write and a second read unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tb::ConfigRecord first;
  int read = tb::parseConfig(bytes, first);
  if (read < 0 || read > tb::kConfigFieldCount) {
    std::abort();
  }
  tb::applyConfigDefaults(first);
  tb::checkPortStrings(first);
  const std::string written = tb::serializeConfig(first);
  tb::ConfigRecord second;
  if (tb::parseConfig(written, second) != tb::kConfigFieldCount) {
    std::abort();
  }
  if (tb::serializeConfig(second) != written) {
    std::abort();
  }
  return 0;
}
