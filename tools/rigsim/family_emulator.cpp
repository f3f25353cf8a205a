/*
 * Maps a family name to an emulator and gives the text radios their shared line handling. One
 * table answers the questions about names and kinds, while makeEmulator picks the maker or wraps
 * the Icom emulator in an adapter. For a line radio, receive feeds bytes through the splitter,
 * then passes each finished line through prepare and handle and gathers the answers. Unfinished
 * text stays in the splitter from one receive call to the next.
 */
#include "family_emulator.h"

#include <array>

namespace tb::rigsim {

namespace {

constexpr size_t kLongestLine = 128;

struct FamilyKinds {
  std::string_view name;
  std::vector<int> kinds;
};

// The first kind in a list is its family's default, so the order matters there: yaesu gives 0 and
// ar3000 gives 3.
const std::array<FamilyKinds, 10>& families() {
  static const std::array<FamilyKinds, 10> kFamilies = {{
      {"icom",
       {13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
      {"yaesu", {0, 1, 2, 4, 11, 15, 32, 34}},
      {"kenwood", {5}},
      {"ar3000", {3, 6}},
      {"nrd", {7, 8}},
      {"drake", {9}},
      {"aor2500", {10}},
      {"opto", {12}},
      {"rigctld", {35}},
      {"gqrx", {35}},
  }};
  return kFamilies;
}

/// The Icom emulator as one of the family emulators.
class IcomAdapter : public FamilyEmulator {
 public:
  IcomAdapter(const EmulatorOptions& o, const MemoryStore& m) : icom_(o, m) {}
  std::string receive(std::string_view bytes, double elapsed) override {
    std::string out = icom_.receive(bytes, elapsed);
    // IcomEmulator keeps the whole log since the start, so both lists are replaced here; appending
    // would repeat earlier entries.
    commands = icom_.frames;
    answers = icom_.answers;
    return out;
  }
  uint64_t frequencyHz() const override { return icom_.frequencyHz(); }
  int mode() const override { return icom_.modeByte(); }

 private:
  IcomEmulator icom_;
};

}  // namespace

bool networkFamily(std::string_view family) {
  return family == "rigctld" || family == "gqrx";
}

bool knownFamily(std::string_view family) {
  for (const FamilyKinds& f : families()) {
    if (f.name == family) {
      return true;
    }
  }
  return false;
}

bool kindFitsFamily(std::string_view family, int kind) {
  for (const FamilyKinds& f : families()) {
    if (f.name == family) {
      for (int k : f.kinds) {
        if (k == kind) {
          return true;
        }
      }
    }
  }
  return false;
}

int defaultKind(std::string_view family) {
  for (const FamilyKinds& f : families()) {
    if (f.name == family) {
      return f.kinds.front();
    }
  }
  return -1;
}

std::unique_ptr<FamilyEmulator> makeEmulator(const FamilyOptions& o) {
  std::string_view f = o.family;
  if (f == "yaesu") {
    return makeYaesuEmulator(o);
  }
  if (f == "kenwood") {
    return makeKenwoodEmulator(o);
  }
  if (f == "ar3000") {
    return makeAr3000Emulator(o);
  }
  if (f == "nrd") {
    return makeNrdEmulator(o);
  }
  if (f == "drake") {
    return makeDrakeEmulator(o);
  }
  if (f == "aor2500") {
    return makeAor2500Emulator(o);
  }
  if (f == "opto") {
    return makeOptoEmulator(o);
  }
  if (networkFamily(f)) {
    return makeRigctldEmulator(o);
  }
  // Every name not matched above lands here, unknown ones too, so a caller that wants them refused
  // has to ask knownFamily first.
  return std::make_unique<IcomAdapter>(o.icom, o.memories);
}

const Signal* signalAt(const std::vector<Signal>& signals, uint64_t hz,
                       double elapsed) {
  // The first match in list order wins, and the pointer refers into the caller's vector, so it
  // must not outlive it.
  for (const Signal& s : signals) {
    if (s.busyAt(hz, elapsed)) {
      return &s;
    }
  }
  return nullptr;
}

std::vector<std::string> LineSplitter::feed(std::string_view bytes) {
  std::vector<std::string> lines;
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      // In CR LF the LF finds nothing pending, so the pair ends one line, not two.
      if (!pending_.empty()) {
        lines.push_back(pending_);
      }
      pending_.clear();
    } else if (pending_.size() < kLongestLine) {
      pending_.push_back(c);
    } else {
      pending_.clear();
    }
  }
  return lines;
}

std::string LineEmulator::receive(std::string_view bytes, double elapsed) {
  std::string out;
  for (const std::string& raw : lines_.feed(bytes)) {
    std::string line = prepare(raw);
    if (line.empty()) {
      continue;
    }
    // The log gets the line as prepare left it, not the raw text.
    commands.push_back(line);
    std::string answer = handle(line, elapsed);
    if (!answer.empty()) {
      answers.push_back(answer);
      out += answer;
    }
  }
  return out;
}

}  // namespace tb::rigsim
