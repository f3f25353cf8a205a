#pragma once

// Test-only: tunebox-rigsim started as a child on a pseudo-terminal, and a
// shell on the system clock to drive the real serial layer against it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/child_runner.h"
#include "platform/clock.h"
#include "platform/scripted_console.h"
#include "radio/framing.h"
#include "radio/radio_state.h"
#include "shell/config_record.h"
#include "shell/shell.h"

extern char** environ;

namespace tb::testing {

/// A program with its standard output on a pipe; ended on destruction.
class RigsimChild {
 public:
  explicit RigsimChild(std::vector<std::string> argv) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> args;
    for (std::string& a : argv) {
      args.push_back(a.data());
    }
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) !=
        0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  RigsimChild(const RigsimChild&) = delete;
  RigsimChild& operator=(const RigsimChild&) = delete;
  ~RigsimChild() {
    stop(SIGTERM);
    if (out_ >= 0) {
      close(out_);
    }
  }
  /// The first line of output (the terminal's path), waiting at most
  /// `seconds`.
  std::string firstLine(double seconds = 10) {
    std::string line;
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (line.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) {
        continue;
      }
      char c[256];
      ssize_t n = read(out_, c, sizeof c);
      if (n <= 0) {
        break;
      }
      line.append(c, static_cast<size_t>(n));
    }
    return line.substr(0, line.find('\n'));
  }
  int stop(int sig) {
    if (pid_ <= 0) {
      return -1;
    }
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

inline std::string rigsimPath() {
  return std::string(TUNEBOX_BINARY_DIR) + "/tools/rigsim/tunebox-rigsim";
}

/// A shell on the system clock; with `idle` its keyboard is never pressed,
/// otherwise the test scripts the keys.
struct LiveRadio {
  explicit LiveRadio(bool idle = true)
      : console(clock), shell(Platform{console, clock, children, ".", {}}) {
    if (idle) {
      console.pause(1e9);
    }
  }
  SystemClock clock;
  ScriptedConsole console;
  FakeChildRunner children;
  Shell shell;
  RadioState radio;
  ConfigRecord config;
};

/// Starts tunebox-rigsim as a radio of `kind` with `options` and puts it on
/// COM1 of `live` at 9600 baud. Returns the emulator's terminal, empty when
/// it did not start.
inline std::string startRigsim(LiveRadio& live,
                               std::unique_ptr<RigsimChild>& sim, int kind,
                               const std::vector<std::string>& options) {
  std::vector<std::string> argv = {rigsimPath(),
                                   "--kind=" + std::to_string(kind)};
  argv.insert(argv.end(), options.begin(), options.end());
  sim = std::make_unique<RigsimChild>(argv);
  std::string pty = sim->firstLine();
  live.radio.link.comPorts.com1 = pty;
  live.radio.radioKind = kind;
  live.config.radioPortSpec = "COM1:9600,N,8,1";
  return pty;
}

/// The commands an emulator logged (its RX lines, as bytes), waiting up to
/// two seconds for at least `count` of them.
inline std::vector<std::string> loggedCommands(const std::filesystem::path& log,
                                               size_t count) {
  std::vector<std::string> rx;
  for (int i = 0; i < 100; ++i) {
    rx.clear();
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("RX ", 0) == 0) {
        rx.push_back(parseHexBytes(line.substr(3)).value_or("?"));
      }
    }
    if (rx.size() >= count) {
      break;
    }
    usleep(20000);
  }
  return rx;
}

}  // namespace tb::testing
