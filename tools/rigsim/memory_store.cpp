#include "memory_store.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "signal_schedule.h"

namespace tb::rigsim {

namespace {

constexpr int kMostLines = 4000;
constexpr size_t kLongestLine = 200;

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
  if (m.size() == 1 && std::isalpha(static_cast<unsigned char>(m[0]))) {
    ch.mode = m[0];
  } else if (auto v = number(m, 255)) {
    ch.mode = static_cast<int>(*v);
  } else {
    error = "bad mode " + m;
    return std::nullopt;
  }
  int* fields[] = {&ch.attenuator, &ch.agc, &ch.bandwidth};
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
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  MemoryStore store;
  std::string line;
  for (int n = 1; n <= kMostLines && std::getline(in, line); ++n) {
    if (line.size() > kLongestLine) {
      error = path + ":" + std::to_string(n) + ": line too long";
      return std::nullopt;
    }
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') {
      continue;
    }
    std::string why;
    auto entry = parseMemoryLine(line, why);
    if (!entry) {
      error = path + ":" + std::to_string(n) + ": " + why;
      return std::nullopt;
    }
    store[entry->first] = entry->second;
  }
  return store;
}

}  // namespace tb::rigsim
