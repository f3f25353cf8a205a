#pragma once

#include "files/files_state.h"
#include "radio/radio_state.h"
#include "shell/config_record.h"
#include "shell/error_handler.h"
#include "shell/prompts.h"
#include "shell/shell.h"

namespace tb {

/// What the memory load and read work with.
struct MemoryContext {
  Shell& sh;
  RadioState& radio;
  ConfigRecord& config;
  FilesState& files;
  PromptData& prompts;
  ErrorState& errors;
};

/// The kinds whose memory channels can be loaded and read (3, 5..32, 34);
/// the utilities menu offers R, L and S only for them.
bool memoryKindSupported(int kind);

/// A record channel of a Kenwood load or read mapped to the radio: with
/// the split memories, record channels 90..109 share the radio's channels
/// 90..99, an even one as VFO A ('A'), an odd one as VFO B ('B'). Channels
/// outside 90..109 keep their number and have no half (' ').
struct SplitChannel {
  int channel = 0;
  char half = ' ';
};
SplitChannel KenwoodSplitChannel(int n);

/// Writes the records of the in-memory file (or, when `selective`, only
/// the selected ones) into the radio's memory channels, counting up from
/// the start channel, with the family's sequence; shows each record as it
/// goes, pauses on a key and stops on Esc. Returns to the caller (the
/// utilities menu) with the window closed. Device failures go to the
/// general error handler.
void LoadRadioMemories(MemoryContext& ctx, bool selective);

/// Reads the radio's memory channels from a start channel on into a new
/// in-memory file named through the file selector, one record per channel,
/// until the last channel, the file's capacity or Esc. The file is left
/// modified, so leaving the utilities offers to save it.
void ReadRadioMemories(MemoryContext& ctx);

}  // namespace tb
