#pragma once

#include <string>
#include <vector>

#include "shell/shell.h"

namespace tb {

/// Hands the terminal to a child program, waits for it and takes the
/// terminal back with the screen redrawn. Returns the child's exit status,
/// or -1 when it could not be started.
inline int runChildProgram(Shell& sh, const std::vector<std::string>& argv) {
  sh.platform.console.suspend();
  int status = sh.platform.children.run(argv);
  sh.platform.console.resume(sh.screen);
  return status;
}

}  // namespace tb
