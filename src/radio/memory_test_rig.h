#pragma once

// Test-only: the memory run on a fake port that keeps every write, for the
// families' memory tests.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/files_state.h"
#include "radio/radio_memories.h"
#include "radio/radio_test_support.h"
#include "shell/format.h"

namespace tb::testing {

struct Rec {
  std::string frequency;
  int mode = 17;
  std::string increment{};
  int attenuator = 0;
  int agc = 0;
  int bandwidth = 0;
  int selected = 1;
};

/// A radio of `kind` on a fake port whose every write is kept (the run
/// closes the link, so the port itself does not outlive it).
struct MemoryRig {
  explicit MemoryRig(int kind) : rig(false) {
    rig.select(kind);
    rig.config.radioPortSpec = "COM1:9600,N,8,1";
    rig.onNewPort = [this](FakeSerialPort& p) {
      p.onWrite = [this](FakeSerialPort& port, std::string_view bytes) {
        wire += bytes;
        timed.emplace_back(rig.rig.clock.now(), std::string(bytes));
        progress.push_back(rig.rig.text(21, 1, 80));
        if (answer) {
          answer(port, bytes);
        }
      };
    };
  }
  void records(const std::vector<Rec>& list) {
    FrequencyFile& f = files.file;
    clearFile(f);
    for (const Rec& r : list) {
      int n = *appendRecord(f);
      FrequencyRecord& x = f.record(n);
      x.frequency = r.frequency;
      x.mode = r.mode;
      x.increment = r.increment;
      x.attenuator = r.attenuator;
      x.agc = r.agc;
      x.bandwidth = r.bandwidth;
      x.selected = r.selected;
    }
  }
  /// Keys typed for the prompts, then nothing more is pressed.
  void keys(std::string_view text) {
    rig.rig.console.type(text);
    rig.rig.console.pause(1e9);
  }
  void load(bool selective) {
    MemoryContext ctx{rig.shell(), rig.radio, rig.config,
                      files,       prompts,   errors};
    LoadRadioMemories(ctx, selective);
  }
  void read() {
    MemoryContext ctx{rig.shell(), rig.radio, rig.config,
                      files,       prompts,   errors};
    ReadRadioMemories(ctx);
  }
  /// Everything written after the first occurrence of `from`.
  std::string after(std::string_view from) const {
    size_t at = wire.find(from);
    return at == std::string::npos ? "(not sent)" : wire.substr(at);
  }

  RadioRig rig;
  FilesState files;
  PromptData prompts;
  ErrorState errors;
  std::string wire;
  /// Each write and the time it began.
  std::vector<std::pair<double, std::string>> timed;
  /// The progress row as it stood at each write.
  std::vector<std::string> progress;
  bool shown(std::string_view text) const {
    for (const std::string& row : progress) {
      if (row.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  std::function<void(FakeSerialPort&, std::string_view)> answer;
};

inline std::string hex(std::string_view bytes) { return hexBytes(bytes); }

}  // namespace tb::testing
