/*
 * Moves frequency records between disk and memory for both the command line and the import page. A
 * TargetFile names the folder, stem and format; the RANDOM format goes through a RandomStore, the
 * STANDARD one through a FrequencyFile held in memory. Failed reads and writes come back as text
 * in the error field of the result, so callers test that before using the rest.
 */
#include "bridge_files.h"

#include <sstream>

#include "files/file_loading.h"
#include "files/random_store.h"
#include "files/standard_format.h"
#include "platform/dos_path.h"
#include "platform/program_error.h"
#include "platform/whole_file.h"
#include "shell/config_record.h"

namespace tb {

namespace {

std::filesystem::path pathOf(const TargetFile& t, const char* extension) {
  return resolveDosPath(t.workDir, dosFileName(t.dataPath, t.stem, extension));
}

std::string errorText(const ProgramError& e) {
  std::string what = e.what();
  return what.empty() ? "the disk refused the write" : what;
}

}  // namespace

CsvFileRead readCsvFile(const std::filesystem::path& path) {
  CsvFileRead out;
  std::error_code ec;
  // Checked apart from the read so that a missing file gets its own message.
  if (!std::filesystem::exists(path, ec)) {
    out.error = "no such file";
    return out;
  }
  // Asks for one byte more than the limit: a file of exactly 16,777,216 bytes passes the size test
  // below, one of 16,777,217 does not.
  auto bytes = readWholeFile(path, kCsvFileLimit + 1);
  if (!bytes) {
    out.error = "not a regular file that can be read";
    return out;
  }
  if (bytes->size() > kCsvFileLimit) {
    out.error = "larger than 16 MB: not a channel list";
    return out;
  }
  // Content the parser turns down is reported in out.list.refusal, not in out.error, so callers
  // look at both.
  out.list = readFrequencyCsv(*bytes);
  return out;
}

std::string targetName(const TargetFile& target) {
  return dosFileName(target.dataPath, target.stem,
                     target.format == FileFormat::kRandom ? ".scn" : ".FRQ");
}

bool targetExists(const TargetFile& target) {
  std::error_code ec;
  return std::filesystem::exists(
      pathOf(target, target.format == FileFormat::kRandom ? ".SCN" : ".FRQ"),
      ec);
}

WriteOutcome writeImportedRecords(const TargetFile& target,
                                  const std::vector<FrequencyRecord>& records,
                                  bool append) {
  WriteOutcome out;
  // With append and no such file, both formats fall through to writing a new one.
  const bool exists = targetExists(target);
  try {
    if (target.format == FileFormat::kRandom) {
      RandomStore store;
      nameRandomStore(store, target.workDir, target.dataPath, target.stem);
      if (append && exists) {
        if (!openRandomStore(store)) {
          out.error = targetName(target) + " cannot be read";
          return out;
        }
        for (const auto& r : records) {
          writeRandomRecord(store, r, true);
          ++out.written;
        }
        out.total = store.recordCount;
        return out;
      }
      std::string images;
      for (const auto& r : records) {
        images += encodeRandomImage(r);
      }
      // The new store is built whole in memory first. If the write throws, the index below is not
      // removed and still goes with the old records.
      writeFileAtomic(store.scnPath, images);
      // A sort index of the old records would point into the new ones.
      std::error_code ec;
      std::filesystem::remove(store.indPath, ec);
      out.written = out.total = static_cast<int>(records.size());
      return out;
    }

    auto path = pathOf(target, ".FRQ");
    FrequencyFile file;
    if (append && exists) {
      auto bytes = readWholeFile(path, 64u << 20);
      if (!bytes) {
        out.error = targetName(target) + " cannot be read";
        return out;
      }
      std::istringstream in(*bytes);
      StandardReadResult read = readStandardFile(in, file, {});
      // Saving rewrites the whole file from memory, so records that did not fit there would
      // vanish.
      if (read.cutShort) {
        out.error = targetName(target) +
                    " holds more records than fit: appending would lose some";
        return out;
      }
    }
    for (const auto& r : records) {
      auto n = appendRecord(file);
      // A full file does not end the loop, so the rest gets counted: 3 free slots for 5 records
      // give written 3 and leftOut 2.
      if (!n) {
        ++out.leftOut;
        continue;
      }
      file.record(*n) = r;
      ++out.written;
    }
    if (file.recordCount == 0) {
      out.error = "no records to write";
      return out;
    }
    saveStandardFile(path, file);
    out.total = file.recordCount;
  } catch (const ProgramError& e) {
    out.error = targetName(target) + ": " + errorText(e);
    out.written = 0;
  }
  return out;
}

FileRecords readFrequencyFileRecords(const TargetFile& target) {
  FileRecords out;
  TargetFile standard = target;
  standard.format = FileFormat::kStandard;
  // An existing STANDARD file that cannot be read is an error, not a reason to try the store.
  if (target.format == FileFormat::kStandard && targetExists(standard)) {
    auto bytes = readWholeFile(pathOf(target, ".FRQ"), 64u << 20);
    if (!bytes) {
      out.error = targetName(standard) + " cannot be read";
      return out;
    }
    FrequencyFile file;
    std::istringstream in(*bytes);
    out.cut = readStandardFile(in, file, {}).cutShort;
    for (int n = 1; n <= file.recordCount; ++n) {
      out.records.push_back(file.record(n));
    }
    return out;
  }
  RandomStore store;
  nameRandomStore(store, target.workDir, target.dataPath, target.stem);
  if (!openRandomStore(store)) {
    out.error = "no " + targetName(standard) + " or " +
                dosFileName(target.dataPath, target.stem, ".SCN") +
                " in the data folder";
    return out;
  }
  FrequencyFile scratch;
  for (int n = 1; n <= store.recordCount; ++n) {
    if (readRandomRecord(store, scratch, n)) {
      // Each read reuses the scratch slot, so the record is copied out before the next one.
      out.records.push_back(scratch.scratchSlot());
    }
  }
  return out;
}

std::string dataPathFromConfig(const std::filesystem::path& workDir) {
  ConfigRecord cfg;
  readConfig(workDir, cfg);
  return cfg.dataPath;
}

}  // namespace tb
