/*
 * Decides where printed text goes and delivers it, either appended to a file or fed to the
 * standard input of a print command. The chosen destination is plain data, which makePrinter turns
 * into a printer object. Both real printers open on the first write, hold the job in their
 * descriptor (and process id) until endJob, and go back to the closed state before an error leaves
 * them, so a later write starts a new job. Waits for output space go through waitFor, whose
 * deadline writes push back whenever bytes are accepted.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/dos_path.h"
#include "platform/program_error.h"

namespace tb {

namespace {

using Steady = std::chrono::steady_clock;

// The steady clock keeps time-outs unaffected when the system time is changed.
Steady::time_point deadlineAfter(double seconds) {
  return Steady::now() + std::chrono::duration_cast<Steady::duration>(
                             std::chrono::duration<double>(seconds));
}

// Rounds down to whole milliseconds and caps at one minute so that the value fits poll's int.
// Longer deadlines still hold, because waitFor asks again after each slice.
int msLeft(Steady::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - Steady::now());
  if (left.count() <= 0) {
    return 0;
  }
  return left.count() > 60000 ? 60000 : static_cast<int>(left.count());
}

// Blocks in poll until `fd` reports `events` or the deadline passes.
bool waitFor(int fd, short events, Steady::time_point deadline) {
  // An error or hang-up on the descriptor also counts as ready, so the caller's next read or write
  // finds out what happened. A signal or an expired slice goes round again with the time
  // recomputed; once the deadline has passed, one last poll with 0 ms decides.
  for (;;) {
    pollfd p{fd, events, 0};
    int ms = msLeft(deadline);
    int r = ::poll(&p, 1, ms);
    if (r > 0) {
      return true;
    }
    if (r < 0 && errno != EINTR) {
      return false;
    }
    if (r == 0 && ms == 0) {
      return false;
    }
  }
}

bool isExecutable(const std::string& path) {
  struct stat st {};
  // Directories can pass the X_OK test too, hence the check for a regular file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// Looks a program up as execvp would, without running it.
bool programExists(const std::string& name) {
  if (name.empty()) {
    return false;
  }
  if (name.find('/') != std::string::npos) {
    return isExecutable(name);
  }
  const char* env = std::getenv("PATH");
  std::string path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The <= lets a trailing colon count as an empty last entry: for "/bin:" start becomes 5, the
  // text's size, and the entry is searched as ".".
  while (start <= path.size()) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(
        start, colon == std::string::npos ? std::string::npos : colon - start);
    if (isExecutable((dir.empty() ? std::string(".") : dir) + "/" + name)) {
      return true;
    }
    if (colon == std::string::npos) {
      break;
    }
    start = colon + 1;
  }
  return false;
}

// The pointers borrow from `argv`, which must stay alive and unchanged until exec. The null
// pointer at the end is the terminator execvp requires.
std::vector<char*> argvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const auto& a : argv) {
    out.push_back(const_cast<char*>(a.c_str()));
  }
  out.push_back(nullptr);
  return out;
}

// Reaps `pid`, killing it when it has not ended by the deadline. Returns
// the wait status, and whether it ended by itself.
int reap(pid_t pid, Steady::time_point deadline, bool& inTime) {
  inTime = true;
  // A pidfd becomes readable when the process ends, so poll can put a deadline on a wait that
  // plain waitpid cannot limit.
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    inTime = waitFor(pidfd, POLLIN, deadline);
    ::close(pidfd);
    if (!inTime) {
      ::kill(pid, SIGKILL);
    }
  }
  int status = 0;
  // Needed after a kill as well: an ended child stays a zombie until it is waited for.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

std::optional<PrinterDestination> parsePrinterDestination(
    std::string_view text, const std::filesystem::path& workDir) {
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) {
    return std::nullopt;
  }
  size_t e = text.find_last_not_of(" \t");
  text = text.substr(b, e - b + 1);
  PrinterDestination d;
  // The trimmed text holds at least one character here, so text[0] exists.
  if (text[0] == '|') {
    d.kind = PrinterDestination::Kind::kCommand;
    std::string word;
    // Runs of blanks produce no empty words. Quotes and backslashes have no special meaning, so an
    // argument cannot contain a blank: |lp -t "a b" gives four words, lp, -t, "a and b".
    for (char c : text.substr(1)) {
      if (c == ' ' || c == '\t') {
        if (!word.empty()) {
          d.command.push_back(word);
          word.clear();
        }
      } else {
        word.push_back(c);
      }
    }
    if (!word.empty()) {
      d.command.push_back(word);
    }
    if (d.command.empty()) {
      return std::nullopt;
    }
    return d;
  }
  std::filesystem::path p{std::string(text)};
  d.file = p.is_absolute() ? p : workDir / p;
  return d;
}

PrinterDestination choosePrinterDestination(
    const std::optional<std::string>& optionValue, const char* envValue,
    const std::filesystem::path& workDir, bool hasDefaultPrinter) {
  if (optionValue) {
    if (auto d = parsePrinterDestination(*optionValue, workDir)) {
      return *d;
    }
  }
  if (envValue != nullptr) {
    if (auto d = parsePrinterDestination(envValue, workDir)) {
      return *d;
    }
  }
  PrinterDestination d;
  if (hasDefaultPrinter) {
    d.kind = PrinterDestination::Kind::kCommand;
    d.command = {"lp"};
  } else {
    d.file = resolveDosPath(workDir, kPrinterFileName);
  }
  return d;
}

bool lpstatNamesDefault(std::string_view output) {
  if (output.find("no system default") != std::string_view::npos) {
    return false;
  }
  const std::string_view marker = "system default destination:";
  size_t at = output.find(marker);
  if (at == std::string_view::npos) {
    return false;
  }
  // The name must stand on the marker's own line; a newline as the first non-blank character means
  // none was given.
  size_t name = output.find_first_not_of(" \t", at + marker.size());
  return name != std::string_view::npos && output[name] != '\n';
}

bool systemHasDefaultPrinter(double timeoutSeconds) {
  if (!programExists("lpstat")) {
    return false;
  }
  int out[2];
  // Close-on-exec keeps the original descriptors out of lpstat. The copies dup2 puts on 0, 1 and 2
  // do not carry the flag and stay open.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    return false;
  }
  int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    if (devnull >= 0) {
      ::close(devnull);
    }
    return false;
  }
  if (pid == 0) {
    ::dup2(out[1], 1);
    if (devnull >= 0) {
      ::dup2(devnull, 0);
      ::dup2(devnull, 2);
    }
    // The answer is parsed, so it must not come translated.
    ::setenv("LC_ALL", "C", 1);
    std::vector<std::string> argv{"lpstat", "-d"};
    auto args = argvPointers(argv);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (devnull >= 0) {
    ::close(devnull);
  }
  auto deadline = deadlineAfter(timeoutSeconds);
  std::string text;
  char buf[512];
  // The parent has closed its own write end, so read returns 0 once the other side is closed. The
  // size is tested before each read of up to 512 bytes, so the text can reach 4095 + 512 = 4607
  // bytes at most.
  while (text.size() < 4096 && waitFor(out[0], POLLIN, deadline)) {
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  bool inTime = true;
  // Uses the deadline the reading already ran against, so both steps share one allowance.
  int status = reap(pid, deadline, inTime);
  // A failed exec exits with 127 and so counts as "no default printer".
  return inTime && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         lpstatNamesDefault(text);
}

std::string printerHelpText() {
  return "  --printer=DEST  where printed text goes (the LPT1 printer): a\n"
         "                  file to append to, or |COMMAND ARGS to pipe into\n"
         "                  a print command (run without a shell). Default:\n"
         "                  |lp when a default printer is set up, otherwise\n"
         "                  the file LPT1.PRN in the working folder; also\n"
         "                  TUNEBOX_PRINTER=DEST.\n";
}

// ---------------------------------------------------------------- files

FilePrinter::~FilePrinter() {
  // Closes a job left open. Unlike endJob, it drops a close error, since a destructor must not
  // throw.
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool FilePrinter::ready() {
  if (fd_ >= 0) {
    return true;
  }
  // Without O_CREAT the check leaves no file behind, and O_NONBLOCK makes a FIFO without a reader
  // fail at once instead of blocking the open.
  int fd = ::open(file_.c_str(),
                  O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // Only a missing file can still be created by write(); it takes a folder with write and search
  // permission. Any other error means the destination refuses output.
  if (errno != ENOENT) {
    return false;
  }
  std::filesystem::path dir = file_.parent_path();
  if (dir.empty()) {
    dir = ".";
  }
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) &&
         ::access(dir.c_str(), W_OK | X_OK) == 0;
}

void FilePrinter::write(std::string_view bytes) {
  const std::string where = "print to " + file_.filename().string();
  if (fd_ < 0) {
    // Non-blocking, so a FIFO without a reader or a stalled device cannot
    // hang the program: such waits end at the time-out below.
    fd_ = ::open(
        file_.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
        0644);
    if (fd_ < 0) {
      throw errnoError(errno, ErrnoSource::kPrinter, where);
    }
  }
  auto fail = [&](int err) {
    ::close(fd_);
    // Marks the job as closed so that the next write opens the file anew. The error number arrives
    // by value, read before close could change errno.
    fd_ = -1;
    throw errnoError(err, ErrnoSource::kPrinter, where);
  };
  auto deadline = deadlineAfter(stallTimeout_);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
      // Progress renews the deadline, so the time-out limits a stall and not the whole job: a slow
      // device may take far longer than stallTimeout_ as long as it keeps accepting bytes.
      deadline = deadlineAfter(stallTimeout_);
      continue;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EAGAIN) {
      fail(errno);
    }
    if (!waitFor(fd_, POLLOUT, deadline)) {
      fail(ETIMEDOUT);
    }
  }
}

void FilePrinter::endJob() {
  if (fd_ < 0) {
    return;
  }
  int fd = fd_;
  // Cleared before the close, so a reported error leaves no stale descriptor to be closed twice.
  // On Linux the descriptor is released even when close reports EINTR, which therefore is not
  // treated as a failure.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    throw errnoError(errno, ErrnoSource::kPrinter,
                     "print to " + file_.filename().string());
  }
}

// ------------------------------------------------------------- commands

CommandPrinter::~CommandPrinter() {
  try {
    endJob();
  } catch (...) {
    // A failed job at exit has no one left to tell.
  }
}

bool CommandPrinter::ready() {
  // A running command counts as ready without another search of PATH.
  return pid_ >= 0 || (!argv_.empty() && programExists(argv_[0]));
}

void CommandPrinter::start() {
  if (argv_.empty()) {
    throw ProgramError(errc::kDeviceUnavailable, "print", "no print command");
  }
  const std::string where = "print via " + argv_[0];
  int sv[2];
  // A socket rather than a pipe: send() with MSG_NOSIGNAL reports a command
  // that quit early as EPIPE instead of killing the program with SIGPIPE.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
    throw errnoError(errno, ErrnoSource::kPrinter, where);
  }
  // Brings an exec failure back to the parent. The write end is close-on-exec: a successful exec
  // closes it and the parent reads 0 bytes, while a failed one sends its errno first.
  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) {
    int err = errno;
    ::close(sv[0]);
    ::close(sv[1]);
    throw errnoError(err, ErrnoSource::kPrinter, where);
  }
  int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // Built before the fork, so the child need not allocate memory between fork and exec.
  auto args = argvPointers(argv_);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(sv[0]);
    ::close(status[0]);
    ::dup2(sv[1], 0);
    if (devnull >= 0) {
      // The command's own chatter ("request id is ...") would land on the
      // program's screen.
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    ::signal(SIGPIPE, SIG_DFL);
    ::execvp(args[0], args.data());
    int err = errno;
    (void)!::write(status[1], &err, sizeof err);
    ::_exit(127);
  }
  // Saved at once, because the close calls below may overwrite errno.
  int forkErr = errno;
  ::close(sv[1]);
  ::close(status[1]);
  if (devnull >= 0) {
    ::close(devnull);
  }
  if (pid < 0) {
    ::close(sv[0]);
    ::close(status[0]);
    throw errnoError(forkErr, ErrnoSource::kPrinter, where);
  }
  int execErr = 0;
  ssize_t n;
  // Waits until the child has either become the command or failed to. This relies on the parent's
  // copy of the write end being closed above; otherwise the end of the pipe would never be seen.
  do {
    n = ::read(status[0], &execErr, sizeof execErr);
  } while (n < 0 && errno == EINTR);
  ::close(status[0]);
  if (n > 0) {
    ::close(sv[0]);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    throw errnoError(execErr, ErrnoSource::kPrinter, where);
  }
  // Set only once the command is running, so a failed start leaves the printer closed and the next
  // write tries again.
  fd_ = sv[0];
  pid_ = pid;
}

void CommandPrinter::write(std::string_view bytes) {
  if (pid_ < 0) {
    start();
  }
  auto deadline = deadlineAfter(timeout_);
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_DONTWAIT makes a full socket buffer return EAGAIN, so the waiting is done in waitFor,
    // where the deadline applies.
    ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done,
                       MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      done += static_cast<size_t>(n);
      deadline = deadlineAfter(timeout_);
      continue;
    }
    int err = errno;
    if (err == EINTR) {
      continue;
    }
    if (err == EAGAIN && waitFor(fd_, POLLOUT, deadline)) {
      continue;
    }
    // Still EAGAIN here means waitFor gave up, which is reported as a time-out. Other errors, such
    // as EPIPE from a command that has quit, keep their own number.
    if (err == EAGAIN) {
      err = ETIMEDOUT;
    }
    // The job is lost: stop the command so a retry starts a fresh one.
    ::close(fd_);
    fd_ = -1;
    ::kill(pid_, SIGKILL);
    bool inTime = true;
    reap(pid_, deadlineAfter(1), inTime);
    pid_ = -1;
    throw errnoError(err, ErrnoSource::kPrinter, "print via " + argv_[0]);
  }
}

void CommandPrinter::endJob() {
  if (pid_ < 0) {
    return;
  }
  ::close(fd_);
  fd_ = -1;
  bool inTime = true;
  // The socket has to be closed first: it is the end of input that a command reading to the end
  // waits for before it finishes.
  int status = reap(pid_, deadlineAfter(timeout_), inTime);
  pid_ = -1;
  const std::string where = "print via " + argv_[0];
  // Tested before the status, since a command killed for lateness would otherwise be reported as
  // 128 + 9 = 137.
  if (!inTime) {
    throw errnoError(ETIMEDOUT, ErrnoSource::kPrinter, where);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw ProgramError(
        errc::kDeviceFault, where,
        "print command ended with status " +
            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status)
                                             : 128 + WTERMSIG(status)));
  }
}

// ----------------------------------------------------------------- fake

void FakePrinter::write(std::string_view bytes) {
  // Throws before anything is appended, so `output` holds only text from writes that succeeded.
  if (failCode != 0) {
    throw ProgramError(failCode, "print");
  }
  output.append(bytes);
}

void FakePrinter::endJob() { ++jobsEnded; }

std::unique_ptr<Printer> makePrinter(const PrinterDestination& destination) {
  if (destination.kind == PrinterDestination::Kind::kCommand) {
    return std::make_unique<CommandPrinter>(destination.command);
  }
  return std::make_unique<FilePrinter>(destination.file);
}

}  // namespace tb
