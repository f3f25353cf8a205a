#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/frequency_file.h"

namespace tb {

/// Bytes of one record image in a .SCN store.
constexpr int kRandomRecordLength = 155;
/// Bytes of one .IND entry: the record number as a little-endian IEEE
/// single, then an 8-character sort key.
constexpr int kIndexEntryLength = 12;
constexpr int kIndexKeyLength = 8;

/// The 155-byte image of a record: texts left-aligned, blank-filled and cut
/// to their widths; numbers as their digits without the sign blank, cut to
/// two characters; reserved blanks; 18 blanks, CR, LF at the end.
std::string encodeRandomImage(const FrequencyRecord& record);

/// A record from its image, decoded byte by byte. Texts keep their trailing
/// blanks; numbers read by value (a blank field is 0). A short image reads
/// as if filled with blanks.
FrequencyRecord decodeRandomImage(std::string_view image);

/// One index entry.
struct IndexEntry {
  double recordNumber = 0;  ///< as stored; a whole number when sound
  std::string key;          ///< 8 characters
};

/// Index entry bytes, independent of the machine's byte order.
std::array<char, kIndexEntryLength> encodeIndexEntry(double recordNumber,
                                                     std::string_view key);
/// Decodes an entry; a short entry reads as if filled with zero bytes.
IndexEntry decodeIndexEntry(std::string_view bytes);

/// The RANDOM store of the working file: a .SCN file of record images and
/// an optional .IND index giving the list order. Files are opened for each
/// access, so nothing is held open between screens.
struct RandomStore {
  std::filesystem::path scnPath;
  std::filesystem::path indPath;
  /// The last open or test found the .SCN file readable.
  bool available = false;
  /// The index decides the list order (its file is longer than 2 bytes).
  bool indexInUse = false;
  int recordCount = 0;
  long long indexEntries = 0;
  int recordLength = kRandomRecordLength;
  /// List position of the page being shown.
  int listPosition = 1;
  /// .SCN record number of the record read last: where a rewrite goes.
  int lastRecord = 0;
};

/// Where the store of `stem` lies: dataPath (DOS form) + stem + ".scn" and
/// ".ind", below workDir, matched without regard to case.
void nameRandomStore(RandomStore& store, const std::filesystem::path& workDir,
                     const std::string& dataPath, const std::string& stem);

/// Whether the .SCN file can be opened for reading; remembered in
/// `available`.
bool testRandomStore(RandomStore& store);

/// Opens the named pair: counts the records and decides whether the index
/// is in use. A position beyond the count goes back to 1. False (and
/// `available` false) when the .SCN file cannot be read.
bool openRandomStore(RandomStore& store);

/// Reads the record at list position n (through the index when it is in
/// use) into the scratch slot. False, with an empty scratch slot, when there
/// is no such record or the index points nowhere.
bool readRandomRecord(RandomStore& store, FrequencyFile& file, int n);

/// Writes `record` back where the last read found it or, when adding, as a
/// new record after the last (with its index entry first when the index is
/// in use); the list position moves to the new record. Records are written
/// in place one at a time; the count is taken from the file length again
/// afterwards. False when not adding and no record has been read. Throws
/// ProgramError when the disk refuses the write.
bool writeRandomRecord(RandomStore& store, const FrequencyRecord& record,
                       bool adding);

}  // namespace tb
