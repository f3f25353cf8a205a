// Radio replies and port strings are outside input: whatever bytes arrive,
// the parsers must neither crash nor produce malformed results.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/serial_port.h"
#include "radio/families/aor2500/aor2500_listen.h"
#include "radio/families/aor2500/aor2500_memory.h"
#include "radio/families/aor3000/ar3000_listen.h"
#include "radio/families/aor3000/ar3000_memory.h"
#include "radio/families/drake/drake_memory.h"
#include "radio/families/icom/icom_frames.h"
#include "radio/families/icom/icom_listen.h"
#include "radio/families/kenwood/kenwood.h"
#include "radio/families/kenwood/kenwood_listen.h"
#include "radio/families/kenwood/kenwood_memory.h"
#include "radio/families/nrd/nrd_listen.h"
#include "radio/families/nrd/nrd_memory.h"
#include "radio/families/optoscan/opto_tones.h"
#include "radio/families/optoscan/optoscan.h"
#include "radio/families/optoscan/optoscan_listen.h"
#include "radio/families/yaesu/yaesu_listen.h"
#include "radio/families/rigctld/rigctld_protocol.h"
#include "radio/families/yaesu/yaesu_memory.h"
#include "radio/framing.h"
#include "radio/signal_replies.h"

namespace {

/// A record read from a memory channel: a frequency in the file's form
/// (or none) and a mode the files know.
bool wellFormedRecord(const tb::FrequencyRecord& r) {
  // The file's form is ten characters with the point at index 4, as in "0145.50000". An empty text
  // passes, for a channel that holds no frequency.
  bool frequency = r.frequency.empty() ||
                   (r.frequency.size() == 10 && r.frequency[4] == '.');
  return frequency && r.mode >= 0 && r.mode <= 33 && r.agc >= 0 && r.agc <= 9 &&
         r.bandwidth >= 0 && r.bandwidth <= 10;
}

/// A signal letter is "%", "", "!" or one letter A..P.
bool wellFormedLetter(const std::string& s) {
  return s.empty() || s == "%" || s == "!" ||
         (s.size() == 1 && s[0] >= 'A' && s[0] <= 'P');
}

}  // namespace

