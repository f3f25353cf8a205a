#pragma once

#include <sys/types.h>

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

  /// What startBackground did.
  enum class Background { kStarted, kBusy, kFailed };
  /// Starts argv[0] in the background without a shell and does not wait:
  /// its input and output go to /dev/null, and it is killed (with anything
  /// it started) once it has run `limitSeconds`. Only one runs at a time:
  /// kBusy, and nothing started, while the last one is still running.
  virtual Background startBackground(const std::vector<std::string>& argv,
                                     double limitSeconds) = 0;
};

/// True when `name` can be run: a path to an executable file, or a name
/// found as one on PATH.
bool findProgram(const std::string& name);

/// fork/exec/wait; argv[0] is looked up on PATH when it has no slash. The
/// child runs in a process group of its own, which gets the terminal
/// `terminalFd` while it runs when the program is in the terminal's
/// foreground; a signal that ends the program ends that group too.
class PosixChildRunner : public ChildRunner {
 public:
  explicit PosixChildRunner(int terminalFd = 0);
  ~PosixChildRunner() override;
  int run(const std::vector<std::string>& argv) override;
  Background startBackground(const std::vector<std::string>& argv,
                             double limitSeconds) override;
  /// The background program (and its watchdog) is still running.
  bool backgroundRunning();

 private:
  int terminalFd_;
  /// The watchdog process of the background program; 0 when none.
  pid_t watchdog_ = 0;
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
  Background startBackground(const std::vector<std::string>& argv,
                             double limitSeconds) override {
    if (backgroundBusy) {
      return Background::kBusy;
    }
    background.push_back(argv);
    backgroundLimit = limitSeconds;
    return Background::kStarted;
  }
  std::vector<std::vector<std::string>> calls;
  int status = 0;
  std::function<void(const std::vector<std::string>&)> action;
  /// Programs started in the background; while backgroundBusy is set each
  /// new one is refused as busy.
  std::vector<std::vector<std::string>> background;
  bool backgroundBusy = false;
  double backgroundLimit = 0;
};

}  // namespace tb
