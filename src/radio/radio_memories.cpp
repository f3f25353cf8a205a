// The memory load and read: the parts every family shares (window, start
// channel, channel counting, progress, keys, the file) around the family's
// own write and query steps in memory_family.h.
#include "radio/radio_memories.h"

#include <filesystem>

#include "files/file_selector.h"
#include "files/random_store.h"
#include "platform/program_error.h"
#include "radio/families/kenwood/kenwood.h"
#include "radio/memory_family.h"
#include "radio/radio_link.h"
#include "radio/signal_letter.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

// Moves frequency records between the file held in memory, or its random store, and a radio's
// memory channels. A load walks the records, works out a channel for each and hands a copy to the
// family's write step; a read walks the channels, asks the family for readings and files them as
// records. In both runs the family's set-up step comes before the first channel is touched, and
// the start channel is kept in the radio state between runs. Keys are looked at between channels,
// so Esc takes effect once the current one is finished.
constexpr std::string_view kPressToGo =
    "Press <ESC> to exit or any key to continue";
constexpr std::string_view kEmptyText = " Channel is Empty ";

void clearRow(Shell& sh, int row, int from, int to) {
  sh.screen.fillRegion(row, from, 1, to - from + 1, ' ', sh.boxAttr());
}

void showAt(Shell& sh, int row, int col, std::string_view text, int to) {
  // Both columns are inclusive, hence the + 1: columns 22 to 74 make 53 blanks.
  clearRow(sh, row, col, to);
  sh.screen.printAt(row, col, text.substr(0, static_cast<size_t>(to - col + 1)),
                    sh.boxAttr());
}

/// A key pauses the run; Esc then ends it. True when the run is to end.
/// The run waits for no key otherwise, so this is where the progress
/// reaches the terminal.
bool keyService(Shell& sh) {
  sh.present();
  if (!keyWaiting(sh)) {
    return false;
  }
  // The first key only pauses, unless it is Esc; the second decides. Esc ends the run there, and
  // any other key resumes it.
  int first = readKeyNow(sh);
  if (first == key::kEsc) {
    return true;
  }
  return waitKey(sh) == key::kEsc;
}

/// The first question of both runs; false on Esc.
bool pressToGo(Shell& sh, int row) {
  showAt(sh, row, 22, kPressToGo, 74);
  return waitKey(sh) != key::kEsc;
}

/// Everything the run does with the radio goes through the general error
/// handler: retry, skip or back to the menu.
template <typename F>
void guardedStep(MemoryContext& ctx, std::string_view where, F&& step) {
  withRetry(ctx.sh, ctx.errors, where, step);
}

void releaseRadio(MemoryContext& ctx) {
  RadioState& radio = ctx.radio;
  // Cleared before the link test, so the flag is also reset when a run is left before any link was
  // opened.
  radio.tuning.memoryLoadMode = false;
  if (!radioLinkOpen(radio)) {
    return;
  }
  try {
    // SetRemoteState takes the wanted state from the radio's listen state, so the field is set
    // first. takeRadioControl sets 0 to begin a run; 1 hands the radio back.
    radio.listen.remoteState = 1;
    SetRemoteState(ctx.sh, radio);
  } catch (const ProgramError&) {
    // The link is closed next; a radio that has gone away must not keep
    // the user in the run.
  }
  // The last command may still be on its way: a port opened again at once
  // (a read straight after a load) would flush it unread.
  memoryPause(ctx, 0.25);
  CloseRadioLink(radio);
}

int recordsHeld(MemoryContext& ctx) {
  FrequencyFile& file = ctx.files.file;
  if (file.fileFormat != FileFormat::kRandom) {
    return file.recordCount;
  }
  RandomStore& store = ctx.files.store;
  nameRandomStore(store, ctx.sh.platform.workDir, file.dataPath, file.fileStem);
  // A store that cannot be opened counts as holding nothing, so the load loop ends before its
  // first record.
  return openRandomStore(store) ? store.recordCount : 0;
}

// Record numbers start at 1. For a random file the result points into the file's one scratch slot,
// so it must not be kept across another read; null means the read failed, which ends the load.
const FrequencyRecord* recordAt(MemoryContext& ctx, int n) {
  FrequencyFile& file = ctx.files.file;
  if (file.fileFormat != FileFormat::kRandom) {
    return &file.record(n);
  }
  if (!readRandomRecord(ctx.files.store, file, n)) {
    return nullptr;
  }
  return &file.scratchSlot();
}

