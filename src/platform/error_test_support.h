#pragma once

// Test-only: the error code a step fails with.

#include <functional>

#include "platform/program_error.h"

namespace tb::testing {

/// Runs `step` and returns the code of the ProgramError it threw, or 0 when
/// it completed.
inline int codeOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const ProgramError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace tb::testing
