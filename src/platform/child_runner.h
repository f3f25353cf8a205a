#pragma once

#include <functional>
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

/// fork/exec/wait; argv[0] is looked up on PATH when it has no slash. The
/// child runs in a process group of its own, which gets the terminal
/// `terminalFd` while it runs when the program is in the terminal's
/// foreground; a signal that ends the program ends that group too.
class PosixChildRunner : public ChildRunner {
 public:
  explicit PosixChildRunner(int terminalFd = 0);
  int run(const std::vector<std::string>& argv) override;

 private:
  int terminalFd_;
};

/// Records what it was asked to run; answers with a set status, after
/// doing what a test gives it to do in the child's place.
class FakeChildRunner : public ChildRunner {
 public:
  int run(const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    if (action) {
      action(argv);
    }
    return status;
  }
  std::vector<std::vector<std::string>> calls;
  int status = 0;
  std::function<void(const std::vector<std::string>&)> action;
};

}  // namespace tb
