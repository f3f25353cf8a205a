#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb::rigsim {

/// A packet TNC in command mode, without the radio side: it echoes what the
/// terminal types, answers a finished line with a new "cmd:" prompt, and
/// plays a script of received packets.
class TncEmulator {
 public:
  static constexpr std::string_view kPrompt = "cmd:";

  /// Bytes typed by the terminal; returns what the TNC sends back: the
  /// echo, and after a carriage return a line end and the prompt.
  std::string receive(std::string_view bytes);

  /// The lines typed so far (without their carriage returns).
  std::vector<std::string> commands;

 private:
  std::string line_;
};

/// When the packets of a script go out: one line after another, each as
/// the line and CR LF at `charsPerSecond`, `gapSeconds` apart, starting
/// `startSeconds` after the start; again from the first after the last when
/// `repeat` is set.
class PacketSchedule {
 public:
  PacketSchedule(std::vector<std::string> packets, double charsPerSecond,
                 double gapSeconds, double startSeconds, bool repeat);
  /// The bytes due by `elapsed` seconds that have not been taken yet.
  std::string take(double elapsed);
  /// Seconds from the start at which the next byte is due; negative when
  /// the script is done.
  double nextDue() const;
  /// A new line speed from `elapsed` on; what was sent stays sent.
  void setCharsPerSecond(double charsPerSecond, double elapsed);
  double charsPerSecond() const { return cps_; }

 private:
  void advance();
  std::vector<std::string> packets_;
  double cps_;
  double gap_;
  bool repeat_;
  size_t index_ = 0;
  size_t sentInPacket_ = 0;
  double packetStart_;
  std::string current_;
};

/// Splits a packet script: one packet a line (LF or CR LF), empty lines and
/// lines starting with "#" left out.
std::vector<std::string> parsePacketScript(std::string_view text);

/// True when the arguments ask for the TNC (--family=tnc).
bool wantsTnc(int argc, char** argv);
/// The program as a TNC on a new pseudo-terminal: its own options, prints
/// the terminal's path and runs until SIGINT or SIGTERM. Exit status.
int tncMain(int argc, char** argv);

}  // namespace tb::rigsim
