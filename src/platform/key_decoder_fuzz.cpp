// libFuzzer target: whatever bytes a terminal sends, the decoder must neither
// crash nor hand out a key the rest of the program cannot represent, and the
// escape time-out must always bring it back to rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/key_decoder.h"

namespace {

void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tb::KeyDecoder d;
  for (size_t i = 0; i < size; ++i) {
    // Byte 0xFF never reaches the decoder from a UTF-8 terminal; use it to
    // let the fuzzer place time-outs between bytes.
    if (data[i] == 0xFF) {
      d.expire();
      check(!d.incomplete());
    } else {
      d.feed(data[i]);
    }
    tb::RawKey k;
    while (d.next(k)) {
      bool character = k.scanCode == 0 && k.ch >= 0 && k.ch <= 255;
      bool extended = k.ch == 0 && k.scanCode > 0 && k.scanCode <= 255;
      check(character || extended);
    }
  }
  d.expire();
  check(!d.incomplete());
  return 0;
}
