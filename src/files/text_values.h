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
/// line, each ended by a carriage return; line feeds right after the
/// carriage return are skipped, and any other line feed is part of the
/// value (a comment may hold one). A file without a single carriage return went
/// through an editor on another system: there the line feed ends a value.
/// The choice is made once for the whole file, never per value. A Ctrl-Z
/// where a value would begin ends the file, as DOS editors left it. Memory
/// stays bounded whatever the input.
class ValueReader {
 public:
  /// Looks ahead through the rest of the stream for a carriage return and
  /// comes back; a stream that cannot be rewound is taken to use them.
  explicit ValueReader(std::istream& in);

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
  /// Values end at a carriage return (the file holds one), else at a line
  /// feed.
  bool carriageReturnEnds_ = true;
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
