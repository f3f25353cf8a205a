#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

/// One record of a CSV file: its fields as raw bytes (quotes removed,
/// doubled quotes made single) and the line it starts on (1-based).
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

/// What the reader found besides the rows.
struct CsvSplit {
  std::vector<CsvRow> rows;
  /// The file ended inside a quoted field; the last row holds what was read.
  bool openQuote = false;
  /// A NUL byte: the file is binary, not text.
  bool binary = false;
};

/// Splits CSV text as RFC 4180 writes it, and as spreadsheets bend it:
/// fields separated by `delimiter`, quoted fields may hold delimiters,
/// doubled quotes and line ends; CRLF, LF or a lone CR end a line; blank
/// lines give no row; a UTF-8 byte-order mark at the start is skipped. A
/// quote inside an unquoted field is kept as a character.
CsvSplit splitCsv(std::string_view text, char delimiter);

/// The delimiter a file uses: whichever of comma, semicolon and tab occurs
/// most often outside quotes in its first line (comma when none does).
char guessDelimiter(std::string_view text);

/// How bytes of a text file became characters of the PC character set.
struct TextDecoding {
  /// The file was valid UTF-8 (else it was read as Windows-1252).
  bool utf8 = true;
};

/// Whether the whole of `bytes` is valid UTF-8.
bool validUtf8(std::string_view bytes);

/// Converts a field to the PC character set (code page 437): UTF-8 when
/// `utf8`, else Windows-1252. A character the code page lacks becomes its
/// nearest letter without accent or mark, or "?"; `replaced` counts the
/// characters that became "?" and `approximated` those shown as another
/// character, so that no change goes unreported. Control characters
/// become blanks.
std::string toCodePage437(std::string_view field, bool utf8, int& approximated,
                          int& replaced);

/// The UTF-8 form of PC character set text, for files other programs read.
std::string cp437ToUtf8(std::string_view text);

}  // namespace tb
