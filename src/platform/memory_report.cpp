/*
 * Turns the kernel's text files, the cgroup files and the process's resource limits into three
 * free-memory figures in bytes. Reading and arithmetic are kept apart: one step gathers texts and
 * limits into a MemorySources, the other computes from that struct alone. An absent limit travels
 * through the arithmetic as an empty optional and drops out of it, while an absent "available" or
 * swap field counts as zero. Differences may be negative on the way; only the finished figures are
 * clamped.
 */
#include "platform/memory_report.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace tb {

namespace {

std::string readWhole(const char* path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::optional<int64_t> limitOf(int resource) {
  rlimit rl{};
  // RLIM_INFINITY has to be caught before the cast: all bits set would become -1 and show up as no
  // room at all.
  if (getrlimit(resource, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) {
    return std::nullopt;
  }
  return static_cast<int64_t>(rl.rlim_cur);
}

// Room under the cgroup's memory limit; containers often have one far below
// what /proc/meminfo shows for the whole machine.
std::optional<int64_t> cgroupHeadroom() {
  std::string max = readWhole("/sys/fs/cgroup/memory.max");
  std::string current = readWhole("/sys/fs/cgroup/memory.current");
  int64_t m = 0;
  int64_t c = 0;
  auto pm = std::from_chars(max.data(), max.data() + max.size(), m);
  auto pc = std::from_chars(current.data(), current.data() + current.size(), c);
  // from_chars stops at the newline that ends each file without an error, but an empty text or a
  // word gives one.
  if (pm.ec != std::errc() || pc.ec != std::errc()) {
    return std::nullopt;  // "max" (no limit), or no cgroup v2 here
  }
  return m - c;
}

// Room under a limit for a use of `used` bytes; nullopt when unlimited.
std::optional<int64_t> room(std::optional<int64_t> limit,
                            std::optional<int64_t> used) {
  if (!limit) {
    return std::nullopt;
  }
  // An unknown use counts as 0, so the whole limit is reported. The result is negative when use is
  // over the limit.
  return *limit - used.value_or(0);
}

int64_t atLeastZero(int64_t v) { return std::max<int64_t>(v, 0); }

}  // namespace

std::optional<int64_t> procField(std::string_view text, std::string_view name) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? text.npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    // The length test comes first so that line[name.size()] exists. The colon test rejects longer
    // names: "VmPea" meets the 'k' of "VmPeak:".
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != ':') {
      continue;
    }
    std::string_view rest = line.substr(name.size() + 1);
    size_t digits = rest.find_first_not_of(" \t");
    if (digits == std::string_view::npos) {
      return std::nullopt;
    }
    rest = rest.substr(digits);
    int64_t v = 0;
    auto r = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    if (r.ec != std::errc()) {
      return std::nullopt;
    }
    // r.ptr is the first character after the digits, so this is the rest of the line: "600 kB"
    // leaves " kB" and yields 600 * 1024 = 614400.
    std::string_view unit(r.ptr, rest.data() + rest.size() - r.ptr);
    if (unit.find("kB") != std::string_view::npos) {
      v *= 1024;
    }
    return v;
  }
  return std::nullopt;
}

MemoryFigures memoryFigures(const MemorySources& s) {
  int64_t available = procField(s.meminfo, "MemAvailable").value_or(0);
  if (s.cgroupFree) {
    available = std::min(available, *s.cgroupFree);
  }
  auto dataRoom = room(s.dataLimit, procField(s.status, "VmData"));
  auto addressRoom = room(s.addressLimit, procField(s.status, "VmSize"));
  auto stackRoom = room(s.stackLimit, procField(s.status, "VmStk"));

  MemoryFigures f;
  f.string = available;
  // The tightest limit wins: a data limit of 1000 KiB with 600 KiB in use caps the figure at 400
  // KiB, however much the machine has free.
  for (const auto& r : {dataRoom, addressRoom}) {
    if (r) {
      f.string = std::min(f.string, *r);
    }
  }
  if (dataRoom) {
    f.data = *dataRoom;
  } else if (addressRoom) {
    f.data = *addressRoom;
  } else {
    f.data = available + procField(s.meminfo, "SwapFree").value_or(0);
  }
  f.stack = stackRoom.value_or(available);

  f.string = atLeastZero(f.string);
  f.data = atLeastZero(f.data);
  f.stack = atLeastZero(f.stack);
  return f;
}

MemorySources readMemorySources() {
  MemorySources s;
  s.status = readWhole("/proc/self/status");
  s.meminfo = readWhole("/proc/meminfo");
  s.cgroupFree = cgroupHeadroom();
  s.dataLimit = limitOf(RLIMIT_DATA);
  s.addressLimit = limitOf(RLIMIT_AS);
  s.stackLimit = limitOf(RLIMIT_STACK);
  return s;
}

MemoryFigures memoryReport() { return memoryFigures(readMemorySources()); }

}  // namespace tb
