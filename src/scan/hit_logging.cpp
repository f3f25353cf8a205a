/*
 * Records scan hits in the frequency file or a random file, according to the log mode picked in
 * chooseLogMode. logHit first chooses a slot, then looks for duplicates where the mode asks for
 * it, fills in the channel data and, in the manual modes, prompts for description, comment and
 * stamp. A record opened at the end of the file is provisional until then, and Log::withdraw can
 * take it back. Messages share row 22, and clearLogMessageIfDue wipes a duplicate notice once its
 * time is up.
 */
#include "scan/hit_logging.h"

#include <cstdio>

#include "files/random_store.h"
#include "shell/clock_display.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/windows.h"

namespace tb {

namespace {

// The options live as text in numbered entries of the same list type that holds the bypass
// frequencies.
constexpr int kStampSetting = 33;
constexpr int kBirdieSetting = 29;
constexpr int kMessageRow = 22;
constexpr double kMessageSeconds = 2.0;
constexpr const char kEsc[] = "\x1b";

struct ModeLabels {
  const char* legend;
  const char* title;
};
// Indexed by log mode, so the order must follow the mode numbers; chooseLogMode also offers them
// as keys 0 to 6.
constexpr ModeLabels kModeLabels[] = {
    {"<L>=Log OFF", "Logging to Diskfile OFF"},
    {"<L>=Log  ON", "Auto-Logging ON - No Dupe Checks"},
    {"<L>=Log MANUAL", "Logging with MANUAL Input prompts"},
    {"<L>=Auto DUPE FRQchk", "Auto Logging - Dupe Freq. Hits"},
    {"<L>=Man.Log(DupDscr)", "Manual Logging - Duplicate Description prompts"},
    {"<L>=Man.Log(DupFreq)", "Manual Logging - Duplicate Frequency Prompts"},
    {"<L>=Rand.FileLogging", "Random File Logging-No Dupe Checks"},
};

bool validMode(int m) {
  return m >= logmode::kOff && m <= logmode::kRandomFile;
}

bool settingOn(const BypassList& s, int entry) {
  return basicVal(s.entries[static_cast<size_t>(entry)]) != 0;
}

// A DOS file stem: up to 8 characters DOS accepts in a name. Anything that
// could leave the data folder (separators, drive colons) is refused.
bool validStem(std::string_view stem) {
  if (stem.empty() || stem.size() > 8) {
    return false;
  }
  for (char ch : stem) {
    unsigned char u = static_cast<unsigned char>(ch);
    // A dot is not accepted, so the caller cuts off an extension before asking.
    bool ok =
        (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
        (u >= 'a' && u <= 'z') ||
        std::string_view("_-$!#%&@^~()'{}").find(ch) != std::string_view::npos;
    if (!ok) {
      return false;
    }
  }
  return true;
}

void showLoggingLine(LogContext& c, int number) {
  c.sh.screen.printAt(kMessageRow, 2,
                      std::string(23, ' ') + " Logging Record  #" +
                          numberFormat(number) + std::string(17, ' '),
                      c.sh.currentAttr());
  c.log.messageShownAt = c.sh.platform.clock.now();
}

void showDuplicateLine(LogContext& c, int record, int hits,
                       const std::string& description) {
  // Slot numbers are shown one lower than they are stored: record 13 appears as #12.
  std::string text = "Duplicate Found at #" + numberText(record - 1) + " " +
                     numberText(hits) + " HITS-\"" + description + "\"";
  c.sh.screen.printAt(kMessageRow, 4, padTo(text, 75), c.sh.currentAttr());
  c.log.messageShownAt = c.sh.platform.clock.now();
  c.log.messageNeedsClearing = true;
}

int hitCountOf(const FrequencyFile& file, int record) {
  return file.tallyTable.at(static_cast<size_t>(record))[kHitCountRow];
}

// One log in progress: which slot it writes and whether it opened a new
// record at the end of the file (which a refusal or Esc takes back).
struct Log {
  LogContext& c;
  FrequencyFile& file;
  int target = 0;
  bool added = false;
  int countBefore = 0;

  // Clears the texts of the opened slot and restores the old count. Resetting `added` makes a
  // second call harmless, and a log that reused a slot is left untouched.
  void withdraw() {
    if (!added) {
      return;
    }
    FrequencyRecord& r = file.record(target);
    r.description.clear();
    r.comment.clear();
    r.frequency.clear();
    file.recordCount = countBefore;
    added = false;
  }
};

}  // namespace

std::string_view logLabel(int logMode) {
  return validMode(logMode) ? kModeLabels[logMode].legend : "";
}

std::string_view logModeTitle(int logMode) {
  return validMode(logMode) ? kModeLabels[logMode].title : "";
}

bool stampOptionOn(const BypassList& settings) {
  return settingOn(settings, kStampSetting);
}

void setStampOption(BypassList& settings, bool on) {
  settings.entries[kStampSetting] = on ? "1" : "0";
}

bool birdieLockoutOn(const BypassList& settings) {
  return settingOn(settings, kBirdieSetting);
}

std::string stampText(Shell& sh) {
  LocalTime lt = toLocalTime(sh.now());
  std::string clock = clockText(sh.clock, lt.hour, lt.minute, lt.second);
  // The local clock supplies its two-character half of the day; otherwise the zone label is cut or
  // padded to the same width, so the date starts at a fixed place.
  std::string half = sh.clock.utcDisplay == 0 ? clock.substr(9, 2)
                                              : padTo(sh.clock.zoneLabel, 2);
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d", lt.month % 100, lt.day % 100);
  return clock.substr(0, 5) + half + date;
}

// Treats the comment as 12 slots of 6 characters and puts the note into the first blank one.
// "88.5" with the note "100.0" becomes "88.5  100.0 ". A note already in the text is not repeated,
// and one that finds no blank slot is dropped.
std::string addToneNote(std::string_view comment, std::string_view note) {
  constexpr size_t kSlots = 12, kSlot = 6;
  std::string text = padTo(comment, kSlots * kSlot);
  bool present = !note.empty() && text.find(note) != std::string::npos;
  if (!present) {
    std::string entry = std::string(note) + " ";
    if (entry.size() > kSlot) {
      entry.resize(kSlot);
    }
    for (size_t s = 0; s < kSlots; ++s) {
      if (text.compare(s * kSlot, kSlot, std::string(kSlot, ' ')) == 0) {
        text.replace(s * kSlot, entry.size(), entry);
        break;
      }
    }
  }
  // One blank of the trailing run stays, as the comment has always ended.
  size_t end = text.find_last_not_of(' ');
  size_t keep = end == std::string::npos ? 1 : end + 2;
  if (keep < text.size()) {
    text.resize(keep);
  }
  return text;
}

// Returns the slot that took the hit, which is an existing record for a duplicate and the scratch
// slot for random logging. nullopt means that logging is off, the channel is locked out, the file
// is full, or the user declined or pressed Esc.
std::optional<int> logHit(LogContext& c, const HitChannel& channel,
                          bool byHand) {
  HitLogState& st = c.log;
  const int logMode = st.logMode;
  if (!validMode(logMode) || logMode == logmode::kOff) {
    return std::nullopt;
  }
  const auto& birdies = c.spectrum.birdieFlags;
  if (birdieLockoutOn(c.settings) && channel.channelIndex >= 0 &&
      static_cast<size_t>(channel.channelIndex) < birdies.size() &&
      birdies[static_cast<size_t>(channel.channelIndex)] != 0) {
    return std::nullopt;
  }
  FrequencyFile& file = c.files.file;
  const bool tones = c.radioKind == 12;
  file.modified = true;
  file.record(0) = FrequencyRecord{};
  file.record(0).frequency = "000.000000";
  // Taken before any prompt, so the stamp gives the time of the hit and not of the answer.
  std::string stamp = stampOptionOn(c.settings) ? stampText(c.sh) : "";

  Log log{c, file};
  // Kept from before the new slot is opened: the duplicate searches stop here and cannot find the
  // new record itself.
  log.countBefore = file.recordCount;
  if (logMode == logmode::kRandomFile) {
    log.target = FrequencyFile::scratchIndex;
  } else if (!file.full()) {
    log.target = ++file.recordCount;
    log.added = true;
  } else if (logMode == logmode::kAuto || logMode == logmode::kManual) {
    return std::nullopt;
  } else {
    // A full file still refreshes its duplicates; a new hit only fills the
    // work slot.
    log.target = FrequencyFile::scratchIndex;
  }
  const std::string formatted = formatFrequency(channel.frequencyText);

  bool onDuplicate = false;
  if (logMode == logmode::kAutoDupeFrequency ||
      logMode == logmode::kManualDupeFrequency) {
    if (!c.rangeScan && file.fileFormat == FileFormat::kRandom) {
      file.scratchSlot().selected = 1;
      writeRandomRecord(c.files.store, file.scratchSlot(), false);
    }
    for (int r = 1; r <= log.countBefore; ++r) {
      FrequencyRecord& rec = file.record(r);
      if (rec.frequency.empty() || !sameFrequency(rec.frequency, formatted)) {
        continue;
      }
      if (logMode == logmode::kManualDupeFrequency) {
        showMessage(c.sh, "\"" + rec.description + "\" @ \"" + formatted +
                              "\"  Already Exists - Log? y/N");
        // The confirmed duplicate takes the log; the record opened at the
        // end would otherwise stay behind without a frequency.
        log.withdraw();
        // Only Y goes on; any other key leaves the existing record as it was.
        if (c.sh.lastKey != "Y") {
          return std::nullopt;
        }
        log.target = r;
        onDuplicate = true;
        break;
      }
      // The stored count does not yet include this hit, hence the added one.
      showDuplicateLine(c, r, hitCountOf(file, r) + 1, rec.description);
      if (byHand && c.countHit) {
        c.countHit(r);
      }
      rec.selected = 1;
      rec.stamp = stamp;
      if (tones) {
        rec.comment = addToneNote(rec.comment, channel.toneText);
      }
      // The opened slot is not needed: with 40 records and a match at 12, the count goes to 41 and
      // back to 40, and 12 is returned.
      log.withdraw();
      return r;
    }
  }

  FrequencyRecord& rec = file.record(log.target);
  rec.frequency = formatted.substr(0, 10);
  rec.attenuator = channel.attenuator;
  rec.bandwidth = channel.bandwidth;
  rec.agc = channel.agc;
  rec.mode = channel.mode;
  // A confirmed duplicate keeps its texts, because the prompts below offer them as defaults.
  if (!onDuplicate) {
    rec.description.clear();
    rec.comment.clear();
  }
  if (tones) {
    rec.comment = addToneNote(rec.comment, channel.toneText);
  } else {
    rec.stamp = stamp;
  }
  rec.selected = 1;
  rec.increment = channel.incrementText;
  const int shownNumber = logMode == logmode::kRandomFile
                              ? c.files.store.recordCount + 1
                              : log.target - 1;
  showLoggingLine(c, shownNumber);

  if (logMode == logmode::kManual ||
      logMode == logmode::kManualDupeDescription ||
      logMode == logmode::kManualDupeFrequency) {
    PromptData& p = c.prompts;
    // Defaults: an existing record offers its own texts, a new one those of
    // the record before it.
    int before = onDuplicate ? log.target
                 : log.added ? log.target - 1
                             : file.recordCount;
    // The very first record has none before it, so the prompts start with empty defaults.
    const FrequencyRecord* prev = before >= 1 ? &file.record(before) : nullptr;
    auto ended = [&] {
      if (c.rangeScan) {
        log.withdraw();
      }
      return std::nullopt;
    };
    p.callSignLabel = logMode == logmode::kManualDupeDescription;
    p.previousDescription = prev ? prev->description : "";
    askPrompt(c.sh, p, 6);
    p.callSignLabel = false;
    if (c.sh.fieldResult == kEsc) {
      return ended();
    }
    const std::string answer = c.sh.fieldResult;
    // An empty answer must skip the search, since an empty string is found in every description.
    if (logMode == logmode::kManualDupeDescription && !answer.empty()) {
      for (int r = 1; r <= log.countBefore; ++r) {
        const FrequencyRecord& other = file.record(r);
        // The dots let an answer be tied to one end: "Demo" is searched as "..DEMO" plus 20 dots,
        // so "..DE" matches only at the start and "MO." only at the end.
        std::string field =
            ".." + upperCase(other.description) + std::string(20, '.');
        if (field.find(answer) == std::string::npos) {
          continue;
        }
        showMessage(c.sh, "<" + answer.substr(0, 10) + "> Exists as \"" +
                              other.description.substr(0, 10) + "\" on " +
                              other.frequency + " Mhz " + " - Log y/N");
        if (c.sh.lastKey != "Y") {
          log.withdraw();
          return std::nullopt;
        }
        // Only the first match is asked about; after Y the later ones are not looked at.
        break;
      }
    }
    showLoggingLine(c, shownNumber);
    rec.description = answer;
    p.previousComment = prev ? prev->comment : "";
    askPrompt(c.sh, p, 7);
    if (c.sh.fieldResult == kEsc) {
      return ended();
    }
    // This replaces the whole comment, including a tone note added earlier, which is why the Y
    // branch below adds the note again.
    rec.comment = c.sh.fieldResult;
    rec.stamp.clear();
    p.toneLabel = tones;
    p.stampOn = stampOptionOn(c.settings);
    askPrompt(c.sh, p, 8);
    p.toneLabel = false;
    if (c.sh.fieldResult == kEsc) {
      return ended();
    }
    // The answer also becomes the setting for later hits. If stamping was off, no time was taken
    // at the start and it is read now.
    if (c.sh.fieldResult == "Y") {
      setStampOption(c.settings, true);
      rec.stamp = stamp.empty() ? stampText(c.sh) : stamp;
      if (tones) {
        rec.comment = addToneNote(rec.comment, channel.toneText);
      }
    } else {
      setStampOption(c.settings, false);
    }
  }

  // The record sits in the scratch slot here, which the next hit overwrites, so it has to go to
  // the store now.
  if (logMode == logmode::kRandomFile) {
    writeRandomRecord(c.files.store, rec, true);
  }
  return log.target;
}

// Returns true only when a mode was set. The random file mode is stored last, so Esc or a refused
// name leaves the previous mode and file in place.
bool chooseLogMode(LogContext& c) {
  Shell& sh = c.sh;
  HitLogState& st = c.log;
  openWindow(sh, 2, 1, 11, 2, 60, true);
  for (int m = 0; m <= logmode::kRandomFile; ++m) {
    printAt(sh, 2 + m, 4,
            std::string(1, static_cast<char>('0' + m)) + "- " +
                std::string(logModeTitle(m)));
  }
  // The scan screen's clock sits under the window's right half: the window
  // hides it while it is open.
  waitKey(sh);
  closeWindow(sh);
  const std::string key = sh.lastKey;
  // Rejects Esc and keys reported as longer strings before the character is turned into a table
  // index.
  if (key.size() != 1 || key[0] < '0' || key[0] > '6') {
    return false;
  }
  const int chosen = key[0] - '0';
  if (chosen != logmode::kRandomFile) {
    st.logMode = chosen;
    return true;
  }
  FieldRequest& r = sh.field;
  r.prompt = "Input Random Filename for Logging File ";
  r.row = 20;
  r.column = 5;
  r.width = 8;
  r.defaultText = st.randomLogName;
  std::string answer = editField(sh);
  if (answer == kEsc) {
    return false;
  }
  // "HITS.DAT" becomes "HITS"; without a dot the whole answer is kept. An answer that starts with
  // a dot leaves an empty stem, which is refused.
  std::string stem = answer.substr(0, answer.find('.'));
  if (!validStem(stem)) {
    showMessage(sh, "Not a usable file name: \"" + stem + "\"");
    return false;
  }
  FilesState& files = c.files;
  st.randomLogName = stem;
  files.file.fileStem = stem;
  files.file.fileFormat = FileFormat::kRandom;
  setStampOption(c.settings, true);
  // The store must be given its folder and name before it is opened.
  nameRandomStore(files.store, sh.platform.workDir, files.file.dataPath, stem);
  // A name without a store yet starts one: the first log creates it.
  openRandomStore(files.store);
  st.logMode = chosen;
  return true;
}

void clearLogMessageIfDue(Shell& sh, HitLogState& log) {
  if (!log.messageNeedsClearing ||
      sh.platform.clock.now() <= log.messageShownAt + kMessageSeconds) {
    return;
  }
  sh.screen.fillRegion(kMessageRow, 4, 1, 75, ' ', sh.currentAttr());
  log.messageNeedsClearing = false;
}

}  // namespace tb
