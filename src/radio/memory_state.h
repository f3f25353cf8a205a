#pragma once

#include <string>

namespace tb {

/// What the memory load and read keep between their runs.
struct MemoryState {
  /// First radio channel of the next run, as last typed.
  int startChannel = 0;
  /// AR-2500 bank (1..55) the last run started with.
  int aorBank = 1;
  /// AR-3000 step for records without an increment of their own.
  std::string defaultIncrementText = ".00100";
};

}  // namespace tb
