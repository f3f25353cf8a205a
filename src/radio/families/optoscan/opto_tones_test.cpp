// The OptoScan interface's tone, code and DTMF decoding, the DTMF history
// and the tone search with its automatic mute.
#include "radio/families/optoscan/opto_tones.h"

#include <gtest/gtest.h>

#include "radio/families/optoscan/optoscan.h"
#include "radio/radio_test_support.h"

namespace tb {
namespace {

using testing::RadioRig;

// Builds an interface answer as it arrives: FE FE, the addresses, 7F, the query, the data and a
// closing FD. The two leading bytes put the pattern at offset 2, so the decoders have to search
// for it. With `end` false the FD is left out, as in an answer cut short.
std::string answer(int query, std::string_view bytes, bool end = true) {
  std::string r = "\xFE\xFE\xE0\x80\x7F";
  r.push_back(static_cast<char>(query));
  r.append(bytes);
  if (end) {
    r.push_back('\xFD');
  }
  return r;
}

TEST(OptoTonesTest, ToneAndCodeBytes) {
  struct Row {
    int query;
    std::string reply;
    std::optional<std::string> text;
  };
  // Data with a zero byte is built with an explicit length, because a plain literal would end at
  // the zero. The query in the first column picks the decoder, so a row whose answer was built for
  // the other query checks that it is refused.
  const Row rows[] = {
      {opto::kCtcssQuery, answer(opto::kCtcssQuery, "\x08\x85"), "88.5"},
      {opto::kCtcssQuery, answer(opto::kCtcssQuery, "\x12\x30", false),
       "123.0"},
      {opto::kCtcssQuery, answer(opto::kCtcssQuery, "\x06\x70"), "67.0"},
      {opto::kCtcssQuery, answer(opto::kCtcssQuery, "\x25\x41"), "254.1"},
      {opto::kCtcssQuery, answer(opto::kCtcssQuery, std::string("\x10\x00", 2)),
       "100."},
      // One answer byte only, the other query's answer, no pattern.
      {opto::kCtcssQuery, answer(opto::kCtcssQuery, "\x08", false),
       std::nullopt},
      {opto::kCtcssQuery, answer(opto::kDcsQuery, "\x08\x85"), std::nullopt},
      {opto::kCtcssQuery, "         ", std::nullopt},
      {opto::kDcsQuery, answer(opto::kDcsQuery, std::string("\x00\x23", 2)),
       "023"},
      {opto::kDcsQuery, answer(opto::kDcsQuery, "\x07\x54"), "754"},
      {opto::kDcsQuery, answer(opto::kCtcssQuery, std::string("\x00\x23", 2)),
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.value_or("-"));
    auto text = row.query == opto::kCtcssQuery ? decodeCtcssReply(row.reply)
                                               : decodeDcsReply(row.reply);
    EXPECT_EQ(text, row.text);
  }
}

TEST(OptoTonesTest, DtmfCodes) {
  struct Row {
    int code;
    char key;
  };
  for (Row row :
       {Row{0, '0'}, Row{9, '9'}, Row{10, 'A'}, Row{14, '*'}, Row{15, '#'},
        Row{16, 'A'}, Row{21, '#'}, Row{25, '-'}, Row{255, '-'}}) {
    SCOPED_TRACE(row.code);
    // The count-and-character form keeps code 0 as a real byte. Code 255 may be a negative char
    // here, and the decoder turns it back into 255 before the lookup.
    std::string bytes(1, static_cast<char>(row.code));
    EXPECT_EQ(decodeDtmfReply(answer(opto::kDtmfQuery, bytes)), row.key);
  }
  // A missing byte gives nothing at all, unlike an unknown code, which gives '-'.
  EXPECT_EQ(decodeDtmfReply(answer(opto::kDtmfQuery, "", false)), std::nullopt);
}

TEST(OptoTonesTest, HistoryWithSeparatorAndView) {
  OptoScanState o;
  double t = 100;
  for (char c : std::string("123456")) {
    addDtmfDigit(o, c, t += 0.3);
  }
  // Exactly five seconds after the last digit is still within the burst; the next line waits six
  // and gets the blank.
  EXPECT_FALSE(addDtmfSeparator(o, t + 5));
  EXPECT_TRUE(addDtmfSeparator(o, t += 6));
  EXPECT_FALSE(addDtmfSeparator(o, t += 6));  // one blank per pause
  addDtmfDigit(o, '7', t);
  addDtmfDigit(o, '8', t);
  EXPECT_EQ(o.dtmfHistory, "123456 78");
  // Nine characters fit the 25-character line, so the view has not moved.
  EXPECT_EQ(o.dtmfOffset, 0);
  EXPECT_EQ(dtmfLineText(o), "123456 78" + std::string(16, ' '));

  // Nine characters plus 60 make 69, which are trimmed to the last 50; the view then starts at 50
  // - 25 = 25.
  for (int i = 0; i < 60; ++i) {
    addDtmfDigit(o, static_cast<char>('0' + i % 10), t);
  }
  EXPECT_EQ(o.dtmfHistory.size(), 50u);
  EXPECT_EQ(o.dtmfOffset, 25);
  EXPECT_EQ(dtmfLineText(o), o.dtmfHistory.substr(25));
  // One step back moves the view from 25 to 24.
  EXPECT_TRUE(dtmfHistoryKey(o, '.'));
  EXPECT_EQ(dtmfLineText(o), o.dtmfHistory.substr(24, 25));
  // Forty steps from 24 would reach 64, so the limit of 50 is what stops the view.
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(dtmfHistoryKey(o, ','));
  }
  EXPECT_EQ(o.dtmfOffset, 50);
  EXPECT_EQ(dtmfLineText(o), std::string(25, ' '));  // past the end: blank
  EXPECT_TRUE(dtmfHistoryKey(o, 100 + 83));          // Del
  // Del takes one of the 50 characters and returns the view to the start.
  EXPECT_EQ(o.dtmfHistory.size(), 49u);
  EXPECT_EQ(dtmfLineText(o), o.dtmfHistory.substr(0, 25));
  EXPECT_FALSE(dtmfHistoryKey(o, 'Q'));
}

TEST(OptoTonesTest, ToneListAndPrompt) {
  OptoScanState o;
  o.toneList = " 88.5 100.0 ";
  // "8" fails on its length and "8.5" because it is only the tail of the entry "88.5".
  for (auto [tone, ok] : {std::pair{"88.5", true},
                          {"100.0", true},
                          {"91.5", false},
                          {"8", false},
                          {"", false},
                          {"8.5", false}}) {
    SCOPED_TRACE(tone);
    o.lastToneText = tone;
    EXPECT_EQ(toneInList(o), ok);
  }
  struct Row {
    const char* tone;
    const char* list;
    const char* offered;
  };
  // The stored list has outer blanks and the offered text has none. An unlisted tone goes in
  // front, a listed one is not repeated, and an empty list offers the tone alone.
  for (Row row : {Row{"91.5", " 88.5 100.0 ", "91.5 88.5 100.0"},
                  Row{"88.5", " 88.5 100.0 ", "88.5 100.0"},
                  Row{"8.5", " 88.5 ", "8.5 88.5"}, Row{"", " 88.5 ", "88.5"},
                  Row{"023", "", "023"}}) {
    SCOPED_TRACE(row.tone);
    o.lastToneText = row.tone;
    o.toneList = row.list;
    EXPECT_EQ(toneSearchPrefill(o), row.offered);
  }
  o.toneSearch = false;
  // Blanks alone count as nothing typed and must not switch the search on.
  EXPECT_FALSE(startToneSearch(o, "   "));
  EXPECT_FALSE(o.toneSearch);
  EXPECT_TRUE(startToneSearch(o, "88.5 123.0 "));
  EXPECT_TRUE(o.toneSearch);
  // The trailing blank that was typed is trimmed before one blank is put on each side.
  EXPECT_EQ(o.toneList, " 88.5 123.0 ");
}

/// An interface that echoes every 7F frame and answers the tone, code and
/// DTMF queries.
RadioRig& answering(RadioRig& rig) {
  rig.onNewPort = [](FakeSerialPort& p) {
    p.onWrite = [](FakeSerialPort& port, std::string_view b) {
      // A command frame with one data byte is seven bytes long: FE FE 80 E0 7F, the data byte and
      // FD, so index 4 is the command and index 5 the query.
      if (b.size() == 7 && b[4] == '\x7F') {
        // The echo comes ahead of the answer, so the reads have to pick the answer out of both.
        port.deliver(b);
        switch (b[5]) {
          case opto::kCtcssQuery:
            port.deliver(answer(opto::kCtcssQuery, "\x08\x85"));
            break;
          case opto::kDcsQuery:
            port.deliver(answer(opto::kDcsQuery, std::string("\x00\x23", 2)));
            break;
          case opto::kDtmfQuery:
            port.deliver(answer(opto::kDtmfQuery, "\x0F"));
            break;
        }
      }
    };
  };
  rig.select(12);
  rig.open();
  // Discards the bytes sent while opening, so that each test sees only its own commands.
  rig.sent();
  return rig;
}

TEST(OptoTonesListenTest, ReadsWhatTheStatusReported) {
  RadioRig rig;
  answering(rig);
  std::vector<std::string> shown;
  int dtmfLines = 0;
  rig.radio.listen.hooks.showToneText = [&](const std::string& t) {
    shown.push_back(t);
  };
  rig.radio.listen.hooks.showDtmfLine = [&] { ++dtmfLines; };
  OptoScanState& o = rig.radio.families.opto;
  // A reference into the radio state: the assignments below change the flags that optoToneReads
  // looks at, in place of a real status answer.
  OptoStatus& status = rig.radio.listen.opto;
  status.ctcss = true;
  status.dtmf = true;
  optoToneReads(rig.shell(), rig.radio);
  // Each query goes out once because its first answer already decodes; the tone is asked before
  // the DTMF key.
  EXPECT_EQ(rig.sent(), "FE FE 80 E0 7F 06 FD FE FE 80 E0 7F 08 FD");
  EXPECT_EQ(o.lastToneText, "88.5");
  EXPECT_EQ(o.dtmfHistory, "#");
  EXPECT_EQ(dtmfLines, 1);
  status = OptoStatus{};
  status.dcs = true;
  optoToneReads(rig.shell(), rig.radio);
  EXPECT_EQ(o.lastToneText, "023");
  EXPECT_EQ(shown, (std::vector<std::string>{"88.5", "023"}));
  optoListenStart(rig.shell(), rig.radio);  // a new step clears the flags
  EXPECT_FALSE(status.dcs);
  EXPECT_EQ(o.lastToneText, "023");  // the code goes only once known gone
  // Discards the code query, so the last check covers only the read without flags.
  rig.sent();
  optoToneReads(rig.shell(), rig.radio);
  EXPECT_EQ(o.lastToneText, "");
  EXPECT_EQ(rig.sent(), "");
}

TEST(OptoTonesListenTest, HitOnceUntilResumed) {
  RadioRig rig;
  answering(rig);
  optoHit(rig.shell(), rig.radio);
  // A new listen step between the two hits must not make the second one send again.
  optoListenStart(rig.shell(), rig.radio);
  optoHit(rig.shell(), rig.radio);
  EXPECT_EQ(rig.sent(), "FE FE 80 E0 7F 03 FD");
  optoResume(rig.shell(), rig.radio);
  optoHit(rig.shell(), rig.radio);
  // Resume sends 04 and rearms the hit, so 03 follows once more.
  EXPECT_EQ(rig.sent(), "FE FE 80 E0 7F 04 FD FE FE 80 E0 7F 03 FD");
}

TEST(OptoTonesListenTest, ToneSearchAndAutoMute) {
  struct Row {
    std::string tone;
    bool counts;
    const char* sent;
  };
  for (Row row : {Row{"88.5", true, "FE FE 80 E0 7F 0A FD"},
                  Row{"100.0", true, "FE FE 80 E0 7F 0A FD"},
                  Row{"91.5", false, ""}, Row{"", false, ""}}) {
    SCOPED_TRACE(row.tone);
    RadioRig rig;
    answering(rig);
    OptoScanState& o = rig.radio.families.opto;
    o.toneSearch = true;
    o.autoMute = true;
    o.toneList = " 88.5 100.0 ";
    optoListenStart(rig.shell(), rig.radio);
    EXPECT_EQ(rig.sent(), "FE FE 80 E0 7F 0B FD");
    optoListenStart(rig.shell(), rig.radio);  // engaged once until released
    EXPECT_EQ(rig.sent(), "");
    // Sets the tone directly, so the verdict is tested without a read.
    o.lastToneText = row.tone;
    rig.radio.listen.letter = "P";
    optoToneVerdict(rig.shell(), rig.radio);
    EXPECT_EQ(rig.radio.listen.letter, row.counts ? "P" : "%");
    // Only a listed tone sends the release 0A; otherwise nothing goes out and the mute stays
    // engaged.
    EXPECT_EQ(rig.sent(), row.sent);
  }
  RadioRig rig;
  answering(rig);
  rig.radio.listen.letter = "P";
  optoToneVerdict(rig.shell(), rig.radio);  // search off: the letter stands
  EXPECT_EQ(rig.radio.listen.letter, "P");
  setAutoMute(rig.shell(), rig.radio, false, 0x1E);
  // The release is sent although this rig never engaged the mute.
  EXPECT_EQ(rig.sent(), "FE FE 80 E0 7F 0A FD");
  EXPECT_EQ(rig.rig.text(10, 59, 3), "OFF");
  setAutoMute(rig.shell(), rig.radio, true, 0x1E);
  EXPECT_EQ(rig.sent(), "");  // no search: nothing to mute yet
  EXPECT_EQ(rig.rig.text(10, 59, 3), "ON ");
}

}  // namespace
}  // namespace tb