// Gives the last zero-based record index, inclusive: 99 lets 100 records through, and 109 adds the
// ten more that the split channels take. The Kenwood answers depend on the model and on the split
// choice, so this is called after the family's set-up step.
int lastLoadIndex(const MemoryContext& ctx, const LoadRun& run) {
  const RadioState& radio = ctx.radio;
  if (run.selective) {
    return ctx.files.file.recordCount;
  }
  if (radio.radioKind == kind::kKenwood) {
    if (radio.kenwoodModel == 3) {
      return 40;
    }
    return run.includeSplits ? 109 : 99;
  }
  return radio.catalogue.memories(radio.radioKind);
}

}  // namespace

bool memoryKindSupported(int kind) {
  return kind == 3 || (kind >= 5 && kind <= 32) || kind == 34;
}

// Two neighbouring record channels meet on one radio channel. 94 gives 90 + 4 / 2 = 92 with 'A',
// and 95 gives 90 + (95 - 91) / 2 = 92 with 'B'; the last one, 109, gives 99 'B'.
SplitChannel KenwoodSplitChannel(int n) {
  if (n < 90 || n > 109) {
    return {n, ' '};
  }
  if (n % 2 == 0) {
    return {90 + (n - 90) / 2, 'A'};
  }
  return {90 + (n - 91) / 2, 'B'};
}

// Pads to at least three digits and drops the sign: 7 and -7 both give "007". Longer numbers are
// not cut, so 1234 stays "1234".
std::string channelText3(int c) {
  std::string digits = std::to_string(c < 0 ? -c : c);
  if (digits.size() < 3) {
    digits.insert(0, 3 - digits.size(), '0');
  }
  return digits;
}

// Keeps the last two digits, so 7 gives "07" and 105 gives "05". The cut cannot run below zero
// because channelText3 returns three characters or more.
std::string channelText2(int c) {
  std::string t = channelText3(c);
  return t.substr(t.size() - 2);
}

void memoryPause(MemoryContext& ctx, double seconds) {
  ctx.sh.platform.clock.sleep(seconds);
}

// The link has to be open before the remote state can be sent. The result is true on each return,
// so a failure does not show in it.
bool takeRadioControl(MemoryContext& ctx) {
  OpenRadioLink(ctx.sh, ctx.radio, ctx.config);
  ctx.radio.listen.remoteState = 0;
  SetRemoteState(ctx.sh, ctx.radio);
  return true;
}

bool askMemoryNumber(MemoryContext& ctx, const MemoryNumberQuestion& q,
                     int& value) {
  Shell& sh = ctx.sh;
  // The field editor takes its settings from the shell's field state, which other questions share,
  // so they are filled in anew before the call.
  sh.field.prompt = std::string(q.prompt);
  sh.field.defaultText = numberText(value);
  sh.field.row = q.row;
  sh.field.column = q.column;
  sh.field.width = q.width;
  sh.field.numericOnly = true;
  sh.field.noWindow = true;
  // The number offered is replaced by the first digit typed.
  sh.field.entryMode = 1;
  std::string answer = editField(sh);
  clearRow(sh, q.row, 6, 74);
  // Esc comes back as a one-character answer and must be caught before the conversion to a number.
  // `value` is then left as it was.
  if (answer == std::string(1, static_cast<char>(key::kEsc))) {
    return false;
  }
  value = clampToInt(basicVal(answer), q.lowest, q.highest);
  return true;
}

bool askStartChannel(MemoryContext& ctx, int row) {
  clearRow(ctx.sh, row, 6, 74);
  // The stored start channel is both the number offered and the place the answer goes, so the next
  // run offers the last one chosen.
  return askMemoryNumber(ctx,
                         {.prompt = "Start with Radio Channel # ",
                          .row = row,
                          .column = 22,
                          .width = 4,
                          .lowest = 0,
                          .highest = 9999},
                         ctx.radio.memories.startChannel);
}

