// Tunes per second on the network radio against Hamlib's dummy radio
// (rigctld -m 1 on a free loopback port), next to Hamlib's own client
// (rigctl -m 2, reading the same "F" commands from standard input) on the
// same server. Each of our tunes is complete when the server has answered
// it, as each of rigctl's is; the ratio says how the program's rate
// compares with the reference client's. rigctl's start-up (its connection
// and state query) is measured alone and taken off.
//
// Run: build-release/bench/network_tune_bench [TUNES]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "radio/radio_link.h"
#include "radio/rigsim_child.h"
#include "radio/tuning.h"

namespace {

double now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

bool listening(int port) {
  for (int i = 0; i < 200; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    if (ok) {
      return true;
    }
    usleep(50000);
  }
  return false;
}

/// Seconds rigctl takes for `tunes` F commands read from standard input.
double rigctlSeconds(const std::string& address, int tunes) {
  std::string file = "/tmp/tunebox-net-bench-" + std::to_string(getpid());
  FILE* f = std::fopen(file.c_str(), "w");
  for (int i = 0; i < tunes; ++i) {
    std::fprintf(f, "F %d\n", 145000000 + 12500 * (i % 800));
  }
  std::fclose(f);
  std::string command =
      "rigctl -m 2 -r " + address + " - < " + file + " > /dev/null 2>&1";
  double start = now();
  int status = std::system(command.c_str());
  double seconds = now() - start;
  std::remove(file.c_str());
  return status == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int tunes = argc > 1 ? std::atoi(argv[1]) : 3000;
  if (std::system("command -v rigctld > /dev/null && command -v rigctl > "
                  "/dev/null") != 0) {
    std::puts("rigctld and rigctl are needed (Debian: libhamlib-utils)");
    return 1;
  }
  int port = freePort();
  tb::testing::RigsimChild server({"/usr/bin/env", "rigctld", "-m", "1", "-T",
                                   "127.0.0.1", "-t", std::to_string(port)});
  if (!listening(port)) {
    std::puts("rigctld did not start");
    return 1;
  }
  std::string address = "127.0.0.1:" + std::to_string(port);

  tb::testing::LiveRadio live;
  live.radio.radioKind = tb::kind::kNetwork;
  live.config.radioKind = tb::kind::kNetwork;
  live.config.serialSettings[tb::kind::kNetwork] = address;
  live.radio.tuning.mode = 26;
  tb::OpenRadioLink(live.shell, live.radio, live.config);
  double start = now();
  for (int i = 0; i < tunes; ++i) {
    tb::TuneRadio(live.shell, live.radio, 145.0 + 0.0125 * (i % 800));
  }
  double ours = now() - start;
  tb::CloseRadioLink(live.radio);

  double startUp = rigctlSeconds(address, 0);
  double theirs = rigctlSeconds(address, tunes);
  if (startUp < 0 || theirs < 0) {
    std::puts("rigctl failed");
    return 1;
  }
  double ourRate = tunes / ours;
  double theirRate = tunes / std::max(1e-6, theirs - startUp);
  std::printf("tunes: %d against rigctld -m 1 on %s\n", tunes, address.c_str());
  std::printf("tunebox network radio: %8.0f tunes/s (%.3f s)\n", ourRate, ours);
  std::printf(
      "rigctl -m 2:           %8.0f tunes/s (%.3f s, start-up %.3f s "
      "taken off)\n",
      theirRate, theirs, startUp);
  std::printf("ratio tunebox/rigctl:  %8.2f\n", ourRate / theirRate);
  return 0;
}
