#include "platform/child_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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

}  // namespace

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
