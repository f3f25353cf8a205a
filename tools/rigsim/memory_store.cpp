/*
 * Turns a text file of radio channels into a map, or into one message that says why it was
 * refused. loadMemoryFile takes the bytes from readBounded, cuts them into lines and hands each
 * one that is neither blank nor a comment to parseMemoryLine, which uses channelKey and number for
 * its fields. The first failure ends the load, so a caller gets a complete store or nothing.
 */
#include "memory_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "signal_schedule.h"

namespace tb::rigsim {

namespace {

constexpr int kMostLines = 4000;
constexpr size_t kLongestLine = 200;
/// Every line at its longest, with its line end: a file past this cannot be
/// one the loader takes, so no more of it is read.
constexpr size_t kLargestFile = kMostLines * (kLongestLine + 2);

/// The file's bytes, at most kLargestFile + 1 of them (one more shows that
/// it is too large). Only a regular file is read: a FIFO, a device or a
/// folder is refused before a byte is read, so /dev/zero or a pipe never
/// blocks or fills memory.
std::optional<std::string> readBounded(const std::string& path,
                                       std::string& error) {
  // Without O_NONBLOCK the open itself would wait on a FIFO that has no writer, before fstat could
  // refuse it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + ": not a regular file";
    return std::nullopt;
  }
  std::string bytes;
  char chunk[16384];
  // The size is tested between reads, so the last chunk may carry the result past 808000 bytes. A
  // file cut there still cannot load: 4000 lines of 200 characters with their newlines make only
  // 804000 bytes.
  while (bytes.size() <= kLargestFile) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// Accepts digits only, with `most` itself allowed. The limit of 12 characters, leading zeros
// included, keeps the sum far inside long long, so the loop needs no overflow check.
std::optional<long long> number(std::string_view t, long long most) {
  if (t.empty() || t.size() > 12) {
    return std::nullopt;
  }
  long long v = 0;
  for (char c : t) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      return std::nullopt;
    }
    v = v * 10 + (c - '0');
  }
  if (v > most) {
    return std::nullopt;
  }
  return v;
}

// "1:0" gives 100 and "92B" gives 92 + 10000 = 10092. Plain numbers stop at 9999 to stay below the
// half B range, but "1:0" and "100" share a key.
std::optional<int> channelKey(std::string_view t) {
  size_t colon = t.find(':');
  if (colon != std::string_view::npos) {
    auto bank = number(t.substr(0, colon), 55);
    auto position = number(t.substr(colon + 1), 99);
    if (!bank || !position) {
      return std::nullopt;
    }
    return static_cast<int>(*bank * 100 + *position);
  }
  bool halfB = !t.empty() && (t.back() == 'B' || t.back() == 'b');
  auto n = number(halfB ? t.substr(0, t.size() - 1) : t, kHalfB - 1);
  if (!n) {
    return std::nullopt;
  }
  return static_cast<int>(*n) + (halfB ? kHalfB : 0);
}

}  // namespace

std::optional<std::pair<int, MemoryChannel>> parseMemoryLine(
    std::string_view line, std::string& error) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) {
    words.push_back(w);
  }
  if (words.size() < 3 || words.size() > 8) {
    error = "needs CHANNEL MHZ MODE and at most five numbers more";
    return std::nullopt;
  }
  auto key = channelKey(words[0]);
  if (!key) {
    error = "bad channel " + words[0];
    return std::nullopt;
  }
  MemoryChannel ch;
  auto hz = parseMegahertz(words[1]);
  if (!hz) {
    error = "bad frequency " + words[1];
    return std::nullopt;
  }
  ch.hz = *hz;
  const std::string& m = words[2];
  // A letter is stored as its character code, "N" as 78; a single digit such as "5" goes on to the
  // number branch.
  if (m.size() == 1 && std::isalpha(static_cast<unsigned char>(m[0]))) {
    ch.mode = m[0];
  } else if (auto v = number(m, 255)) {
    ch.mode = static_cast<int>(*v);
  } else {
    error = "bad mode " + m;
    return std::nullopt;
  }
  int* fields[] = {&ch.attenuator, &ch.agc, &ch.bandwidth};
  // Words 3 to 5 go through `fields`, word 6 is the step with its larger limit and word 7 the
  // lockout; fields left out stay 0.
  for (size_t i = 3; i < words.size(); ++i) {
    auto v = number(words[i], i == 6 ? 100000000 : 99);
    if (!v) {
      error = "bad number " + words[i];
      return std::nullopt;
    }
    if (i < 6) {
      *fields[i - 3] = static_cast<int>(*v);
    } else if (i == 6) {
      ch.stepHz = static_cast<uint64_t>(*v);
    } else {
      ch.lockout = static_cast<int>(*v);
    }
  }
  return std::pair{*key, ch};
}

std::optional<MemoryStore> loadMemoryFile(const std::string& path,
                                          std::string& error) {
  auto bytes = readBounded(path, error);
  if (!bytes) {
    return std::nullopt;
  }
  MemoryStore store;
  std::string_view rest = *bytes;
  // `n` counts blank and comment lines too, for the limit as well as for the messages.
  for (int n = 1; !rest.empty(); ++n) {
    if (n > kMostLines) {
      error = path + ": more than " + std::to_string(kMostLines) + " lines";
      return std::nullopt;
    }
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{}
                                         : rest.substr(end + 1);
    if (line.size() > kLongestLine) {
      error = path + ":" + std::to_string(n) + ": line too long";
      return std::nullopt;
    }
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') {
      continue;
    }
    std::string why;
    auto entry = parseMemoryLine(line, why);
    if (!entry) {
      error = path + ":" + std::to_string(n) + ": " + why;
      return std::nullopt;
    }
    // A channel listed twice keeps the values of its later line.
    store[entry->first] = entry->second;
  }
  return store;
}

}  // namespace tb::rigsim
