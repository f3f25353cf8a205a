/*
 * Converts frequency lists between CSV text and the program's frequency records, in both
 * directions. On import, the header line is matched by column name, rows are checked one at a
 * time, and what had to be skipped or altered is reported with its line number. Tone, duplex and
 * some mode settings have no field in the record, so they travel as a bracketed note at the end of
 * the comment. On export that note is parsed again and its values return to their CSV columns.
 * Both directions depend on the note's writer and parser agreeing exactly, and on numbers being
 * held as scaled integers rather than floating point.
 */
#include "files/chirp_csv.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "files/csv_reader.h"

namespace tb {

namespace {

// Record field limits, measured after conversion to code page 437, where a character is one byte.
// The import messages spell out 15 and 70 as text, so a changed width needs its message changed
// too.
constexpr size_t kDescriptionWidth = 15;
constexpr size_t kCommentWidth = 70;
// Ceiling for parsed numbers. It is far enough below the long long limit that appending one more
// digit to a value at the ceiling cannot overflow. The export treats a frequency that reaches it
// as unusable.
constexpr long long kDecimalClamp = 10'000'000'000'000LL;

// Folds case byte by byte. The cast to unsigned char matters because std::tolower is undefined for
// negative values, which bytes above 127 are where char is signed.
std::string lower(std::string_view s) {
  std::string out;
  for (char c : s) {
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Strips blanks and tabs from both ends, but not line breaks. The result is a view into the
// caller's text, so it must not outlive that text; callers that pass a temporary copy the result
// within the same expression.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// A header name reduced for matching: lower case, no blanks, underscores or
// dashes ("Frequency (MHz)" -> "frequency(mhz)").
std::string headerKey(std::string_view name) {
  std::string out;
  for (char c : lower(trim(name))) {
    if (c != ' ' && c != '_' && c != '-') {
      out += c;
    }
  }
  return out;
}

// One row of a mode table. Several names may share a code: DV, PKT, P25, DMR and DN land on 26
// like FM, and the noted flag marks those whose name has to be kept beside the code.
struct ModeName {
  std::string_view name;
  int code;
  /// CHIRP mode whose record code loses it: kept as a note.
  bool noted;
};

// CHIRP's modes and where each lands among the record's codes.
constexpr ModeName kChirpModes[] = {
    {"WFM", 23, false},  {"FM", 26, false},  {"NFM", 22, false},
    {"AM", 27, false},   {"NAM", 20, false}, {"DV", 26, true},
    {"USB", 17, false},  {"LSB", 16, false}, {"CW", 25, false},
    {"RTTY", 28, false}, {"DIG", 17, true},  {"PKT", 26, true},
    {"NCW", 33, false},  {"NCWR", 33, true}, {"CWR", 25, true},
    {"P25", 26, true},   {"Auto", 0, false}, {"RTTYR", 28, true},
    {"FSK", 24, false},  {"FSKR", 24, true}, {"DMR", 26, true},
    {"DN", 26, true},
};

// Names of this program's own modes, and a few spreadsheet spellings.
constexpr ModeName kOtherModes[] = {
    {"FM-Narrow", 22, false}, {"FM-Wide", 23, false}, {"AM-Narrow", 20, false},
    {"AM-Wide", 21, false},   {"SSB", 18, false},     {"FAX", 29, false},
    {"EC-USB", 30, false},    {"EC-LSB", 31, false},  {"CW-WIDE", 32, false},
    {"CW-NARROW", 33, false}, {"NBFM", 22, false},    {"WBFM", 23, false},
    {"FMN", 22, false},       {"FMW", 23, false},     {"AMN", 20, false},
    {"AMW", 21, false},
};

// Looks a name up in the CHIRP table only, ignoring case and surrounding blanks. The pointer
// refers to a static table and stays valid; nullptr means CHIRP has no such mode, even if
// kOtherModes knows the name.
const ModeName* chirpMode(std::string_view name) {
  std::string key = lower(trim(name));
  for (const auto& m : kChirpModes) {
    if (lower(m.name) == key) {
      return &m;
    }
  }
  return nullptr;
}

// Nearest CHIRP mode per record code 16..33.
constexpr std::string_view kNearestChirp[] = {
    "LSB", "USB", "USB", "NFM",  "NAM", "AM",  "NFM", "WFM", "FSK",
    "CW",  "FM",  "AM",  "RTTY", "USB", "USB", "LSB", "CW",  "NCW"};

// ---- The "[...]" note that carries what the record has no field for ----

// A tone in tenths of Hz, a DTCS code as its three digits.
struct ToneNote {
  // The mode decides whether the other members count: with an empty mode they hold their defaults
  // or leftover column values, and renderNote writes none of them.
  std::string mode;  // CHIRP's tone mode, "" for none
  long long rtone = 885, ctone = 885;
  std::string dtcs = "023", rxDtcs = "023", polarity = "NN";
  std::string cross = "Tone->Tone";
};

// The meaning of offsetHz depends on the duplex text: a shift for "+" and "-", a full transmit
// frequency for "split", and 0 for "off".
struct DuplexNote {
  std::string duplex;      // "", "+", "-", "split", "off"
  long long offsetHz = 0;  // the offset, or the transmit frequency
};

// Holds what is written between the brackets. empty() and renderNote must cover the same members:
// a setting added to one but not the other would either be lost or produce empty brackets.
struct Note {
  std::string chirpMode;  // a CHIRP mode the record code does not keep
  int tbMode = -1;        // a record code CHIRP has no name for
  ToneNote tone;
  DuplexNote duplex;
  bool empty() const {
    return chirpMode.empty() && tbMode < 0 && tone.mode.empty() &&
           duplex.duplex.empty();
  }
};

// Prints a tone with its single decimal, so 885 becomes "88.5". toneTenths is the reverse.
std::string tenths(long long v) {
  return std::to_string(v / 10) + "." + std::to_string(v % 10);
}

// MHz from Hz with as few decimals as the value needs ("0.6", "5").
std::string shortMhz(long long hz) {
  std::string s = std::to_string(hz / 1'000'000);
  long long frac = hz % 1'000'000;
  // The fraction is padded to six digits before trailing zeros go, which keeps leading zeros:
  // 12500 Hz gives "012500", then "0125", and the result is "0.0125".
  if (frac != 0) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06lld", frac);
    std::string f = buf;
    while (!f.empty() && f.back() == '0') {
      f.pop_back();
    }
    s += "." + f;
  }
  return s;
}

// Fixed-width MHz for the CSV columns: 156800000 becomes "156.800000". The padding of the
// remainder keeps 12500 from turning into "0.12500".
std::string sixDecimals(long long hz) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld.%06lld", hz / 1'000'000, hz % 1'000'000);
  return buf;
}

// Writes the note's tokens separated by one blank, in a fixed order: CHIRP mode, tb code, tone,
// duplex. splitNote compares against this output, so changing the order or a spelling here makes
// notes in existing files read as ordinary comment text.
std::string renderNote(const Note& n) {
  std::vector<std::string> tokens;
  if (!n.chirpMode.empty()) {
    tokens.push_back(n.chirpMode);
  }
  if (n.tbMode >= 0) {
    tokens.push_back("tb=" + std::to_string(n.tbMode));
  }
  const ToneNote& t = n.tone;
  // Only the values the tone mode uses are written: Tone takes rtone, TSQL takes ctone, DTCS takes
  // code and polarity. Cross needs them all, as in "Cross=Tone->Tone/88.5/88.5/023/023NN", where
  // the polarity is attached to the receive code.
  if (t.mode == "Tone") {
    tokens.push_back("Tone=" + tenths(t.rtone));
  } else if (t.mode == "TSQL" || t.mode == "TSQL-R") {
    tokens.push_back(t.mode + "=" + tenths(t.ctone));
  } else if (t.mode == "DTCS" || t.mode == "DTCS-R") {
    tokens.push_back(t.mode + "=" + t.dtcs + t.polarity);
  } else if (t.mode == "Cross") {
    tokens.push_back("Cross=" + t.cross + "/" + tenths(t.rtone) + "/" +
                     tenths(t.ctone) + "/" + t.dtcs + "/" + t.rxDtcs +
                     t.polarity);
  }
  const DuplexNote& d = n.duplex;
  if (d.duplex == "+" || d.duplex == "-") {
    tokens.push_back(d.duplex + shortMhz(d.offsetHz));
  } else if (d.duplex == "split") {
    tokens.push_back("split=" + shortMhz(d.offsetHz));
  } else if (d.duplex == "off") {
    tokens.push_back("TXoff");
  }
  std::string out;
  for (const auto& t : tokens) {
    out += (out.empty() ? "" : " ") + t;
  }
  return out;
}

bool isDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
}

// Reads a tone as tenths of Hz and accepts 0.1 to 9999.9. Zero is refused like bad text, so the
// caller keeps its default or rejects the token.
std::optional<long long> toneTenths(std::string_view s) {
  auto v = parseDecimal(s, 1);
  if (!v || *v <= 0 || *v > 99999) {
    return std::nullopt;
  }
  return v;
}

bool validPolarity(std::string_view p) {
  return p == "NN" || p == "NR" || p == "RN" || p == "RR";
}

// "023NN" -> code and polarity.
bool splitDtcs(std::string_view s, std::string& code, std::string& pol) {
  if (s.size() != 5 || !isDigits(s.substr(0, 3)) ||
      !validPolarity(s.substr(3))) {
    return false;
  }
  code = std::string(s.substr(0, 3));
  pol = std::string(s.substr(3));
  return true;
}

// Reads one note token into the note and returns false for an unknown or malformed one. The token
// must not be empty, since its first character is read unchecked. A failed call may leave the note
// half changed, so splitNote parses into a scratch copy.
bool parseToken(std::string_view tok, Note& n) {
  // A bare mode name counts only for modes flagged as noted and only in the table's exact
  // spelling: "DMR" is accepted, while "dmr" and "FM" are not.
  if (const ModeName* m = chirpMode(tok); m && m->noted && m->name == tok) {
    n.chirpMode = std::string(m->name);
    return true;
  }
  auto eq = tok.find('=');
  std::string_view key = tok.substr(0, eq);
  std::string_view value =
      eq == std::string_view::npos ? std::string_view{} : tok.substr(eq + 1);
  ToneNote& t = n.tone;
  if (eq != std::string_view::npos) {
    // The limit of two digits keeps std::stoi from throwing on an overlong number.
    if (key == "tb" && isDigits(value) && value.size() <= 2) {
      n.tbMode = std::stoi(std::string(value));
      return true;
    }
    if (key == "Tone" || key == "TSQL" || key == "TSQL-R") {
      auto v = toneTenths(value);
      if (!v) {
        return false;
      }
      t.mode = std::string(key);
      (key == "Tone" ? t.rtone : t.ctone) = *v;
      return true;
    }
    if (key == "DTCS" || key == "DTCS-R") {
      t.mode = std::string(key);
      return splitDtcs(value, t.dtcs, t.polarity);
    }
    if (key == "Cross") {
      std::vector<std::string_view> parts;
      size_t start = 0;
      // The loop runs one step past the end so that the last part, which has no slash after it, is
      // also collected. Five parts are expected: cross mode, rtone, ctone, transmit code, and
      // receive code with polarity.
      for (size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || value[i] == '/') {
          parts.push_back(value.substr(start, i - start));
          start = i + 1;
        }
      }
      if (parts.size() != 5 || parts[0].find("->") == std::string_view::npos) {
        return false;
      }
      auto r = toneTenths(parts[1]);
      auto c = toneTenths(parts[2]);
      if (!r || !c || parts[3].size() != 3 || !isDigits(parts[3]) ||
          !splitDtcs(parts[4], t.rxDtcs, t.polarity)) {
        return false;
      }
      t.mode = "Cross";
      t.cross = std::string(parts[0]);
      t.rtone = *r;
      t.ctone = *c;
      t.dtcs = std::string(parts[3]);
      return true;
    }
    if (key == "split") {
      auto hz = parseDecimal(value, 6);
      if (!hz) {
        return false;
      }
      n.duplex = {"split", *hz};
      return true;
    }
    return false;
  }
  if (tok == "TXoff") {
    n.duplex = {"off", 0};
    return true;
  }
  // This comes after the "=" forms and reads a shift in MHz: "+0.6" gives duplex "+" and 600000
  // Hz. A lone sign is refused.
  if ((tok.front() == '+' || tok.front() == '-') && tok.size() > 1) {
    auto hz = parseDecimal(tok.substr(1), 6);
    if (!hz) {
      return false;
    }
    n.duplex = {std::string(1, tok.front()), *hz};
    return true;
  }
  return false;
}

