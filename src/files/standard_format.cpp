#include "files/standard_format.h"

#include <algorithm>
#include <vector>

#include "files/text_values.h"
#include "platform/dos_path.h"
#include "shell/format.h"

namespace tb {

namespace {

constexpr size_t kStampLength = 12;

// Reads one record's values in the given layout; false when the file ended
// first.
bool readRecord(ValueReader& in, bool oldLayout, FrequencyRecord& r) {
  auto frequency = in.text();
  auto mode = in.wholeNumber();
  auto description = in.text();
  auto selected = in.wholeNumber();
  auto comment = in.text();
  auto stamp = in.text();
  if (!frequency || !mode || !description || !selected || !comment || !stamp) {
    return false;
  }
  r.frequency = *frequency;
  r.mode = *mode;
  r.description = *description;
  r.selected = *selected;
  r.comment = *comment;
  r.stamp = stamp->substr(0, std::min(stamp->size(), kStampLength));
  if (oldLayout) {
    return true;
  }
  auto increment = in.text();
  auto attenuator = in.wholeNumber();
  auto agc = in.wholeNumber();
  if (!increment || !attenuator || !agc) {
    return false;
  }
  r.increment = *increment;
  r.attenuator = *attenuator;
  r.agc = *agc;
  return true;
}

// The first record 1..last - 1 holding the same non-zero frequency, or 0.
int findDuplicate(const FrequencyFile& file, int last,
                  const std::string& frequency) {
  for (int n = 1; n < last; ++n) {
    if (sameFrequency(file.slots[n].frequency, frequency)) {
      return n;
    }
  }
  return 0;
}

}  // namespace

StandardReadResult readStandardFile(std::istream& stream, FrequencyFile& file,
                                    const StandardReadOptions& options,
                                    const StandardReadHooks* hooks) {
  StandardReadResult result;
  ValueReader in(stream);
  const bool oldLayout = file.formatVersion == 1;
  file.formatVersion = 0;
  const bool merging = file.recordCount > 0;
  if (!merging) {
    // A priority record left from another file would point anywhere.
    file.priorityRecord = 0;
  }

  auto count = in.number();
  if (!count) {
    result.endedEarly = true;
    return result;
  }
  result.countInFile = *count;
  const int base = file.recordCount;
  const int room = FrequencyFile::recordCapacity - base;
  int toRead = 0;
  if (*count > room) {
    toRead = room;
    result.cutShort = true;
  } else if (*count >= 1) {
    toRead = static_cast<int>(*count);
  }

  // Where each record of this file went: its slot, or 0 when dropped.
  std::vector<int> slotOf;
  slotOf.reserve(static_cast<size_t>(toRead));
  for (int k = 1; k <= toRead; ++k) {
    FrequencyRecord r;
    if (!readRecord(in, oldLayout, r)) {
      result.endedEarly = true;
      // A duplicate-checking load ends here without the tally offer; so
      // does any other load whose file ends early.
      return result;
    }
    if (hooks && hooks->recordRead) {
      hooks->recordRead(k);
    }
    const int slot = file.recordCount + 1;
    if (options.checkDuplicates) {
      if (int existing = findDuplicate(file, slot, r.frequency)) {
        ++result.duplicatesDropped;
        slotOf.push_back(0);
        if (hooks && hooks->duplicateFound) {
          hooks->duplicateFound(existing, file.slots[existing].frequency);
        }
        continue;
      }
    }
    file.slots[slot] = std::move(r);
    file.recordCount = slot;
    slotOf.push_back(slot);
    ++result.recordsKept;
  }

  if (result.cutShort) {
    // Like a load stopped for want of memory: no trailer, no groups, and
    // the utilities menu warns that the file did not fully load.
    ++file.memoryLimitHits;
    result.offerTallies = true;
    return result;
  }

  result.endedEarly = true;
  auto priority = in.wholeNumber();
  if (!priority) {
    return result;
  }
  if (!merging) {
    // Kept as read even when it names no record, so that saving gives the
    // file back unchanged; priorityChannel() tells whether it is usable.
    file.priorityRecord = *priority;
  } else if (priorityChannel(file) == 0 && *priority >= 1 &&
             *priority <= toRead && slotOf[*priority - 1] > 0) {
    // The merged file's priority channel, where its record now lies.
    file.priorityRecord = slotOf[*priority - 1];
  }
  if (!in.number()) {
    return result;
  }
  auto keypad = in.text();
  if (!keypad) {
    return result;
  }
  file.keypadOption = *keypad;
  if (!in.number() || !in.number()) {
    return result;
  }
  auto spectrum = in.wholeNumber();
  if (!spectrum) {
    return result;
  }
  file.tallyChanged = *spectrum;
  auto kept = in.number();
  if (!kept) {
    return result;
  }
  file.keptTrailerValue = *kept;
  auto duplex = in.text();
  if (!duplex) {
    return result;
  }
  file.duplexOffset = *duplex;
  if (!in.number() || !in.number() || !in.number()) {
    return result;
  }

  for (int k = 0; k < toRead; ++k) {
    auto bandwidth = in.wholeNumber();
    auto reserved1 = in.number();
    auto reserved2 = in.number();
    if (!bandwidth) {
      return result;
    }
    if (slotOf[k] > 0) {
      file.slots[slotOf[k]].bandwidth = *bandwidth;
    }
    if (!reserved2) {
      return result;
    }
    (void)reserved1;
  }
  result.endedEarly = false;
  result.offerTallies = true;
  return result;
}

std::string encodeStandardFile(const FrequencyFile& file) {
  const bool oldLayout = file.formatVersion == 1;
  const int n = std::clamp(file.recordCount, 0, FrequencyFile::recordCapacity);
  std::string out;
  out.reserve(static_cast<size_t>(n) * 96 + 64);
  out.append(numberFormat(n));
  out.append("\r\n");
  for (int k = 1; k <= n; ++k) {
    const FrequencyRecord& r = file.slots[k];
    appendText(out, r.frequency);
    appendNumber(out, r.mode);
    appendText(out, r.description);
    appendNumber(out, r.selected);
    appendText(out, r.comment);
    appendText(out, r.stamp);
    if (!oldLayout) {
      appendText(out, r.increment);
      appendNumber(out, r.attenuator);
      appendNumber(out, r.agc);
    }
  }
  appendNumber(out, file.priorityRecord);
  appendNumber(out, 0);
  appendText(out, file.keypadOption);
  appendNumber(out, 0);
  appendNumber(out, 0);
  appendNumber(out, file.tallyChanged);
  appendNumber(out, file.keptTrailerValue);
  appendText(out, file.duplexOffset);
  appendNumber(out, 0);
  appendNumber(out, 0);
  appendNumber(out, 0);
  for (int k = 1; k <= n; ++k) {
    appendNumber(out, file.slots[k].bandwidth);
    appendNumber(out, 0);
    appendNumber(out, 0);
  }
  return out;
}

void saveStandardFile(const std::filesystem::path& path,
                      const FrequencyFile& file) {
  writeFileAtomic(path, encodeStandardFile(file));
}

}  // namespace tb
