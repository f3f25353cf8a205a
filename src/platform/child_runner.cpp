#include "platform/child_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/terminal_restore.h"

namespace tb {

namespace {

// Signals the program changes for itself that a child must not inherit:
// ignored ones stay ignored across exec.
constexpr int kResetInChild[] = {SIGINT,  SIGQUIT, SIGTTOU,
                                 SIGTTIN, SIGTSTP, SIGXFSZ};

// Runs `op` with SIGTTOU ignored: a process outside the terminal's
// foreground group may then still hand the terminal on.
template <typename Op>
void withoutTtou(Op op) {
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGTTOU, &ignore, &previous);
  op();
  ::sigaction(SIGTTOU, &previous, nullptr);
}

// How often the watchdog looks whether the background program has ended.
constexpr long kWatchdogPollNs = 20000000L;

double monotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Runs in the forked watchdog only, so it keeps to calls that are safe
// after a fork: the program's handlers (terminal restore, the pending log
// line) must not act in this copy of it.
[[noreturn]] void watchdogMain(char* const* args, double limitSeconds) {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) {
      ::signal(sig, SIG_DFL);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
  ::setpgid(0, 0);
  pid_t child = ::fork();
  if (child == 0) {
    // A group of its own, so that whatever it starts ends with it.
    ::setpgid(0, 0);
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execvp(args[0], args);
    ::_exit(127);
  }
  if (child < 0) {
    ::_exit(126);
  }
  ::setpgid(child, child);
  const double until = monotonicSeconds() + limitSeconds;
  timespec step{0, kWatchdogPollNs};
  int status = 0;
  while (monotonicSeconds() < until) {
    pid_t r = ::waitpid(child, &status, WNOHANG);
    if (r == child || (r < 0 && errno != EINTR)) {
      ::_exit(0);
    }
    ::nanosleep(&step, nullptr);
  }
  ::kill(-child, SIGKILL);
  ::kill(child, SIGKILL);
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ::_exit(1);
}

}  // namespace

bool findProgram(const std::string& name) {
  auto runnable = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
  };
  if (name.empty()) {
    return false;
  }
  if (name.find('/') != std::string::npos) {
    return runnable(name);
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  for (;;) {
    size_t colon = dirs.find(':', from);
    std::string dir = dirs.substr(from, colon - from);
    if (runnable((dir.empty() ? "." : dir) + "/" + name)) {
      return true;
    }
    if (colon == std::string::npos) {
      return false;
    }
    from = colon + 1;
  }
}

PosixChildRunner::~PosixChildRunner() {
  // A hook still running is left to its watchdog, which ends it in time.
  backgroundRunning();
}

bool PosixChildRunner::backgroundRunning() {
  if (watchdog_ <= 0) {
    return false;
  }
  int status = 0;
  pid_t r = ::waitpid(watchdog_, &status, WNOHANG);
  if (r == 0) {
    return true;
  }
  watchdog_ = 0;
  return false;
}

ChildRunner::Background PosixChildRunner::startBackground(
    const std::vector<std::string>& argv, double limitSeconds) {
  if (argv.empty() || argv[0].empty()) {
    return Background::kFailed;
  }
  if (backgroundRunning()) {
    return Background::kBusy;
  }
  std::vector<char*> args;
  for (const auto& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  // Signals stay blocked until the watchdog has its own handlers.
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &old);
  pid_t pid = ::fork();
  if (pid == 0) {
    watchdogMain(args.data(), limitSeconds);
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (pid < 0) {
    return Background::kFailed;
  }
  watchdog_ = pid;
  return Background::kStarted;
}

PosixChildRunner::PosixChildRunner(int terminalFd) : terminalFd_(terminalFd) {}

int PosixChildRunner::run(const std::vector<std::string>& argv) {
  if (argv.empty()) {
    return -1;
  }
  // A pipe closed on exec tells the parent whether exec succeeded.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return -1;
  }
  // The child gets a process group of its own and, when the program holds
  // the terminal, the terminal with it: Ctrl-C and Ctrl-Z typed in the
  // child reach only the child, and the group can be ended as a whole.
  const bool foreground =
      ::isatty(terminalFd_) == 1 && ::tcgetpgrp(terminalFd_) == ::getpgrp();
  std::vector<char*> args;
  for (const auto& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);

  // No signal may end the program between the fork and the moment the
  // guard knows the child's group.
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &old);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::setpgid(0, 0);
    if (foreground) {
      ::tcsetpgrp(terminalFd_, ::getpid());  // SIGTTOU is blocked here
    }
    for (int sig : kResetInChild) {
      ::signal(sig, SIG_DFL);
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::execvp(args[0], args.data());
    int err = errno;
    (void)!::write(fds[1], &err, sizeof err);
    ::_exit(127);
  }
  if (pid > 0) {
    ::setpgid(pid, pid);  // either side may get there first
    terminal_guard::setChildGroup(pid);
    if (foreground) {
      ::tcsetpgrp(terminalFd_, pid);
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return -1;
  }

  int execErr = 0;
  ssize_t n;
  do {
    n = ::read(fds[0], &execErr, sizeof execErr);
  } while (n < 0 && errno == EINTR);
  ::close(fds[0]);
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, WUNTRACED);
    if (r < 0 && errno == EINTR) {
      continue;
    }
    if (r == pid && WIFSTOPPED(status)) {
      // Ctrl-Z in a child that does not handle it: the program cannot take
      // over a stopped child, so it goes on.
      if (foreground) {
        withoutTtou([&] { ::tcsetpgrp(terminalFd_, pid); });
      }
      ::kill(-pid, SIGCONT);
      continue;
    }
    break;
  }
  terminal_guard::setChildGroup(0);
  if (foreground) {
    withoutTtou([&] { ::tcsetpgrp(terminalFd_, ::getpgrp()); });
  }
  if (n > 0) {
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tb
