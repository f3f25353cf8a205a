#pragma once

// Test-only: the rig the families' wire tests tune and read through.

#include <algorithm>
#include <string>

#include "radio/radio_test_support.h"
#include "radio/tuning.h"

namespace tb::testing {

/// A rig with `kind` open and the mode set; what the open sent is dropped.
struct Wire {
  explicit Wire(int kind, int mode = 16, bool idle = true) : rig(idle) {
    rig.select(kind);
    rig.radio.tuning.mode = mode;
    rig.open();
    rig.sent();
  }
  std::string text() {
    std::string all = rig.port->written();
    std::string fresh = all.substr(std::min(seenText, all.size()));
    seenText = all.size();
    rig.sent();
    return fresh;
  }
  void tune(double mhz) { TuneRadio(rig.shell(), rig.radio, mhz); }
  RadioRig rig;
  size_t seenText = 0;
};

}  // namespace tb::testing
