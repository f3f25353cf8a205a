#include "files/text_values.h"

#include <cstring>

#include "files/frequency_file.h"
#include "shell/format.h"

namespace tb {

namespace {
constexpr int kEof = std::char_traits<char>::eof();
constexpr int kDosEndOfFile = 0x1A;
// Whether the rest of the stream holds a carriage return; the stream is
// left where it was.
bool holdsCarriageReturn(std::streambuf& in) {
  const auto start = in.pubseekoff(0, std::ios::cur, std::ios::in);
  if (start == std::streampos(std::streamoff(-1))) {
    return true;
  }
  bool found = false;
  char buf[65536];
  for (;;) {
    const std::streamsize n = in.sgetn(buf, sizeof buf);
    if (n <= 0) {
      break;
    }
    if (std::memchr(buf, '\r', static_cast<size_t>(n)) != nullptr) {
      found = true;
      break;
    }
  }
  in.pubseekpos(start, std::ios::in);
  return found;
}

}  // namespace

ValueReader::ValueReader(std::istream& in)
    : in_(*in.rdbuf()), carriageReturnEnds_(holdsCarriageReturn(in_)) {}

std::optional<std::string> ValueReader::text() {
  if (ended_) {
    return std::nullopt;
  }
  int c = in_.sbumpc();
  // DOS editors end a text file with Ctrl-Z; where a value would begin it
  // marks the end of the file, for every read after it too.
  if (c == kEof || c == kDosEndOfFile) {
    ended_ = true;
    return std::nullopt;
  }
  std::string value;
  while (c != kEof) {
    if (c == '\r') {
      // The line feeds a CR LF file adds; a value can never begin with one,
      // since no writer could give it back.
      while (in_.sgetc() == '\n') {
        in_.sbumpc();
      }
      break;
    }
    if (c == '\n' && !carriageReturnEnds_) {
      break;
    }
    if (value.size() < kMaxTextValue) {
      value.push_back(static_cast<char>(c));
    }
    c = in_.sbumpc();
  }
  return value;
}

std::optional<double> ValueReader::number() {
  auto line = text();
  if (!line) {
    return std::nullopt;
  }
  return basicVal(*line);
}

std::optional<int> ValueReader::wholeNumber() {
  auto value = number();
  if (!value) {
    return std::nullopt;
  }
  return tb::wholeNumber(*value);
}

std::optional<unsigned char> ValueReader::byte() {
  int c = in_.sbumpc();
  if (c == kEof) {
    return std::nullopt;
  }
  return static_cast<unsigned char>(c);
}

bool ValueReader::skip(long long n) {
  // Reading past is bounded by the file itself: a count taken from a hostile
  // header ends at the end of the file.
  for (; n > 0; --n) {
    if (in_.sbumpc() == kEof) {
      return false;
    }
  }
  return true;
}

bool openDataFile(const std::filesystem::path& path, std::ifstream& in) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return false;
  }
  in.open(path, std::ios::binary);
  return static_cast<bool>(in);
}

void appendText(std::string& out, std::string_view text) {
  out.append(text);
  out.push_back('\r');
}

void appendNumber(std::string& out, double value) {
  out.append(numberFormat(value));
  out.push_back('\r');
}

}  // namespace tb
