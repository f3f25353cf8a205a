/*
 * Reads and writes the three small data files kept beside the program's main data: presets, scan
 * banks and the bypass list. Each is a plain sequence of texts and numbers without names or
 * counts, so only the order of the calls says which value is which. Each reader and its encoder
 * must therefore list the same values in the same order. Loading finds and opens the file and then
 * runs the stream reader over it; saving encodes the whole table in memory and hands it over for
 * atomic replacement.
 */
#include "files/companion_files.h"

#include <fstream>

#include "files/text_values.h"
#include "platform/dos_path.h"

namespace tb {

namespace {

// Reads a text into `to`; false at the end of the file.
bool readInto(ValueReader& in, std::string& to) {
  auto v = in.text();
  // Returning before `to` is touched is what lets entries beyond the end of a short file keep
  // their earlier contents.
  if (!v) {
    return false;
  }
  to = std::move(*v);
  return true;
}

// The overload for whole numbers. The type of the target picks the reader, so changing a field's
// type also changes how it is read from the file.
bool readInto(ValueReader& in, int& to) {
  auto v = in.wholeNumber();
  if (!v) {
    return false;
  }
  to = *v;
  return true;
}

// True means only that the file was opened. A file that ends early still counts as loaded, because
// the callers' lambdas drop the reader's own result.
template <typename Reader, typename Table>
bool loadFrom(const std::filesystem::path& folder, const char* name,
              Table& table, Reader read) {
  std::ifstream in;
  if (!openDataFile(resolveDosPath(folder, name), in)) {
    return false;
  }
  read(in, table);
  return true;
}

}  // namespace

void recountBypass(BypassList& list) {
  list.bypassCount = 0;
  for (int n = 1; n <= kBypassFrequencies; ++n) {
    if (!list.entries[n].empty()) {
      // Overwritten at each entry in use, so the last one wins and gaps below it are included:
      // entries 1 and 5 alone give 5.
      list.bypassCount = n;
    }
  }
}

bool readPresets(std::istream& stream, PresetTable& presets) {
  ValueReader in(stream);
  for (int n = 1; n <= kPresetCount; ++n) {
    PresetBand& p = presets[n];
    // The || chain reads strictly from left to right and stops at the first value missing. This is
    // the file's order, not that of the struct, and must match encodePresets.
    if (!readInto(in, p.lowText) || !readInto(in, p.highText) ||
        !readInto(in, p.mode) || !readInto(in, p.description) ||
        !readInto(in, p.incrementText)) {
      return false;
    }
  }
  return true;
}

bool readBanks(std::istream& stream, BankTable& banks) {
  ValueReader in(stream);
  for (int n = 1; n <= kBankCount; ++n) {
    ScanBank& b = banks[n];
    if (!readInto(in, b.description) || !readInto(in, b.lowText) ||
        !readInto(in, b.highText) || !readInto(in, b.mode) ||
        !readInto(in, b.incrementText) || !readInto(in, b.selected)) {
      return false;
    }
    // Four reserved numbers close each bank. They are read and dropped, since leaving them unread
    // would shift every later bank.
    for (int reserved = 0; reserved < 4; ++reserved) {
      if (!in.number()) {
        return false;
      }
    }
  }
  return true;
}

bool readBypass(std::istream& stream, BypassList& list) {
  ValueReader in(stream);
  bool complete = true;
  for (int n = 1; n <= kBypassTexts && complete; ++n) {
    complete = readInto(in, list.entries[n]);
  }
  for (int kind = 1; kind <= kDetectionKinds && complete; ++kind) {
    complete = readInto(in, list.detectionMethod[kind]);
  }
  // Runs after a short read as well, so the count always fits the entries as they now stand.
  recountBypass(list);
  return complete;
}

std::string encodePresets(const PresetTable& presets) {
  std::string out;
  for (int n = 1; n <= kPresetCount; ++n) {
    const PresetBand& p = presets[n];
    appendText(out, p.lowText);
    appendText(out, p.highText);
    appendNumber(out, p.mode);
    appendText(out, p.description);
    appendText(out, p.incrementText);
  }
  return out;
}

std::string encodeBanks(const BankTable& banks) {
  std::string out;
  for (int n = 1; n <= kBankCount; ++n) {
    const ScanBank& b = banks[n];
    appendText(out, b.description);
    appendText(out, b.lowText);
    appendText(out, b.highText);
    appendNumber(out, b.mode);
    appendText(out, b.incrementText);
    appendNumber(out, b.selected);
    for (int reserved = 0; reserved < 4; ++reserved) {
      // The reserved numbers are not kept in ScanBank, so zeros are written whatever the file held
      // before.
      appendNumber(out, 0);
    }
  }
  return out;
}

std::string encodeBypass(const BypassList& list) {
  std::string out;
  for (int n = 1; n <= kBypassTexts; ++n) {
    appendText(out, list.entries[n]);
  }
  // The detection methods follow the 36 texts directly, as readBypass expects.
  for (int kind = 1; kind <= kDetectionKinds; ++kind) {
    appendNumber(out, list.detectionMethod[kind]);
  }
  return out;
}

bool loadPresets(const std::filesystem::path& folder, PresetTable& presets) {
  return loadFrom(folder, kPresetFileName, presets,
                  [](std::istream& in, PresetTable& t) { readPresets(in, t); });
}

bool loadBanks(const std::filesystem::path& folder, BankTable& banks) {
  return loadFrom(folder, kBankFileName, banks,
                  [](std::istream& in, BankTable& t) { readBanks(in, t); });
}

bool loadBypass(const std::filesystem::path& folder, BypassList& list) {
  return loadFrom(folder, kBypassReadName, list,
                  [](std::istream& in, BypassList& t) { readBypass(in, t); });
}

void savePresets(const std::filesystem::path& folder,
                 const PresetTable& presets) {
  writeFileAtomic(resolveDosPath(folder, kPresetFileName),
                  encodePresets(presets));
}

void saveBanks(const std::filesystem::path& folder, const BankTable& banks) {
  writeFileAtomic(resolveDosPath(folder, kBankFileName), encodeBanks(banks));
}

void saveBypass(const std::filesystem::path& folder, const BypassList& list) {
  // The write name differs from the read name only in case; resolveDosPath is what makes both lead
  // to one file.
  writeFileAtomic(resolveDosPath(folder, kBypassWriteName), encodeBypass(list));
}

}  // namespace tb
