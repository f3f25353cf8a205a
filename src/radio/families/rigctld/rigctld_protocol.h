#pragma once

// The rigctld line protocol as text: the command lines the program sends
// and the reading of the answers. Pure functions, tested on strings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

/// Longest answer line taken from a server; a longer one means the stream
/// is not the protocol (or is out of step) and the link is dropped.
constexpr size_t kLongestRigctldLine = 256;

/// Hz of a tuning text such as "0145.500000" (MHz with up to six decimals),
/// counted in whole units; nothing for a text that is not a frequency.
std::optional<uint64_t> hzOfFrequencyText(std::string_view text);
/// The MHz text with five decimals ("0145.50000") of a frequency in Hz, as
/// the program stores frequencies (the Hz digit is cut).
std::string frequencyTextOfHz(uint64_t hz);

/// "F 145500000\n".
std::string rigctldTuneLine(uint64_t hz);
/// The rigctld mode name for one of the program's mode codes: narrow and
/// wide variants become the plain mode, single sideband USB, the teletype
/// modes RTTY ("FM" for codes without a name).
std::string_view rigctldModeName(int modeCode);
/// "M FM 0\n": passband 0 keeps the radio's default for the mode.
std::string rigctldModeLine(int modeCode);
/// The program's mode code for a mode name a server reports ("WFM" 23,
/// "CWR" 25, "PKTUSB" 17...); nothing for a name it does not know.
std::optional<int> modeCodeOfRigctldName(std::string_view name);

/// Splits the received bytes into answer lines (ended by LF; a CR before
/// it is dropped). A line longer than kLongestRigctldLine sets `overlong`.
class RigctldLines {
 public:
  /// Takes bytes; complete lines become available with take().
  void feed(std::string_view bytes);
  /// Complete lines received so far.
  size_t count() const { return lines_.size(); }
  const std::vector<std::string>& lines() const { return lines_; }
  bool overlong() const { return overlong_; }
  /// Everything dropped, ready for the next command.
  void clear();

 private:
  std::string partial_;
  std::vector<std::string> lines_;
  bool overlong_ = false;
};

/// The code of an "RPRT n" line (0 for success, negative for an error);
/// nothing when the line is not one.
std::optional<int> rprtCode(std::string_view line);
/// A short name for a negative RPRT code ("invalid parameter", "not
/// available"...), "" for codes without one.
std::string_view rprtMeaning(int code);

/// A number as servers write it ("-34", "0.000000", "-73.5"); nothing for
/// anything else.
std::optional<double> rigctldNumber(std::string_view line);

/// Hamlib's STRENGTH level (dB relative to S9: S0 -54, 6 dB per S unit,
/// S9+60 at the top) on the program's 0..16 scale: S0..S9 are 0..9, every
/// 10 dB over S9 one more, S9+70 and above 16.
int levelOfStrengthDb(double db);
/// A level in dBFS (the SDR programs' STRENGTH and SQL) on the 0..16 scale:
/// 6 dB a step from -120 dBFS.
int levelOfDbfs(double dbfs);

}  // namespace tb