// Splits "text [note]" into the text and the note; the note counts only
// when it reads back exactly as this program writes it, so that any other
// bracketed text stays the user's.
std::string splitNote(std::string_view comment, Note& note) {
  // The note is reset first, so each early return hands back an empty note together with the whole
  // comment.
  note = Note{};
  if (comment.empty() || comment.back() != ']') {
    return std::string(comment);
  }
  size_t open = comment.rfind('[');
  if (open == std::string_view::npos) {
    return std::string(comment);
  }
  std::string_view inner = comment.substr(open + 1, comment.size() - open - 2);
  Note parsed;
  size_t start = 0;
  bool ok = !inner.empty();
  // The step past the end closes the last token. Two blanks in a row, or a blank next to a
  // bracket, make an empty token and end the parse as not a note.
  for (size_t i = 0; ok && i <= inner.size(); ++i) {
    if (i == inner.size() || inner[i] == ' ') {
      std::string_view tok = inner.substr(start, i - start);
      ok = !tok.empty() && parseToken(tok, parsed);
      start = i + 1;
    }
  }
  // Rendering the parsed note again catches what the token parser tolerates: "[Tone=88.50]" parses
  // to 885 but renders as "Tone=88.5", so it stays comment text. The same goes for "[tb=07]",
  // repeated tokens or another order.
  if (!ok || renderNote(parsed) != inner) {
    return std::string(comment);
  }
  note = parsed;
  std::string_view text = comment.substr(0, open);
  // Removes just the one blank that joinNote puts before the bracket.
  if (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return std::string(text);
}

// The reverse of splitNote: "Harbour" with a tone note becomes "Harbour [Tone=88.5]". With no text
// the block stands alone, and an empty note leaves the text untouched.
std::string joinNote(std::string text, const Note& note) {
  if (note.empty()) {
    return text;
  }
  std::string block = "[" + renderNote(note) + "]";
  return text.empty() ? block : text + " " + block;
}

// ---- Reading ----

struct Columns {
  int frequency = -1, name = -1, comment = -1, mode = -1, skip = -1, step = -1,
      tone = -1, rtone = -1, ctone = -1, dtcs = -1, polarity = -1, rxDtcs = -1,
      cross = -1, duplex = -1, offset = -1, location = -1;
  int description = -1;  // a second text column next to a name column
};

// The order of the names is the order of preference, whatever order the columns have in the file.
// If a header name occurs twice, the leftmost column wins; -1 means not found.
int findColumn(const std::vector<std::string>& keys,
               std::initializer_list<std::string_view> names) {
  for (auto name : names) {
    auto it = std::find(keys.begin(), keys.end(), name);
    if (it != keys.end()) {
      return static_cast<int>(it - keys.begin());
    }
  }
  return -1;
}

Columns findColumns(const std::vector<std::string>& header) {
  std::vector<std::string> keys;
  for (const auto& h : header) {
    keys.push_back(headerKey(h));
  }
  Columns c;
  c.frequency =
      findColumn(keys, {"frequency", "freq", "frequency(mhz)", "freq(mhz)",
                        "mhz", "rxfrequency", "rxfreq", "receivefrequency"});
  c.name = findColumn(keys, {"name", "alphatag", "channelname", "label",
                             "description", "desc"});
  int desc = findColumn(keys, {"description", "desc"});
  c.comment = findColumn(
      keys, {"comment", "comments", "notes", "note", "remark", "remarks"});
  // A description column serves as the comment when there is no comment column, unless it already
  // serves as the name. With "Name, Description" the description becomes the comment; with
  // "Description" alone it is the name.
  if (c.comment < 0 && desc >= 0 && desc != c.name) {
    c.comment = desc;
  }
  c.mode = findColumn(keys, {"mode", "modulation"});
  c.skip = findColumn(keys, {"skip"});
  c.step = findColumn(keys, {"tstep", "step", "tuningstep", "step(khz)"});
  c.tone = findColumn(keys, {"tone"});
  c.rtone = findColumn(keys, {"rtonefreq"});
  c.ctone = findColumn(keys, {"ctonefreq"});
  c.dtcs = findColumn(keys, {"dtcscode"});
  c.polarity = findColumn(keys, {"dtcspolarity"});
  c.rxDtcs = findColumn(keys, {"rxdtcscode"});
  c.cross = findColumn(keys, {"crossmode"});
  c.duplex = findColumn(keys, {"duplex"});
  c.offset = findColumn(keys, {"offset"});
  c.location = findColumn(keys, {"location"});
  return c;
}

// A column that was not found, or a row shorter than the header, reads as an empty field, so the
// callers need no checks of their own. The view points into the row.
std::string_view field(const CsvRow& row, int column) {
  if (column < 0 || column >= static_cast<int>(row.fields.size())) {
    return {};
  }
  return row.fields[column];
}

// Brings a code to the three digits the note format requires, so "23" becomes "023". An empty
// field takes the default quietly; text that is not one to three digits takes it too, but clears
// ok.
std::string dtcsDigits(std::string_view s, bool& ok) {
  s = trim(s);
  ok = true;
  if (s.empty()) {
    return "023";
  }
  if (!isDigits(s) || s.size() > 3) {
    ok = false;
    return "023";
  }
  return std::string(3 - s.size(), '0') + std::string(s);
}

// The tone and duplex columns of a CHIRP row as a note; `problem` names a
// value that could not be kept.
void readToneColumns(const CsvRow& row, const Columns& c, Note& note,
                     std::string& problem) {
  ToneNote& t = note.tone;
  std::string mode(trim(field(row, c.tone)));
  if (auto v = toneTenths(field(row, c.rtone))) {
    t.rtone = *v;
  }
  if (auto v = toneTenths(field(row, c.ctone))) {
    t.ctone = *v;
  }
  bool ok1, ok2;
  t.dtcs = dtcsDigits(field(row, c.dtcs), ok1);
  t.rxDtcs = dtcsDigits(field(row, c.rxDtcs), ok2);
  std::string pol(trim(field(row, c.polarity)));
  if (validPolarity(pol)) {
    t.polarity = pol;
  }
  // Slash and blank are separators inside a note, so a cross mode holding either could not be read
  // back; the default is used instead.
  std::string cross(trim(field(row, c.cross)));
  if (cross.find("->") != std::string::npos && cross.find('/') == cross.npos &&
      cross.find(' ') == cross.npos) {
    t.cross = cross;
  }
  static constexpr std::string_view kToneModes[] = {
      "", "Tone", "TSQL", "DTCS", "DTCS-R", "TSQL-R", "Cross"};
  // The empty mode is in the list, so a file without a tone column passes without a message and
  // yields no tone note.
  if (std::find(std::begin(kToneModes), std::end(kToneModes), mode) ==
      std::end(kToneModes)) {
    problem = "tone mode \"" + mode + "\" unknown, not kept";
    mode.clear();
  } else if (!ok1 || !ok2) {
    problem = "DTCS code not a number, 023 kept";
  }
  t.mode = mode;

  std::string duplex(trim(field(row, c.duplex)));
  // A missing or unreadable offset counts as 0 Hz, and the duplex direction is still kept.
  auto offset = parseDecimal(field(row, c.offset), 6);
  if (duplex == "+" || duplex == "-" || duplex == "split") {
    note.duplex = {duplex, offset.value_or(0)};
  } else if (duplex == "off") {
    note.duplex = {"off", 0};
  } else if (!duplex.empty()) {
    problem = "duplex \"" + duplex + "\" unknown, not kept";
  }
}

// Tuning step in kHz -> increment text in MHz (".0125").
std::string incrementFromKhz(std::string_view text) {
  auto hz = parseDecimal(text, 3);  // kHz with three decimals = Hz
  if (!hz || *hz <= 0 || *hz > 99'000'000) {
    return "";
  }
  // The record's increment starts with the point or ends in ".0": "12.5" kHz is 12500 Hz, then
  // "0.0125", then ".0125", while "1000" kHz gives "1" and then "1.0". Values that are not
  // positive or exceed 99 MHz yield an empty increment.
  std::string mhz = shortMhz(*hz);
  if (mhz.rfind("0.", 0) == 0) {
    mhz.erase(0, 1);
  } else if (mhz.find('.') == std::string::npos) {
    mhz += ".0";
  }
  return mhz;
}

std::string frequencyText(long long hz) {
  // Rounds half up to 10 Hz and pads to four digits before the point: 156800000 Hz is 15680000
  // units, shown as "0156.80000".
  long long units = (hz + 5) / 10;  // 10 Hz units
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld.%05lld", units / 100'000,
                units % 100'000);
  return buf;
}

}  // namespace