void LoadRadioMemories(MemoryContext& ctx, bool selective) {
  Shell& sh = ctx.sh;
  RadioState& radio = ctx.radio;
  int k = radio.radioKind;
  if (!memoryKindSupported(k)) {
    return;
  }
  const MemoryCommands& family = memoryCommands(familyOf(k));
  // A saved window's right border is its last column: the box reaches one
  // further so that the lines can be cleared to column 74.
  openWindow(sh, 0, 16, 23, 5, 76, true);
  sh.screen.printAt(16, 25,
                    " " + radioDisplayName(radio, k) + " Load Facility ",
                    sh.boxAttr());
  // Each exit after the window is opened goes through here. releaseRadio copes with a closed link,
  // so this also serves the exits before set-up.
  auto leave = [&] {
    releaseRadio(ctx);
    closeWindow(sh);
  };
  LoadRun run;
  run.selective = selective;
  int memories = radio.catalogue.memories(k);
  if (selective || k == kind::kOptoScan || k == kind::kIcR7100 ||
      k == kind::kIcR9000) {
    if (!askStartChannel(ctx, 19)) {
      return leave();
    }
    if (k == kind::kOptoScan && radio.memories.startChannel == 0) {
      radio.memories.startChannel = 1;
    }
  } else {
    // A plain load on the other kinds begins at channel 0, whatever start an earlier run left
    // behind.
    radio.memories.startChannel = 0;
  }
  // These loads can start anywhere, so the record limit alone would not keep them inside the
  // radio. With 100 memories the last channel written is 99.
  if (selective || k == kind::kIcR7100 || k == kind::kIcR9000) {
    run.lastChannel = memories - 1;
    run.stopOnChannel = true;
  }
  if (!pressToGo(sh, 19)) {
    return leave();
  }
  clearRow(sh, 19, 6, 74);
  bool ready = true;
  guardedStep(ctx, "LoadRadioMemories", [&] {
    // A family without a set-up step needs just the open link; the comma expression then yields
    // true.
    ready = family.setUpLoad ? family.setUpLoad(ctx, run)
                             : (OpenRadioLink(sh, radio, ctx.config), true);
  });
  if (!ready) {
    return leave();
  }
  int count = recordsHeld(ctx);
  run.lastIndex = lastLoadIndex(ctx, run);
  // One below the start, because the loop raises it before use.
  int c = radio.memories.startChannel - 1;
  for (int i = 0; i <= run.lastIndex && i < count; ++i) {
    const FrequencyRecord* record = recordAt(ctx, i + 1);
    if (record == nullptr) {
      break;
    }
    // Tested before the channel is counted, so unselected records leave no gap: from start 10, a
    // selected, an unselected and a selected record use channels 10 and 11.
    if (selective && record->selected == 0) {
      continue;
    }
    ++c;
    if (run.stopOnChannel && c > run.lastChannel) {
      break;
    }
    // The channel is already counted here, so a record without a usable frequency leaves a gap:
    // from start 0, with the second of three records blank, channels 0 and 2 are written and 1 is
    // left alone. OptoScan records are written regardless.
    if (k != kind::kOptoScan && basicVal(record->frequency) < 0.15) {
      continue;
    }
    run.progressChannel = channelText3(c);
    // The write may reuse the scratch slot (a RANDOM file), so it works
    // on its own copy.
    FrequencyRecord copy = *record;
    if (family.writeRecord) {
      guardedStep(ctx, "LoadRadioMemories",
                  [&] { family.writeRecord(ctx, run, copy, c); });
    }
    showAt(sh, 21, 14,
           "Loading " + copy.frequency + " Mhz-Record# " + numberText(i + 1) +
               " In Mem.Chan. " + run.progressChannel,
           74);
    if (keyService(sh)) {
      break;
    }
  }
  leave();
}

