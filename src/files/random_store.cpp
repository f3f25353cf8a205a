/*
 * Keeps frequency records as fixed-length images in a .scn file, with an optional .ind file whose
 * entries give the list order. openRandomStore measures both files and has to come before reading,
 * which relies on its counts. readRandomRecord turns a list position into a record, through the
 * index if one is in use, decodes it into the file's scratch slot and notes its number in
 * lastRecord. writeRandomRecord overwrites that noted record or appends a new one, then measures
 * again. Files are opened and closed within each access, so no descriptor is held between calls.
 */
#include "files/random_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/dos_path.h"
#include "platform/program_error.h"
#include "shell/format.h"

namespace tb {

namespace {

// Field places in the image: offset (from 0) and width.
struct Field {
  size_t at, width;
};
constexpr Field kFrequency{0, 10};
constexpr Field kDescription{10, 15};
constexpr Field kComment{25, 70};
constexpr Field kMode{95, 2};
constexpr Field kBandwidth{97, 2};
constexpr Field kAgc{99, 2};
constexpr Field kAttenuator{101, 2};
constexpr Field kIncrement{103, 10};
constexpr Field kStamp{113, 10};
constexpr Field kSelected{123, 2};
// Place of the closing CR and LF. The fields end at 125, so bytes 125 to 152 belong to none and
// are written as blanks.
constexpr size_t kTailAt = 153;

void putText(std::string& image, Field f, std::string_view text) {
  // padTo fills or cuts to the field's exact width; a longer text would push all later fields out
  // of place.
  image.replace(f.at, f.width, padTo(text, f.width));
}

void putNumber(std::string& image, Field f, int value) {
  std::string digits = numberText(value);
  // numberText starts with a blank: without the cut, " 26" would be stored in a two-character
  // field as " 2".
  if (!digits.empty() && digits[0] == ' ') {
    digits.erase(0, 1);
  }
  putText(image, f, digits);
}

std::string field(std::string_view image, Field f) {
  // substr throws for a start beyond the end, so the offset is held to the image size; fields
  // missing from a short image read as blanks.
  return padTo(image.substr(std::min(f.at, image.size())), f.width);
}

int numberField(std::string_view image, Field f) {
  return wholeNumber(basicVal(field(image, f)));
}

// Returns -1 for a missing path or one that is not a regular file, which keeps these apart from an
// empty file with length 0.
long long fileLength(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return -1;
  }
  return static_cast<long long>(st.st_size);
}

// Reads exactly n bytes at offset; false on a short read or an error.
bool readAt(const std::filesystem::path& path, long long offset, char* out,
            size_t n) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  size_t done = 0;
  while (done < n) {
    ssize_t got =
        ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // 0 means the end of the file; either way the bytes so far are too few and the caller gets
    // false.
    if (got <= 0) {
      break;
    }
    done += static_cast<size_t>(got);
  }
  ::close(fd);
  return done == n;
}

// Creates the file if needed but does not truncate it, so the other records stay. Returns only
// after fsync has succeeded; failures are thrown.
void writeAt(const std::filesystem::path& path, long long offset,
             std::string_view bytes) {
  const std::string where = "write " + path.filename().string();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw errnoError(errno, ErrnoSource::kFile, where);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      // Saved first, because close may overwrite errno.
      int err = errno;
      ::close(fd);
      throw errnoError(err, ErrnoSource::kFile, where);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    throw errnoError(err, ErrnoSource::kFile, where);
  }
  if (::close(fd) != 0) {
    throw errnoError(errno, ErrnoSource::kFile, where);
  }
}

void measure(RandomStore& store) {
  long long scn = fileLength(store.scnPath);
  // Integer division leaves out an incomplete record at the end of the file.
  long long count = scn < 0 ? 0 : scn / kRandomRecordLength;
  store.recordCount = static_cast<int>(std::min<long long>(count, INT_MAX));
  long long ind = fileLength(store.indPath);
  // A missing index (-1) or one of at most 2 bytes counts as not in use; 60 bytes give 5 entries.
  store.indexInUse = ind > 2;
  store.indexEntries = store.indexInUse ? ind / kIndexEntryLength : 0;
}

}  // namespace

std::string encodeRandomImage(const FrequencyRecord& r) {
  std::string image(kRandomRecordLength, ' ');
  putText(image, kFrequency, r.frequency);
  putText(image, kDescription, r.description);
  putText(image, kComment, r.comment);
  putNumber(image, kMode, r.mode);
  putNumber(image, kBandwidth, r.bandwidth);
  putNumber(image, kAgc, r.agc);
  putNumber(image, kAttenuator, r.attenuator);
  putText(image, kIncrement, r.increment);
  putText(image, kStamp, r.stamp);
  putNumber(image, kSelected, r.selected);
  image[kTailAt] = '\r';
  image[kTailAt + 1] = '\n';
  return image;
}

FrequencyRecord decodeRandomImage(std::string_view image) {
  FrequencyRecord r;
  r.frequency = field(image, kFrequency);
  r.description = field(image, kDescription);
  r.comment = field(image, kComment);
  r.mode = numberField(image, kMode);
  r.bandwidth = numberField(image, kBandwidth);
  r.agc = numberField(image, kAgc);
  r.attenuator = numberField(image, kAttenuator);
  r.increment = field(image, kIncrement);
  r.stamp = field(image, kStamp);
  r.selected = numberField(image, kSelected);
  return r;
}

