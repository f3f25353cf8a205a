#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/tally_tables.h"

namespace tb {

struct RandomStore;

/// One stored channel. A slot that was never written holds empty texts and
/// zero numbers. Texts are bytes of the PC character set.
struct FrequencyRecord {
  std::string frequency;    ///< "0146.52000" form, or empty
  std::string description;  ///< 15 characters as edited
  std::string comment;      ///< up to 70 characters kept
  int mode = 0;             ///< mode code; 16..33 have names
  std::string increment;    ///< tuning step as typed, ".0125"
  std::string stamp;        ///< time of the last hit, or a tone code
  int selected = 0;         ///< non-zero: visited by the scanner
  int attenuator = 0;
  int agc = 0;        ///< 0 slow, 1 fast, 2 off
  int bandwidth = 0;  ///< filter code, meaning per radio kind
  bool operator==(const FrequencyRecord&) const = default;
};

enum class FileFormat {
  kStandard,  ///< the whole file in memory, saved as a .FRQ text file
  kRandom,    ///< records stay on disk in a .SCN store
};

/// The one in-memory frequency file, shared by the editor, the scanner, hit
/// logging and the radio memory functions for the whole run.
struct FrequencyFile {
  static constexpr int recordCapacity = kRecordCapacity;
  static constexpr int scratchIndex = kRecordCapacity + 1;

  /// Slot 0 is the empty template, 1..recordCapacity the records,
  /// scratchIndex the work record of RANDOM reads and hit logging.
  std::vector<FrequencyRecord> slots =
      std::vector<FrequencyRecord>(kRecordCapacity + 2);
  /// Hit history, hit count and last level of each slot; moves with its
  /// record.
  std::vector<RecordTally> tallyTable = std::vector<RecordTally>(kTallySlots);

  int recordCount = 0;
  /// Something changed since the last save offer.
  bool modified = false;
  /// Record number of the priority channel, 0 for none, as the file holds
  /// it: it may name no record (a hand-edited file); use priorityChannel()
  /// before indexing with it.
  int priorityRecord = 0;

  /// Folder prefix in DOS form, empty or ending in "\".
  std::string dataPath;
  /// Name without folder or extension.
  std::string fileStem;
  /// The name loads and saves use: dataPath + fileStem + ".frq"/".FRQ".
  std::string fileName;
  FileFormat fileFormat = FileFormat::kStandard;
  /// 0: current layout (" Version 5.02"); 1: old layout without increment,
  /// attenuator and AGC (" Version 1.0++"), used by the next load and save.
  int formatVersion = 0;
  /// Loads that stopped before the end of their file.
  int memoryLimitHits = 0;

  // Values kept in the file trailer.
  std::string keypadOption;  ///< the function keypad's option text
  std::string duplexOffset;  ///< duplex offset text as last entered
  /// Spectrum hits exist for this file and have changed: offers the tally
  /// file when the frequency file is saved.
  int tallyChanged = 0;
  /// A reserved trailer value that must be written back as it was read.
  double keptTrailerValue = 0;

  /// Last "n of m" text; RANDOM files keep showing it.
  std::string selectedCountText;
  /// The search text of the search screen; every load resets it.
  std::string searchText;

  FrequencyRecord& record(int n) { return slots.at(n); }
  const FrequencyRecord& record(int n) const { return slots.at(n); }
  FrequencyRecord& scratchSlot() { return slots[scratchIndex]; }
  const FrequencyRecord& scratchSlot() const { return slots[scratchIndex]; }
  bool full() const { return recordCount >= recordCapacity; }
};

/// Empties every record slot and sets recordCount to 0; the tallies are left
/// alone.
void clearFile(FrequencyFile& file);

/// Zeroes the per-record tallies of every slot.
void clearTallyTable(FrequencyFile& file);

/// Adds an empty record at the end: its number, or nullopt when the file is
/// full (the count stays at recordCapacity).
std::optional<int> appendRecord(FrequencyFile& file);

/// Opens an empty record at n (1..recordCount + 1), moving the records from
/// n on one slot down with their tallies. Refused (false) when the file is
/// full, because the last record would have nowhere to go, or when n is out
/// of range. The priority mark moves with its record.
bool insertBlank(FrequencyFile& file, int n);

/// Removes record n (1..recordCount), moving the records after it up with
/// their tallies; the freed last slot is emptied. False when out of range.
/// The priority mark follows its record, and is dropped with it.
bool deleteRecord(FrequencyFile& file, int n);

/// Exchanges records a and b (1..recordCount) with all their tally rows.
/// False when either is out of range.
bool swapRecords(FrequencyFile& file, int a, int b);

/// Sets `selected` on every slot 1..recordCapacity, empty ones included.
void selectAll(FrequencyFile& file, int value);

/// " 5 of 12": how many of the records are selected. In RANDOM format the
/// records are not in memory and the last text is returned unchanged.
std::string countSelected(FrequencyFile& file);

/// What a record contributes to tuning the radio.
struct TuningFields {
  std::string frequency;
  int mode = 0;
  int attenuator = 0;
  int bandwidth = 0;
  int agc = 0;
};

/// The tuning fields of record n; in RANDOM format record n is read from
/// the store into the scratch slot first. nullopt when there is no such
/// record.
std::optional<TuningFields> currentTuning(FrequencyFile& file,
                                          RandomStore& store, int n);

/// Display name of a record's mode code for lists, sort keys and printouts;
/// empty (shown blank) outside 16..33. The same table as the radio layer's
/// modeName, here because the file screens sit below the radio layer.
std::string_view recordModeName(int code);

/// Whether two frequency texts name the same non-zero frequency (duplicate
/// checks): compared by value, and a value of 0 never matches.
bool sameFrequency(std::string_view a, std::string_view b);

/// A number read from a file as the whole number a field holds: rounded,
/// limited to the int range, 0 for anything not finite.
int wholeNumber(double value);

/// The priority channel's record number when it names a record held
/// (1..recordCount), else 0.
int priorityChannel(const FrequencyFile& file);

}  // namespace tb
