#pragma once

#include <string>
#include <vector>

namespace tb {

/// Runs child programs (the import program, a command shell). The caller
/// hands the terminal over first (Console::suspend) and takes it back after.
class ChildRunner {
 public:
  virtual ~ChildRunner() = default;
  /// Runs argv[0] with its arguments and waits for it. Returns the exit
  /// status, or -1 when the program could not be started.
  virtual int run(const std::vector<std::string>& argv) = 0;
};

/// fork/exec/wait; argv[0] is looked up on PATH when it has no slash.
class PosixChildRunner : public ChildRunner {
 public:
  int run(const std::vector<std::string>& argv) override;
};

/// Records what it was asked to run; answers with a set status.
class FakeChildRunner : public ChildRunner {
 public:
  int run(const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    return status;
  }
  std::vector<std::vector<std::string>> calls;
  int status = 0;
};

}  // namespace tb