void ReadRadioMemories(MemoryContext& ctx) {
  Shell& sh = ctx.sh;
  RadioState& radio = ctx.radio;
  FrequencyFile& file = ctx.files.file;
  int k = radio.radioKind;
  if (!memoryKindSupported(k)) {
    return;
  }
  radio.tuning.autoRead = false;
  CloseRadioLink(radio);
  SelectResult chosen = selectFile(sh, ctx.files);
  // Nothing has been cleared yet, so backing out here keeps the file that was in memory.
  if (chosen.escaped || chosen.stem.empty()) {
    return;
  }
  // The selector's help line is no longer true.
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.textAttr());
  file.fileName = chosen.stem + ".frq";
  clearFile(file);
  clearTallyTable(file);
  file.priorityRecord = 0;

  const MemoryCommands& family = memoryCommands(familyOf(k));
  openWindow(sh, 0, 18, 24, 5, 77, true);
  auto leave = [&] {
    releaseRadio(ctx);
    closeWindow(sh);
  };
  if (!pressToGo(sh, 20)) {
    return leave();
  }
  clearRow(sh, 20, 6, 75);
  ReadRun run;
  // Added to the channel number in names and progress text for kinds that are shown counting from
  // 1: channel 399 becomes "CH-400". The family is still asked for the unshifted number.
  run.offset = (k >= 13 && k <= 30) || k == 32 || k == 34 ? 1 : 0;
  run.lastChannel = radio.catalogue.memories(k);
  bool ready = true;
  if (family.setUpRead) {
    guardedStep(ctx, "ReadRadioMemories",
                [&] { ready = family.setUpRead(ctx, run); });
  }
  if (!ready) {
    return leave();
  }
  bool random = file.fileFormat == FileFormat::kRandom;
  if (random) {
    RandomStore& store = ctx.files.store;
    nameRandomStore(store, sh.platform.workDir, file.dataPath, file.fileStem);
    std::error_code ec;
    // Old store files go first so that the new read does not mix with earlier records. The error
    // code keeps a missing file from throwing.
    std::filesystem::remove(store.scnPath, ec);
    std::filesystem::remove(store.indPath, ec);
    openRandomStore(store);
  }
  if (!askStartChannel(ctx, 21)) {
    return leave();
  }
  int start = radio.memories.startChannel;
  int read = 0;
  bool stop = false;
  // `i` counts channels passed and `read` counts records kept; they drift apart when a channel
  // yields no reading.
  for (int i = 0; !stop;) {
    int n = start + i;
    if (n > run.lastChannel || read >= FrequencyFile::recordCapacity) {
      break;
    }
    std::vector<ChannelReading> readings;
    if (family.readChannel) {
      guardedStep(ctx, "ReadRadioMemories",
                  [&] { readings = family.readChannel(ctx, run, n); });
    } else {
      // A radio that cannot be asked still gets its channel's record.
      readings.emplace_back();
    }
    // The channel is passed over without a record. Without this step the loop would ask for the
    // same channel again.
    if (readings.empty()) {
      ++i;
      stop = keyService(sh);
    }
    for (ChannelReading& r : readings) {
      // One answer may carry several channels, so both limits are tested again for each reading.
      if (n > run.lastChannel || read >= FrequencyFile::recordCapacity) {
        stop = true;
        break;
      }
      if (!r.named) {
        r.record.description = "CH-" + channelText3(n + run.offset);
        r.record.selected = 1;
      }
      ++read;
      if (random) {
        guardedStep(ctx, "ReadRadioMemories", [&] {
          writeRandomRecord(ctx.files.store, r.record, true);
        });
        file.recordCount = read;
      } else {
        file.record(read) = r.record;
        file.recordCount = read;
      }
      std::string line = k == kind::kOptoScan
                             ? " READING MEMORY " + r.record.description +
                                   "  " + r.record.frequency + " "
                             : " READING MEMORY CH #" +
                                   numberText(run.offset + n) + "  " +
                                   r.record.frequency + "  ";
      if (r.empty) {
        line += kEmptyText;
      }
      line += r.progressSuffix;
      showAt(sh, 21, 10, line, 75);
      memoryPause(ctx, r.extraPause);
      // Each reading uses up one channel. Ten readings from channel 20 are numbered 20 to 29, and
      // the next query is for 30.
      ++i;
      n = start + i;
      if (keyService(sh)) {
        stop = true;
        break;
      }
    }
    // The family sets this through `run`. It is tested after the readings are stored, so those of
    // the final answer are kept.
    if (run.exhausted) {
      break;
    }
  }
  file.modified = read > 0;
  closeWindow(sh);
  // The normal end does not use `leave`, since that would close the link this step still needs.
  if (family.afterRead && radioLinkOpen(radio)) {
    guardedStep(ctx, "ReadRadioMemories", [&] { family.afterRead(ctx); });
  }
  radio.tuning.memoryLoadMode = false;
  CloseRadioLink(radio);
}

}  // namespace tb
