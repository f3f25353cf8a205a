// tunebox-rigsim: an Icom receiver on a pseudo-terminal, for trying the
// program without a radio and for the tests of the serial link.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "family_emulator.h"
#include "line_pacing.h"
#include "net_serve.h"
#include "rigsim_options.h"
#include "tnc_emulator.h"

namespace {

volatile sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

double monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) {
      out.push_back(' ');
    }
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      std::printf("tunebox-rigsim %s\n", TUNEBOX_VERSION);
      return 0;
    }
  }
  if (tb::rigsim::wantsTnc(argc, argv)) {
    return tb::rigsim::tncMain(argc, argv);
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  int baud = 0;
  int byteBits = 10;
  if (!tb::rigsim::takePacingOptions(args, baud, byteBits, error)) {
    std::fprintf(stderr, "tunebox-rigsim: %s (try --help)\n", error.c_str());
    return 2;
  }
  auto parsed = tb::rigsim::parseRigsimOptions(args, error);
  if (!parsed) {
    std::fprintf(stderr, "tunebox-rigsim: %s (try --help)\n", error.c_str());
    return 2;
  }
  if (parsed->help) {
    std::fputs(tb::rigsim::rigsimUsage().c_str(), stdout);
    std::fputs(tb::rigsim::pacingUsage(), stdout);
    return 0;
  }
  const tb::rigsim::EmulatorOptions& options = parsed->emulator;
  tb::rigsim::MemoryStore memories;
  if (!parsed->memoriesPath.empty()) {
    auto loaded = tb::rigsim::loadMemoryFile(parsed->memoriesPath, error);
    if (!loaded) {
      std::fprintf(stderr, "tunebox-rigsim: %s\n", error.c_str());
      return 2;
    }
    memories = std::move(*loaded);
  }
  const std::string& logPath = parsed->logPath;
  const std::string& linkPath = parsed->linkPath;
  if (parsed->listenPort >= 0) {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    FILE* netLog = logPath.empty() ? nullptr : std::fopen(logPath.c_str(), "w");
    if (!logPath.empty() && netLog == nullptr) {
      std::perror("tunebox-rigsim: log");
      return 1;
    }
    auto radio = tb::rigsim::makeEmulator(
        {parsed->family, parsed->kind, parsed->model, options, memories});
    int status = tb::rigsim::serveNetwork(parsed->listenPort, *radio, netLog,
                                          stopRequested);
    if (netLog != nullptr) {
      std::fclose(netLog);
    }
    return status;
  }

  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("tunebox-rigsim: pseudo-terminal");
    return 1;
  }
  const char* name = ptsname(master);
  if (name == nullptr) {
    std::perror("tunebox-rigsim: ptsname");
    return 1;
  }
  std::string slavePath = name;
  // Holding the terminal side open keeps the bus alive while the program
  // closes and reopens its port; raw mode from the start so that nothing
  // is echoed by the line discipline before the program sets its modes.
  int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios t{};
  if (slave < 0 || tcgetattr(slave, &t) != 0) {
    std::perror("tunebox-rigsim: terminal side");
    return 1;
  }
  cfmakeraw(&t);
  if (tcsetattr(slave, TCSANOW, &t) != 0) {
    std::perror("tunebox-rigsim: raw mode");
    return 1;
  }
  FILE* log = nullptr;
  if (!logPath.empty()) {
    log = std::fopen(logPath.c_str(), "w");
    if (log == nullptr) {
      std::perror("tunebox-rigsim: log");
      return 1;
    }
  }
  if (!linkPath.empty()) {
    unlink(linkPath.c_str());
    if (symlink(slavePath.c_str(), linkPath.c_str()) != 0) {
      std::perror("tunebox-rigsim: link");
      return 1;
    }
  }

  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::printf("%s\n", slavePath.c_str());
  std::fflush(stdout);

  auto radio = tb::rigsim::makeEmulator(
      {parsed->family, parsed->kind, parsed->model, options, memories});
  tb::rigsim::LinePacing pacing(baud, byteBits);
  const bool echoes = tb::rigsim::busEchoes(parsed->family, options.echo);
  double start = monotonicNow();
  size_t framesLogged = 0;
  size_t answersLogged = 0;
  // Takes bytes that have fully arrived; false when the terminal is gone.
  auto take = [&](std::string_view bytes) {
    size_t framesBefore = radio->commands.size();
    std::string out = radio->receive(bytes, monotonicNow() - start);
    // The moment the radio has a command whole: the log says when, and
    // what the radio is set to after it.
    double complete = monotonicNow();
    if (pacing.enabled()) {
      // The echo came back while the frame went out; the answer follows.
      size_t echoed = 0;
      for (size_t f = framesBefore; f < radio->commands.size(); ++f) {
        echoed += echoes ? radio->commands[f].size() : 0;
      }
      tb::rigsim::waitUntil(
          pacing.answered(out.size() > echoed ? out.size() - echoed : 0));
    }
    if (log != nullptr) {
      for (; framesLogged < radio->commands.size(); ++framesLogged) {
        std::fprintf(log, "RX %s\n",
                     hex(radio->commands[framesLogged]).c_str());
        std::string settings = radio->settingsText();
        std::fprintf(log, "AT %.6f %llu %d%s%s\n", complete,
                     static_cast<unsigned long long>(radio->frequencyHz()),
                     radio->mode(), settings.empty() ? "" : " ",
                     settings.c_str());
      }
      for (; answersLogged < radio->answers.size(); ++answersLogged) {
        std::fprintf(log, "TX %s\n",
                     hex(radio->answers[answersLogged]).c_str());
      }
      std::fflush(log);
    }
    return tb::rigsim::writeToBus(master, out);
  };
  bool backlog = false;
  bool open = true;
  while (open && stopRequested == 0) {
    pollfd p{master, POLLIN, 0};
    int r = poll(&p, 1, 200);
    if (r < 0 && errno == EINTR) {
      continue;
    }
    if (r < 0) {
      std::perror("tunebox-rigsim: poll");
      break;
    }
    if (r == 0) {
      continue;
    }
    // Paced, a byte is taken off the line only once its bits have come in
    // at the baud, one after another as a UART receives them: whatever the
    // program wrote ahead stays in the terminal's buffer (where a flush
    // still reaches it), and the log's times are the moments each command
    // was complete at the radio.
    char buf[512];
    ssize_t n = read(master, buf, pacing.enabled() ? 1 : sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    if (pacing.enabled()) {
      tb::rigsim::waitUntil(pacing.received(monotonicNow(), 1, backlog));
      int more = 0;
      backlog = ioctl(master, FIONREAD, &more) == 0 && more > 0;
    }
    open = take(std::string_view(buf, static_cast<size_t>(n)));
  }
  if (log != nullptr) {
    std::fclose(log);
  }
  if (!linkPath.empty()) {
    unlink(linkPath.c_str());
  }
  close(slave);
  close(master);
  return 0;
}