// The libFuzzer entry point. The same input goes to each parser in turn, and a result outside its
// promised range aborts, which the fuzzer reports as a crash. Calls cast to void have no range to
// check; they are run just to see that they return. An empty optional is an accepted answer
// throughout, since most inputs are not valid replies.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte doubles as a source of channel numbers for the parsers that need one. Empty
  // input gives 0, as there is no byte to read.
  const int seed = size > 0 ? data[0] : 0;
  if (auto f = tb::decodeIcomFrequencyReply(bytes)) {
    if (f->size() != 10 || (*f)[4] != '.') {
      std::abort();
    }
  }
  if (auto m = tb::decodeIcomModeReply(bytes)) {
    if (*m < 16 || *m > 33) {
      std::abort();
    }
  }
  // The remainder lies in 0..size, so substr accepts it even when nothing is left: size 4 and
  // first byte 13 give 13 % 5 = 3. The pattern is then the first `cut % 5` bytes, which includes
  // the empty pattern.
  size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  size_t at = tb::findPattern(bytes.substr(cut), bytes.substr(0, cut % 5));
  // The search runs on the shortened view, so the full size is a generous limit for the position.
  if (at != std::string_view::npos && at > size) {
    std::abort();
  }
  (void)tb::lastChars(bytes, cut);
  std::string text = tb::makeFrequencyText(bytes);
  // One character longer than the file's form: tuning text such as "0145.500000" has six decimals,
  // and commands are cut from it by position, so the length must hold for any input.
  if (text.size() != 11) {
    std::abort();
  }
  for (auto set : {tb::DigitGroups::kYaesu, tb::DigitGroups::kWide,
                   tb::DigitGroups::kAor2500, tb::DigitGroups::kIcom,
                   tb::DigitGroups::kIcomTen}) {
    for (int g : tb::SplitDigits(bytes, set)) {
      // A group stands for at most two decimal digits, whichever way the set divides them.
      if (g < 0 || g > 99) {
        std::abort();
      }
    }
  }
  if (!wellFormedLetter(tb::ar3000Letter(bytes))) {
    std::abort();
  }
  (void)tb::nrdSquelchOpen(bytes);
  if (auto level = tb::nrdMeterLevel(bytes)) {
    if (*level < 1 || *level > 16) {
      std::abort();
    }
  }
  if (auto level = tb::kenwoodMeterLevel(bytes)) {
    // The level has no upper limit of its own here; what matters is that letterForLevel still
    // turns it into a legal letter.
    if (*level < 0 || !wellFormedLetter(tb::letterForLevel(*level))) {
      std::abort();
    }
  }
  if (auto level = tb::aor2500MeterLevel(bytes)) {
    if (*level < 0 || *level > 9) {
      std::abort();
    }
  }
  if (auto v = tb::yaesuStatusValue(bytes)) {
    if (*v < 1 || *v > 64 || !wellFormedLetter(tb::yaesuStatusLetter(*v))) {
      std::abort();
    }
  }
  (void)tb::icomSquelchOpen(bytes);
  (void)tb::optoStatus(bytes);
  if (auto v = tb::optoSignalValue(bytes)) {
    // The adjustment is tried with both turbo settings, since either must leave a value of at
    // least 1 that maps to a legal letter.
    for (bool turbo : {false, true}) {
      int adjusted = tb::optoSignalAdjusted(*v, turbo);
      if (adjusted < 1 || !wellFormedLetter(tb::optoSignalLetter(adjusted))) {
        std::abort();
      }
    }
  }
  if (auto tone = tb::decodeCtcssReply(bytes)) {
    // Tone texts run from three to five characters and carry a decimal point, as "67.0" and
    // "100.0" do.
    if (tone->size() < 3 || tone->size() > 5 ||
        tone->find('.') == std::string::npos) {
      std::abort();
    }
  }
  if (auto code = tb::decodeDcsReply(bytes)) {
    if (code->size() < 2 || code->size() > 4) {
      std::abort();
    }
  }
  (void)tb::decodeDtmfReply(bytes);
  for (auto kind : {tb::KenwoodQueryKind::kId, tb::KenwoodQueryKind::kIf,
                    tb::KenwoodQueryKind::kMr}) {
    if (auto r = tb::parseKenwoodReply(kind, bytes)) {
      if (r->text.size() < 2 || r->text.size() > 10 + 38) {
        std::abort();
      }
      // An ID reply is excused from the frequency check. The other two must give nine characters
      // with the point at index 3, one leading digit fewer than the file's form.
      if (kind != tb::KenwoodQueryKind::kId &&
          (r->frequencyText.size() != 9 || r->frequencyText[3] != '.')) {
        std::abort();
      }
      // The digit comes from the reply, so the mapping has to give a known mode for whatever the
      // parser let through.
      int m = tb::kenwoodModeForDigit(r->modeDigit);
      if (m < 16 || m > 27) {
        std::abort();
      }
      (void)tb::kenwoodModelOf(*r);
    }
  }
  for (auto tone : {tb::decodeCtcssReply(bytes), tb::decodeDcsReply(bytes)}) {
    // 2 to 5 spans both kinds of code: 3 to 5 characters for a tone and 2 to 4 for a DCS code.
    if (tone && (tone->size() < 2 || tone->size() > 5)) {
      std::abort();
    }
  }
  if (auto key = tb::decodeDtmfReply(bytes)) {
    if (std::string_view("0123456789ABCD*#-").find(*key) ==
        std::string_view::npos) {
      std::abort();
    }
  }
  for (int kind : {3, 6}) {
    // The remainder keeps the channel number in 0..99. Replies flagged as having no mark or as
    // empty carry no record worth checking.
    auto a = tb::parseAr3000MemoryReply(kind, bytes, seed % 100);
    if (!a.noMark && !a.empty && !wellFormedRecord(a.record)) {
      std::abort();
    }
  }
  // The second parser also takes a channel number, held to 0..199 here.
  for (auto a : {tb::parseNrd525MemoryReply(bytes),
                 tb::parseNrd535MemoryReply(bytes, seed % 200)}) {
    if (a && !wellFormedRecord(a->record)) {
      std::abort();
    }
  }
  if (auto r = tb::parseDrakeMemoryReply(bytes)) {
    if (!wellFormedRecord(*r)) {
      std::abort();
    }
  }
  // Input that yields no channels gives an empty list and passes; each channel that is returned
  // must have a frequency in the file's form.
  for (const tb::Aor2500Channel& ch : tb::parseAor2500Bank(bytes)) {
    if (ch.frequency.size() != 10 || ch.frequency[4] != '.') {
      std::abort();
    }
  }
  for (int kind : {32, 34}) {
    if (auto r = tb::parseYaesuMemoryReply(kind, bytes)) {
      if (!wellFormedRecord(*r)) {
        std::abort();
      }
    }
  }
  if (auto r = tb::parseKenwoodReply(tb::KenwoodQueryKind::kMr, bytes)) {
    // The reply was checked field by field above; this checks the record built from it.
    if (!wellFormedRecord(tb::kenwoodMemoryRecord(*r))) {
      std::abort();
    }
  }
  (void)tb::parsePortSpec(bytes);
  (void)tb::parseHexBytes(bytes);
  // A network radio's answer stream: lines stay bounded, numbers and
  // levels stay in range.
  tb::RigctldLines lines;
  lines.feed(bytes);
  for (const std::string& line : lines.lines()) {
    if (line.size() > tb::kLongestRigctldLine) {
      std::abort();
    }
    (void)tb::rprtCode(line);
    (void)tb::modeCodeOfRigctldName(line);
    if (auto v = tb::rigctldNumber(line)) {
      // Both scales must end in 0..16 for any number the line can hold, including negative and
      // very large ones.
      int a = tb::levelOfStrengthDb(*v);
      int b = tb::levelOfDbfs(*v);
      if (a < 0 || a > 16 || b < 0 || b > 16) {
        std::abort();
      }
    }
  }
  if (auto hz = tb::hzOfFrequencyText(bytes)) {
    // Only the length is compared after the way to Hz and back, because the same frequency can be
    // written in more than one way.
    if (tb::frequencyTextOfHz(*hz).size() != 10) {
      std::abort();
    }
  }
  return 0;
}
