#pragma once

// Test-only: a scripted console that keeps a copy of the screen each time it
// is shown, so a test can see boxes that were up while a key was awaited.

#include <string>
#include <vector>

#include "platform/scripted_console.h"

namespace tb::testing {

class RecordingConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  void present(const ScreenBuffer& screen) override {
    ScriptedConsole::present(screen);
    std::string rows;
    for (int r = 1; r <= kScreenRows; ++r) {
      rows += screen.rowText(r);
      rows += '\n';
    }
    frames.push_back(rows);
  }
  /// True when some shown screen held `text` on one row.
  bool shown(const std::string& text) const {
    for (const auto& f : frames) {
      if (f.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  std::vector<std::string> frames;
};

}  // namespace tb::testing
