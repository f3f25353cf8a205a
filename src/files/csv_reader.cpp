/*
 * Turns the bytes of a delimited text file into rows of fields and converts field text between
 * UTF-8 or Windows-1252 and code page 437. The splitter works on raw bytes and knows nothing of
 * encodings, which is sound because UTF-8 never uses ASCII bytes inside a longer character. A
 * caller can guess the delimiter and test for UTF-8 on the whole text first, then split it and
 * convert field by field. nextUtf8 relies on validUtf8 having accepted the text.
 */
#include "files/csv_reader.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"

namespace tb {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view withoutBom(std::string_view text) {
  if (text.substr(0, kBom.size()) == kBom) {
    text.remove_prefix(kBom.size());
  }
  return text;
}

// Base letters of U+00C0..U+017F, for characters the PC set lacks.
constexpr std::string_view kLatin1Base =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";
// One letter per code point, in order, so adding or dropping a character shifts all that follow.
// U+010D is offset 13, which is "c".
constexpr std::string_view kLatinExtABase =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnN"
    "nnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// Windows-1252 bytes 0x80..0x9F; 0 where the code page defines nothing.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A stand-in for a character the PC set lacks, or 0 when there is none.
char nearestAscii(char32_t cp) {
  if (cp >= 0xC0 && cp < 0xC0 + kLatin1Base.size()) {
    return kLatin1Base[cp - 0xC0];
  }
  if (cp >= 0x100 && cp < 0x100 + kLatinExtABase.size()) {
    return kLatinExtABase[cp - 0x100];
  }
  switch (cp) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2039:
    case 0x203A:
      return '\'';
    case 0x201C:
    case 0x201D:
    case 0x201E:
      return '"';
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
      return '-';
    case 0x2022:
    case 0x2020:
    case 0x2021:
      return '*';
    case 0x2026:
      return '.';
    case 0x02C6:
      return '^';
    case 0x02DC:
      return '~';
    case 0x0192:
      return 'f';
    case 0x2009:
    case 0x200A:
    case 0x202F:
      return ' ';
    default:
      return 0;
  }
}

// Decodes one UTF-8 sequence at `i` (already known to be valid).
char32_t nextUtf8(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) {
    return b;
  }
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  // The shift leaves just the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3
  // further bytes. E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// Three bytes are enough, since every code page 437 character lies below U+10000.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Walks the text once, with `quoted` deciding whether delimiters and line breaks are data or
// structure. Damaged input is never refused: NUL bytes and an unclosed quote only set flags for
// the caller to judge.
CsvSplit splitCsv(std::string_view text, char delimiter) {
  CsvSplit out;
  text = withoutBom(text);
  int line = 1;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    CsvRow row;
    // Taken before the fields are read, so a row with line breaks inside quotes is reported by the
    // line it starts on.
    row.line = line;
    std::string field;
    bool quoted = false;  // inside a quoted part
    bool endOfRow = false;
    while (i < n && !endOfRow) {
      char c = text[i];
      if (c == '\0') {
        out.binary = true;
      }
      if (quoted) {
        if (c == '"') {
          // A doubled quote inside quotes stands for one quote character and does not end the
          // quoted part.
          if (i + 1 < n && text[i + 1] == '"') {
            field += '"';
            i += 2;
          } else {
            quoted = false;
            ++i;
          }
          continue;
        }
        // Counts a CR LF pair once, at its LF. The bytes themselves stay in the field.
        if (c == '\n' || (c == '\r' && !(i + 1 < n && text[i + 1] == '\n'))) {
          ++line;
        }
        field += c;
        ++i;
        continue;
      }
      // A quote opens a quoted part only while the field is empty; in 5" whip it is an ordinary
      // character.
      if (c == '"' && field.empty()) {
        quoted = true;
        ++i;
      } else if (c == delimiter) {
        row.fields.push_back(std::move(field));
        field.clear();
        ++i;
      } else if (c == '\r' || c == '\n') {
        i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        ++line;
        endOfRow = true;
      } else {
        field += c;
        ++i;
      }
    }
    // Only the end of the text can leave this set, because line breaks do not end a row inside
    // quotes.
    if (quoted) {
      out.openQuote = true;
    }
    // Delimiters store the field before them, so the last one is stored here. "a," thus gives two
    // fields, the second empty.
    row.fields.push_back(std::move(field));
    // Empty lines give no row but have already been counted, so later line numbers stay right. A
    // line of bare delimiters has several fields and is kept.
    bool blank = row.fields.size() == 1 && row.fields[0].empty();
    if (!blank) {
      out.rows.push_back(std::move(row));
    }
  }
  return out;
}

// Judges by the first line alone and ignores what stands in quotes. Comma is the answer on a tie
// with either rival and when no delimiter is found; semicolon wins a tie with tab.
char guessDelimiter(std::string_view text) {
  text = withoutBom(text);
  int comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      // A doubled quote flips this twice and so changes nothing.
      quoted = !quoted;
    } else if (!quoted && (c == '\n' || c == '\r')) {
      break;
    } else if (!quoted) {
      comma += c == ',';
      semicolon += c == ';';
      tab += c == '\t';
    }
  }
  if (semicolon > comma && semicolon >= tab) {
    return ';';
  }
  if (tab > comma && tab > semicolon) {
    return '\t';
  }
  return ',';
}

bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t min;
    if (b < 0x80) {
      ++i;
      // Lead bytes C0 and C1 could only begin overlong forms and those above F4 only values past
      // U+10FFFF, so the ranges below leave them out.
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      min = 0x10000;
    } else {
      return false;
    }
    // i + extra is the sequence's last byte; a character cut off at the end of the text makes the
    // whole text invalid.
    if (i + extra >= s.size()) {
      return false;
    }
    char32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) {
        return false;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // The minimum catches longer spellings of small values: E0 80 80 decodes to 0, below 0x800.
    // Surrogates are no characters and are refused as well.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

// Gives one output byte for each character read. Both counters are added to, not reset, so a
// caller can total them over several fields.
std::string toCodePage437(std::string_view field, bool utf8, int& approximated,
                          int& replaced) {
  std::string out;
  out.reserve(field.size());
  size_t i = 0;
  while (i < field.size()) {
    char32_t cp;
    if (utf8) {
      cp = nextUtf8(field, i);
    } else {
      auto b = static_cast<unsigned char>(field[i++]);
      // Outside 0x80 to 0x9F, Windows-1252 bytes equal their Unicode code points and need no
      // table.
      cp = (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : b;
    }
    // Tabs and line breaks from quoted fields become spaces here, as do the undefined Windows-1252
    // bytes, which the table gives as 0.
    if (cp < 0x20 || cp == 0x7F) {
      out += ' ';
      continue;
    }
    if (cp < 0x7F) {
      out += static_cast<char>(cp);
      continue;
    }
    if (auto byte = cp437::fromUnicode(cp)) {
      out += static_cast<char>(*byte);
    } else if (char near = cp ? nearestAscii(cp) : 0) {
      out += near;
      ++approximated;
    } else {
      out += '?';
      ++replaced;
    }
  }
  return out;
}

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      // Control codes become spaces, so no line break from a record can reach the written text.
      out += b < 0x20 ? ' ' : c;
    } else {
      appendUtf8(out, cp437::toUnicode(b));
    }
  }
  return out;
}

}  // namespace tb