// Reads an unsigned decimal as an integer scaled by the given number of decimals: "156.8" with 6
// gives whole 156, frac 8 padded to 800000, and 156800000 as result. Extra decimals are dropped,
// not rounded. Signs, other characters and text without a digit give nullopt.
std::optional<long long> parseDecimal(std::string_view text, int decimals) {
  text = trim(text);
  if (text.empty()) {
    return std::nullopt;
  }
  long long whole = 0, frac = 0;
  int fracDigits = 0;
  bool point = false, any = false, clamped = false;
  for (char c : text) {
    // A comma also works as the decimal point, so "156,8" reads like "156.8". A second separator
    // is an error, which means "1,234.5" is refused rather than read as thousands.
    if (c == '.' || c == ',') {
      if (point) {
        return std::nullopt;
      }
      point = true;
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (!point) {
        whole = whole * 10 + (c - '0');
        if (whole > kDecimalClamp) {
          whole = kDecimalClamp;
          clamped = true;
        }
      } else if (fracDigits < decimals) {
        frac = frac * 10 + (c - '0');
        ++fracDigits;
      }
    } else {
      return std::nullopt;
    }
  }
  if (!any) {
    return std::nullopt;
  }
  for (int k = fracDigits; k < decimals; ++k) {
    frac *= 10;
  }
  long long scale = 1;
  for (int k = 0; k < decimals; ++k) {
    scale *= 10;
  }
  // Testing against the ceiling divided by the scale happens before the multiplication, so the
  // product cannot overflow. With 6 decimals, a whole part above 10000000 returns the ceiling.
  if (clamped || whole > kDecimalClamp / scale) {
    return kDecimalClamp;
  }
  return whole * scale + frac;
}

