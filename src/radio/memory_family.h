#pragma once

// The memory load and read as each family does them; the common loop in
// radio_memories.cpp counts channels, shows progress and serves the keys.

#include <string>
#include <string_view>
#include <vector>

#include "files/frequency_file.h"
#include "radio/radio_memories.h"

namespace tb {

/// One load run as the set-up shaped it.
struct LoadRun {
  bool selective = false;
  /// Highest record index (0-based) the run looks at.
  int lastIndex = 0;
  /// The run ends once the channel counter passes this (selective loads and
  /// the IC-R7100 / IC-R9000); otherwise after the last index.
  int lastChannel = 0;
  bool stopOnChannel = false;
  /// Kenwood: record channels 90..109 go to the split halves.
  bool includeSplits = false;
  /// AR-2500: position in the current bank.
  int bankCounter = 1;
  /// What the progress line shows after "In Mem.Chan. ".
  std::string progressChannel;
};

/// One read run as the set-up shaped it.
struct ReadRun {
  /// The run ends before a channel number beyond this.
  int lastChannel = 99;
  /// Added to the channel number where it is shown.
  int offset = 0;
  /// The radio has nothing more to give (AR-2500 past its last bank).
  bool exhausted = false;
};

/// What one memory channel held.
struct ChannelReading {
  FrequencyRecord record;
  /// The channel answered as empty (" Channel is Empty " is shown).
  bool empty = false;
  /// The family named the record itself (Kenwood, AR-2500).
  bool named = false;
  /// Pause after the channel, seconds.
  double extraPause = 0;
  /// The AR-2500 shows its bank beside the channel.
  std::string progressSuffix;
};

/// A family's memory steps; a null step does nothing.
struct MemoryCommands {
  /// After the first key: prompts and link. False leaves the run.
  bool (*setUpLoad)(MemoryContext&, LoadRun&) = nullptr;
  /// Writes one record into channel c (the number the radio counts with is
  /// c + offset where a family adds one).
  void (*writeRecord)(MemoryContext&, LoadRun&, const FrequencyRecord&,
                      int c) = nullptr;
  /// Prompts and link before the start channel is asked. False leaves.
  bool (*setUpRead)(MemoryContext&, ReadRun&) = nullptr;
  /// Reads channel n: normally one reading, none when a key skipped it, and
  /// a whole bank at once on the AR-2500.
  std::vector<ChannelReading> (*readChannel)(MemoryContext&, ReadRun&,
                                             int n) = nullptr;
  /// After the last channel read, while the link is still open.
  void (*afterRead)(MemoryContext&) = nullptr;
};

/// The memory steps of a family (all null for families without them).
const MemoryCommands& memoryCommands(ProtocolFamily family);

MemoryCommands icomMemoryCommands();
MemoryCommands yaesuMemoryCommands();
MemoryCommands kenwoodMemoryCommands();
MemoryCommands ar3000MemoryCommands();
MemoryCommands nrdMemoryCommands();
MemoryCommands drakeMemoryCommands();
MemoryCommands aor2500MemoryCommands();

/// Opens the link and hands the radio to the PC before a run; always true,
/// so it can stand as a set-up step.
bool takeRadioControl(MemoryContext& ctx);
inline bool takeRadioControl(MemoryContext& ctx, LoadRun&) {
  return takeRadioControl(ctx);
}

/// A number a memory run asks for on the box's own rows.
struct MemoryNumberQuestion {
  std::string_view prompt;
  int row = 0;
  int column = 0;
  int width = 0;
  int lowest = 0;
  int highest = 0;
};

/// Asks for a number, offering `value`; the first digit typed replaces it.
/// The row is cleared afterwards. On Enter `value` takes the answer clamped
/// to the question's range; false on Esc, leaving `value` as it was.
bool askMemoryNumber(MemoryContext& ctx, const MemoryNumberQuestion& q,
                     int& value);

/// Asks "Start with Radio Channel # " at the row given, column 22, and
/// keeps the answer as the start channel (0..9999). False on Esc.
bool askStartChannel(MemoryContext& ctx, int row);

/// The radio's channel counter seen as text: zero-padded to three digits,
/// four beyond 999.
std::string channelText3(int c);
/// Its last two digits.
std::string channelText2(int c);

/// Pauses on the memory run's clock.
void memoryPause(MemoryContext& ctx, double seconds);

}  // namespace tb
