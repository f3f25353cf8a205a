#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

/// Free memory in the three categories of the main menu's memory report,
/// in bytes. On Linux they mean:
/// - string: how far the heap (where texts live) can still grow: the memory
///   the system reports available, within the process's cgroup and its data
///   and address-space limits;
/// - data: room left under the data-segment limit, or the address-space
///   limit; with neither set, available memory plus free swap;
/// - stack: room left under the stack limit (available memory when
///   unlimited).
struct MemoryFigures {
  int64_t string = 0;
  int64_t data = 0;
  int64_t stack = 0;
};

/// What the figures are computed from, so the arithmetic can be checked on
/// sample texts. Limits are in bytes; nullopt means unlimited / unknown.
struct MemorySources {
  std::string status;                 ///< text of /proc/self/status
  std::string meminfo;                ///< text of /proc/meminfo
  std::optional<int64_t> cgroupFree;  ///< memory.max - memory.current
  std::optional<int64_t> dataLimit;
  std::optional<int64_t> addressLimit;
  std::optional<int64_t> stackLimit;
};

/// A "Name:   123 kB" field of a /proc text, in bytes (values without a
/// unit are taken as they stand); nullopt when the field is missing.
std::optional<int64_t> procField(std::string_view text, std::string_view name);

/// The figures for the given sources; never negative.
MemoryFigures memoryFigures(const MemorySources& sources);

/// Reads the sources of this process (files that cannot be read count as
/// empty, so the report still shows numbers).
MemorySources readMemorySources();

/// The figures for this process now.
MemoryFigures memoryReport();

}  // namespace tb