// CHIRP names are tried first, then the program's own names and the spreadsheet spellings. Callers
// that need the noted flag must ask chirpMode as well, because only the code is returned here.
std::optional<int> modeFromName(std::string_view name) {
  if (const ModeName* m = chirpMode(name)) {
    return m->code;
  }
  std::string key = lower(trim(name));
  for (const auto& m : kOtherModes) {
    if (lower(m.name) == key) {
      return m.code;
    }
  }
  return std::nullopt;
}

std::string_view chirpModeFor(int code) {
  // The range check guards the table index: code 16 is entry 0 and 33 is entry 17. Codes outside
  // it, such as 0 for no mode, become "Auto".
  if (code < 16 || code > 33) {
    return "Auto";
  }
  return kNearestChirp[code - 16];
}

// A file that cannot be used at all returns early with a refusal and no records. After that, a bad
// row is listed in skipped and the loop goes on; a row that was kept but altered has one entry in
// changed per alteration.
CsvImport readFrequencyCsv(std::string_view bytes) {
  CsvImport out;
  // Besides binary files, this turns away UTF-16 text, where plain Latin letters carry a zero
  // byte.
  if (bytes.find('\0') != std::string_view::npos) {
    out.refusal = "not a text file (it holds NUL bytes)";
    return out;
  }
  std::string_view body = bytes;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") {
    body.remove_prefix(3);
  }
  out.utf8 = validUtf8(body);
  CsvSplit split = splitCsv(bytes, guessDelimiter(bytes));
  // CHIRP writes comment lines starting with "#" above its header.
  auto isComment = [](const CsvRow& r) {
    return !r.fields[0].empty() && r.fields[0][0] == '#';
  };
  std::vector<CsvRow>& rows = split.rows;
  size_t first = 0;
  // Only comment lines above the header are passed over here; those further down are judged in the
  // row loop.
  while (first < rows.size() && isComment(rows[first])) {
    ++first;
  }
  if (first == rows.size()) {
    out.refusal = "the file is empty";
    return out;
  }
  const CsvRow& headerRow = rows[first];
  Columns c = findColumns(headerRow.fields);
  if (c.frequency < 0) {
    out.refusal = "no Frequency column in the header line (line " +
                  std::to_string(headerRow.line) + ")";
    return out;
  }
  out.chirpHeader = c.location >= 0;
  for (size_t i = first + 1; i < rows.size(); ++i) {
    const CsvRow& row = rows[i];
    bool allEmpty =
        std::all_of(row.fields.begin(), row.fields.end(),
                    [](const std::string& f) { return trim(f).empty(); });
    if (allEmpty) {
      continue;
    }
    // Counts rows that are later skipped as well, but not blank ones.
    ++out.dataRows;
    std::string_view freqText = field(row, c.frequency);
    std::string shownFreq(trim(freqText).substr(0, 20));
    // A unit after the number is common in hand-made lists.
    std::string key = lower(trim(freqText));
    // The size test leaves a bare "MHz" alone, so it is reported as not a number instead of as
    // missing.
    if (key.size() > 3 && key.substr(key.size() - 3) == "mhz") {
      freqText = trim(trim(freqText).substr(0, trim(freqText).size() - 3));
    }
    auto hz = parseDecimal(freqText, 6);
    // The number is tried first, so a row whose first field starts with "#" is still imported when
    // its frequency column is readable.
    if (!hz && isComment(row)) {
      out.skipped.push_back({row.line, "comment line (starts with #)"});
      continue;
    }
    if (!hz) {
      out.skipped.push_back(
          {row.line, trim(freqText).empty()
                         ? "no frequency"
                         : "frequency \"" + shownFreq + "\" is not a number"});
      continue;
    }
    if (*hz < kLowestImportHz || *hz > kHighestImportHz) {
      out.skipped.push_back({row.line, "frequency " + shownFreq +
                                           " MHz is outside 0.1-2000 MHz"});
      continue;
    }
    FrequencyRecord rec;
    rec.frequency = frequencyText(*hz);
    rec.selected = 1;
    std::vector<std::string> changes;
    if (*hz % 10 != 0) {
      changes.push_back("frequency rounded to 10 Hz");
    }
    int approximated = 0, replaced = 0;
    std::string name(trim(
        toCodePage437(field(row, c.name), out.utf8, approximated, replaced)));
    // The width is tested after the conversion, so a multi-byte UTF-8 letter is not counted
    // several times. Trimming again removes a blank left at the cut.
    if (name.size() > kDescriptionWidth) {
      changes.push_back("name cut to 15 characters");
      name = std::string(trim(name.substr(0, kDescriptionWidth)));
    }
    rec.description = name;

    // A "[tb=NN]" note written by the export keeps a mode CHIRP cannot name;
    // any other bracketed text stays part of the comment.
    const std::string csvComment(trim(toCodePage437(
        field(row, c.comment), out.utf8, approximated, replaced)));
    Note fromComment;
    std::string commentText = splitNote(csvComment, fromComment);
    // The export returns modes, tones and duplex to their own columns and leaves only "tb" in the
    // comment. A bracket holding more than that is therefore treated as the user's text and
    // restored whole.
    if (!fromComment.chirpMode.empty() || !fromComment.tone.mode.empty() ||
        !fromComment.duplex.duplex.empty()) {
      commentText = csvComment;
      fromComment = Note{};
    }
    Note note;
    std::string modeText(trim(field(row, c.mode)));
    if (!modeText.empty()) {
      if (auto code = modeFromName(modeText)) {
        rec.mode = *code;
        // The code alone would turn "DMR" into plain FM, so a noted name goes into the new note
        // and the export can write it again.
        const ModeName* m = chirpMode(modeText);
        if (m && m->noted) {
          note.chirpMode = std::string(m->name);
        }
      } else {
        changes.push_back("mode \"" + modeText.substr(0, 12) +
                          "\" unknown, left blank");
      }
    }
    // Must follow the mode column, because it overrides it: code 18 is exported as "USB" with
    // "[tb=18]", and USB alone would come back as 17.
    if (fromComment.tbMode >= 0) {
      rec.mode = fromComment.tbMode;
    }
    if (c.step >= 0) {
      rec.increment = incrementFromKhz(field(row, c.step));
    }
    // Only "S", in either case, deselects the record; other skip values leave it selected.
    std::string skip = lower(trim(field(row, c.skip)));
    rec.selected = skip == "s" ? 0 : 1;
    std::string problem;
    readToneColumns(row, c, note, problem);
    if (!problem.empty()) {
      changes.push_back(problem);
    }
    std::string comment = joinNote(commentText, note);
    if (comment.size() > kCommentWidth) {
      // The text is shortened before the note, since a cut note would no longer parse.
      // "[Tone=88.5]" has 11 characters, so with its blank 58 remain for the text, and 58 + 1 + 11
      // is 70.
      std::string block = note.empty() ? "" : "[" + renderNote(note) + "]";
      size_t room = block.empty() ? kCommentWidth
                                  : kCommentWidth - std::min(kCommentWidth,
                                                             block.size() + 1);
      commentText.resize(std::min(commentText.size(), room));
      while (!commentText.empty() && commentText.back() == ' ') {
        commentText.pop_back();
      }
      comment = joinNote(commentText, note).substr(0, kCommentWidth);
      while (!comment.empty() && comment.back() == ' ') {
        comment.pop_back();
      }
      changes.push_back("comment cut to 70 characters");
    }
    rec.comment = comment;
    if (replaced > 0) {
      changes.push_back(std::to_string(replaced) +
                        " character(s) shown as \"?\"");
    }
    if (approximated > 0) {
      changes.push_back(std::to_string(approximated) +
                        " character(s) shown without accent");
    }
    for (const auto& ch : changes) {
      out.changed.push_back({row.line, ch});
    }
    out.records.push_back({row.line, std::move(rec)});
  }
  return out;
}

