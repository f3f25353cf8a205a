#pragma once

#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

/// Longest text value kept when reading; the rest of a longer line is
/// skipped so that the values after it stay in step.
constexpr size_t kMaxTextValue = 255;

/// Reads the values of the program's sequential data files: one value per
/// line, each ended by a carriage return. A line feed right after the
/// carriage return is skipped; a line feed alone also ends a value, so that
/// files that went through an editor on another system still read, and a
/// Ctrl-Z where a value would begin ends the file, as DOS editors left it.
/// Memory stays bounded whatever the input.
class ValueReader {
 public:
  explicit ValueReader(std::istream& in) : in_(*in.rdbuf()) {}

  /// The next text value, nullopt at the end of the file.
  std::optional<std::string> text();
  /// The next number value: its line read leniently (leading numeric part,
  /// else 0); nullopt at the end of the file.
  std::optional<double> number();
  /// The next number as a whole number (rounded, within the int range).
  std::optional<int> wholeNumber();
  /// The next raw byte, nullopt at the end.
  std::optional<unsigned char> byte();
  /// Skips up to n raw bytes; false when the file ended first.
  bool skip(long long n);

 private:
  std::streambuf& in_;
  /// The end (or a Ctrl-Z) was met where a value begins: no more values.
  bool ended_ = false;
};

/// Opens a regular file for reading in binary; false for anything else
/// (missing, a folder, unreadable).
bool openDataFile(const std::filesystem::path& path, std::ifstream& in);

/// Appends a text value and its carriage return.
void appendText(std::string& out, std::string_view text);
/// Appends a number in the data-file form (" 4 ", "-3 ") and its carriage
/// return.
void appendNumber(std::string& out, double value);

}  // namespace tb