std::array<char, kIndexEntryLength> encodeIndexEntry(double recordNumber,
                                                     std::string_view key) {
  std::array<char, kIndexEntryLength> out{};
  // The record number is stored as a 4-byte float with the lowest byte first: 1 becomes 00 00 80
  // 3F. A float holds whole numbers exactly up to 16777216.
  uint32_t bits = std::bit_cast<uint32_t>(static_cast<float>(recordNumber));
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
  std::string k = padTo(key, kIndexKeyLength);
  for (int i = 0; i < kIndexKeyLength; ++i) {
    out[4 + i] = k[i];
  }
  return out;
}

IndexEntry decodeIndexEntry(std::string_view bytes) {
  auto byteAt = [&](size_t i) -> uint32_t {
    // Bytes beyond the end count as 0. The cast to unsigned char keeps values from 128 up from
    // being sign-extended into the higher bytes.
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
  };
  uint32_t bits =
      byteAt(0) | (byteAt(1) << 8) | (byteAt(2) << 16) | (byteAt(3) << 24);
  IndexEntry e;
  e.recordNumber = std::bit_cast<float>(bits);
  std::string key;
  for (size_t i = 4; i < kIndexEntryLength; ++i) {
    key.push_back(static_cast<char>(byteAt(i)));
  }
  e.key = key;
  return e;
}

void nameRandomStore(RandomStore& store, const std::filesystem::path& workDir,
                     const std::string& dataPath, const std::string& stem) {
  store.scnPath = resolveDosPath(workDir, dataPath + stem + ".scn");
  store.indPath = resolveDosPath(workDir, dataPath + stem + ".ind");
}

bool testRandomStore(RandomStore& store) {
  int fd = ::open(store.scnPath.c_str(), O_RDONLY | O_CLOEXEC);
  // Opening proves that the file can be read; the length test also rules out a directory, which
  // can be opened for reading.
  store.available = fd >= 0 && fileLength(store.scnPath) >= 0;
  if (fd >= 0) {
    ::close(fd);
  }
  return store.available;
}

bool openRandomStore(RandomStore& store) {
  store.recordLength = kRandomRecordLength;
  if (!testRandomStore(store)) {
    store.recordCount = 0;
    store.indexInUse = false;
    store.indexEntries = 0;
    return false;
  }
  measure(store);
  // Brings a position left over from a longer list back to 1, which is also its value for an empty
  // store.
  if (store.listPosition > store.recordCount || store.listPosition < 1) {
    store.listPosition = 1;
  }
  return true;
}

bool readRandomRecord(RandomStore& store, FrequencyFile& file, int n) {
  // Cleared first, so every failure below leaves a blank record in the slot and not the one read
  // before.
  file.scratchSlot() = FrequencyRecord{};
  if (n < 1 || n > store.recordCount) {
    return false;
  }
  int record = n;
  if (store.indexInUse) {
    // With an index in use, only positions that have an entry can be reached, even if the data
    // file holds more records.
    if (n > store.indexEntries) {
      return false;
    }
    char entry[kIndexEntryLength];
    if (!readAt(store.indPath,
                static_cast<long long>(n - 1) * kIndexEntryLength, entry,
                sizeof entry)) {
      return false;
    }
    double number =
        std::round(decodeIndexEntry({entry, sizeof entry}).recordNumber);
    // Written as a negated range test so that a NaN from a damaged entry is refused too, before
    // the cast to int.
    if (!(number >= 1 && number <= store.recordCount)) {
      return false;
    }
    record = static_cast<int>(number);
  }
  std::string image(kRandomRecordLength, ' ');
  if (!readAt(store.scnPath,
              static_cast<long long>(record - 1) * kRandomRecordLength,
              image.data(), image.size())) {
    return false;
  }
  file.scratchSlot() = decodeRandomImage(image);
  // Set only after a successful read; after a failure it still names the record read before.
  store.lastRecord = record;
  return true;
}

bool writeRandomRecord(RandomStore& store, const FrequencyRecord& record,
                       bool adding) {
  const std::string image = encodeRandomImage(record);
  if (adding) {
    // Counts afresh, so the new number follows the present length of the data file and not an
    // older count.
    measure(store);
    const int number = store.recordCount + 1;
    if (store.indexInUse) {
      // The entry goes in before the data. Should the data write fail, the entry points past
      // recordCount and reading refuses it, and another attempt arrives at the same number.
      auto entry = encodeIndexEntry(number, "");
      writeAt(store.indPath,
              static_cast<long long>(number - 1) * kIndexEntryLength,
              {entry.data(), entry.size()});
    }
    writeAt(store.scnPath,
            static_cast<long long>(number - 1) * kRandomRecordLength, image);
    store.lastRecord = number;
    store.listPosition = number;
  } else {
    // Overwriting needs a record number from an earlier read or append; without one nothing is
    // written.
    if (store.lastRecord < 1) {
      return false;
    }
    writeAt(store.scnPath,
            static_cast<long long>(store.lastRecord - 1) * kRandomRecordLength,
            image);
  }
  measure(store);
  store.available = true;
  return true;
}

}  // namespace tb