// Writes a header and one line per record with a usable frequency. Positions of records left out
// go to skipped, counted from 1, if the caller passed a list; nullptr is allowed.
std::string writeChirpCsv(const std::vector<FrequencyRecord>& records,
                          std::vector<int>* skipped) {
  std::string out;
  auto put = [&out](std::string_view f, bool last) {
    // Fields holding a comma, quote or line break are quoted, with inner quotes doubled: a"b
    // becomes "a""b".
    bool quote = f.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quote) {
      out += '"';
      for (char ch : f) {
        out += ch;
        if (ch == '"') {
          out += '"';
        }
      }
      out += '"';
    } else {
      out += f;
    }
    out += last ? "\r\n" : ",";
  };
  for (size_t i = 0; i < kChirpColumns.size(); ++i) {
    put(kChirpColumns[i], i + 1 == kChirpColumns.size());
  }
  int location = 0;
  for (size_t k = 0; k < records.size(); ++k) {
    const FrequencyRecord& r = records[k];
    auto hz = parseDecimal(r.frequency, 6);
    if (!hz || *hz <= 0 || *hz >= kDecimalClamp) {
      if (skipped) {
        skipped->push_back(static_cast<int>(k) + 1);
      }
      continue;
    }
    Note note;
    std::string text = splitNote(trim(r.comment), note);
    // The CHIRP mode: the noted one while it still names the record's mode.
    std::string mode(chirpModeFor(r.mode));
    // If the user has since changed the record's mode, the noted name no longer matches and is
    // dropped: "DMR" is used while the code is 26, but with 27 the mode becomes "AM".
    if (!note.chirpMode.empty() && modeFromName(note.chirpMode) == r.mode) {
      mode = note.chirpMode;
    }
    Note kept;
    // The chosen name is translated back to see whether an import would restore the code. Code 21
    // goes out as "AM", which reads as 27, so "tb=21" is added; code 26 as "FM" needs nothing.
    if (modeFromName(mode).value_or(-1) != r.mode) {
      kept.tbMode = r.mode;
    }
    const ToneNote& t = note.tone;
    const DuplexNote& d = note.duplex;
    std::string step = "5.00";
    // The increment is in MHz and the column in kHz: ".0125" is 12500 Hz and gives "12.50". A
    // missing, zero or too large increment leaves 5.00.
    if (auto inc = parseDecimal(r.increment, 6);
        inc && *inc > 0 && *inc < 100'000'000) {
      char buf[24];
      std::snprintf(buf, sizeof buf, "%lld.%02lld", *inc / 1000,
                    (*inc % 1000) / 10);
      step = buf;
    }
    std::string name(trim(r.description));
    // The values must stay in the order of kChirpColumns, which supplies the header. Location
    // advances only for rows written, so the numbering has no gaps. The comment carries just the
    // kept note, as the other settings now have columns.
    const std::string row[] = {std::to_string(location++),
                               cp437ToUtf8(name),
                               sixDecimals(*hz),
                               d.duplex,
                               sixDecimals(d.offsetHz),
                               t.mode,
                               tenths(t.rtone),
                               tenths(t.ctone),
                               t.dtcs,
                               t.polarity,
                               t.rxDtcs,
                               t.cross,
                               mode,
                               step,
                               r.selected ? "" : "S",
                               "5.0W",
                               cp437ToUtf8(joinNote(text, kept)),
                               "",
                               "",
                               "",
                               ""};
    for (size_t i = 0; i < std::size(row); ++i) {
      put(row[i], i + 1 == std::size(row));
    }
  }
  return out;
}

}  // namespace tb
