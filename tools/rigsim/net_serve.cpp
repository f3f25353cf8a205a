/*
 * Runs a single-threaded poll loop that puts one emulated radio behind a loopback TCP port. Each
 * round accepts at most one new connection, passes the bytes of every readable one to the radio,
 * logs what that added and sends the output back to the same connection. All connections talk to
 * the same radio object, so a setting changed through one is seen by the others.
 */
#include "net_serve.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tb::rigsim {

namespace {

double monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

std::string printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished peer into a
// false result where SIGPIPE would end the process.
bool sendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n =
        send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int serveNetwork(int port, FamilyEmulator& radio, std::FILE* log,
                 const volatile sig_atomic_t& stop) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (listener < 0 ||
      bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(listener, 8) != 0) {
    std::perror("tunebox-rigsim: listen");
    return 1;
  }
  // With port 0 the system picks the port, so it is read back before printing. The flush matters
  // when stdout is a pipe, where the line would otherwise sit in the buffer.
  socklen_t len = sizeof a;
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  std::printf("127.0.0.1:%d\n", ntohs(a.sin_port));
  std::fflush(stdout);

  // One line splitter per connection would be more exact; the program
  // keeps one connection, and a new one starts with whole lines.
  std::vector<int> clients;
  double start = monotonicNow();
  // `logged` and `answered` count the radio's entries already written, so each goes to the log
  // once.
  size_t logged = 0;
  size_t answered = 0;
  while (stop == 0) {
    std::vector<pollfd> fds;
    fds.push_back({listener, POLLIN, 0});
    for (int c : clients) {
      fds.push_back({c, POLLIN, 0});
    }
    // The 200 ms limit bounds how long a set `stop` goes unnoticed if the signal arrives just
    // before poll starts waiting.
    int r = poll(fds.data(), fds.size(), 200);
    if (r < 0 && errno == EINTR) {
      continue;
    }
    if (r < 0) {
      std::perror("tunebox-rigsim: poll");
      break;
    }
    // Collects the connections that survive this round; whatever is closed below is simply not
    // added. A new one is first polled in the next round.
    std::vector<int> kept;
    if ((fds[0].revents & POLLIN) != 0) {
      int c = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        kept.push_back(c);
      }
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      int c = fds[i].fd;
      // Hang-ups and errors go on to recv as well, which reports them so that the socket gets
      // closed; otherwise poll would return at once every time.
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        kept.push_back(c);
        continue;
      }
      char buf[4096];
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        kept.push_back(c);
        continue;
      }
      if (n <= 0) {
        close(c);
        continue;
      }
      std::string out =
          radio.receive(std::string_view(buf, static_cast<size_t>(n)),
                        monotonicNow() - start);
      if (log != nullptr) {
        for (; logged < radio.commands.size(); ++logged) {
          std::fprintf(log, "RX %s\n", radio.commands[logged].c_str());
        }
        for (; answered < radio.answers.size(); ++answered) {
          std::fprintf(log, "TX %s\n",
                       printable(radio.answers[answered]).c_str());
        }
        std::fflush(log);
      }
      if (!sendAll(c, out)) {
        close(c);
        continue;
      }
      kept.push_back(c);
    }
    clients = kept;
  }
  for (int c : clients) {
    close(c);
  }
  close(listener);
  return 0;
}

}  // namespace tb::rigsim
