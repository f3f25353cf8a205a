// The OptoScan interface's tone, code and DTMF decoding, the DTMF history
// and the tone search with its automatic mute.
#include "radio/optoscan.h"

#include <gtest/gtest.h>

#include "radio/radio_test_support.h"

namespace tb {
namespace {

using testing::RadioRig;

// Builds a reply frame as the decoders read it: FE FE, the address bytes E0 and 80, then 7F, the
// query number, the data and FD. The query number sits at index 5 and the data starts at index 6,
// so an empty answer cut to six characters ends just before its data.
std::string answer(int query, std::string_view bytes) {
  std::string r = "\xFE\xFE\xE0\x80\x7F";
  r.push_back(static_cast<char>(query));
  r.append(bytes);
  r.push_back('\xFD');
  return r;
}

TEST(OptoScanReplyTest, ToneAndCodeBytes) {
  struct Row {
    int query;
    std::string bytes;
    std::optional<std::string> text;
  };
  // Each data byte holds two decimal digits: 08 85 reads as 0885 and becomes 88.5, losing its
  // leading zero, while the code 00 23 keeps all its zeros as 023. Data with a zero byte is built
  // with an explicit length of 2, because a plain literal would end at that byte.
  const Row rows[] = {
      {opto::kCtcssQuery, "\x08\x85", "88.5"},
      {opto::kCtcssQuery, "\x06\x70", "67.0"},
      {opto::kCtcssQuery, "\x25\x41", "254.1"},
      {opto::kCtcssQuery, std::string("\x10\x00", 2), "100."},
      {opto::kCtcssQuery, "\x12\x30", "123.0"},
      {opto::kDcsQuery, std::string("\x00\x23", 2), "023"},
      {opto::kDcsQuery, "\x07\x54", "754"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.value_or("-"));
    std::string reply = answer(row.query, row.bytes);
    auto text = row.query == opto::kCtcssQuery ? decodeCtcssReply(reply)
                                               : decodeDcsReply(reply);
    EXPECT_EQ(text, row.text);
  }
  // No answer bytes yet, the wrong query's answer, or no pattern at all.
  for (std::string reply :
       {answer(opto::kCtcssQuery, "").substr(0, 6),
        answer(opto::kDcsQuery, "\x08\x85"), std::string("         ")}) {
    EXPECT_EQ(decodeCtcssReply(reply), std::nullopt);
  }
}

TEST(OptoScanReplyTest, DtmfCodes) {
  struct Row {
    int code;
    char key;
  };
  // Codes 16 and 21 give the same keys as 10 and 15, and codes past the known range give '-'. The
  // row with 255 covers a byte that is negative where char is signed.
  for (Row row :
       {Row{0, '0'}, Row{9, '9'}, Row{10, 'A'}, Row{14, '*'}, Row{15, '#'},
        Row{16, 'A'}, Row{21, '#'}, Row{25, '-'}, Row{255, '-'}}) {
    SCOPED_TRACE(row.code);
    std::string bytes(1, static_cast<char>(row.code));
    EXPECT_EQ(decodeDtmfReply(answer(opto::kDtmfQuery, bytes)), row.key);
  }
  // A frame without its data byte yields no key at all, which callers can tell apart from the '-'
  // of an unknown code.
  EXPECT_EQ(decodeDtmfReply(answer(opto::kDtmfQuery, "").substr(0, 6)),
            std::nullopt);
}

TEST(OptoScanDtmfTest, HistoryWithSeparatorAndView) {
  RadioRig r;
  OptoScanState& o = r.radio.families.opto;
  double t = 100;
  for (char c : std::string("123456")) {
    addDtmfDigit(o, c, t += 0.3);
  }
  // The last digit came at 101.8. A pause of 5 s is too short for a blank and 6 s is enough; t
  // moves on only in the second call.
  EXPECT_FALSE(addDtmfSeparator(o, t + 5));
  EXPECT_TRUE(addDtmfSeparator(o, t += 6));
  EXPECT_FALSE(addDtmfSeparator(o, t += 6));  // one blank per pause
  addDtmfDigit(o, '7', t);
  addDtmfDigit(o, '8', t);
  EXPECT_EQ(o.dtmfHistory, "123456 78");
  EXPECT_EQ(o.dtmfOffset, 0);

  // The 9 characters already there and 60 more would make 69, but the history is capped at 50.
  // Offset 25 then puts the 25-column view over its newest half.
  for (int i = 0; i < 60; ++i) {
    addDtmfDigit(o, static_cast<char>('0' + i % 10), t);
  }
  EXPECT_EQ(o.dtmfHistory.size(), 50u);
  EXPECT_EQ(o.dtmfOffset, 25);
  drawDtmfBox(r.shell(), 0x1F);
  showDtmfLine(r.shell(), o, 0x1E);
  EXPECT_EQ(r.rig.text(16, 29, 25), o.dtmfHistory.substr(25));
  EXPECT_EQ(r.rig.text(17, 33, 16), "DTMF Touch Tones");
  // The '.' key moves the view one character back, from offset 25 to 24.
  EXPECT_TRUE(dtmfHistoryKey(r.shell(), o, '.', 0x1E));
  EXPECT_EQ(r.rig.text(16, 29, 25), o.dtmfHistory.substr(24, 25));
  // This key takes one character out of the history and sends the view back to its start, so the
  // text is compared from index 0.
  EXPECT_TRUE(dtmfHistoryKey(r.shell(), o, 100 + 83, 0x1E));
  EXPECT_EQ(o.dtmfHistory.size(), 49u);
  EXPECT_EQ(r.rig.text(16, 29, 25), o.dtmfHistory.substr(0, 25));
  EXPECT_FALSE(dtmfHistoryKey(r.shell(), o, 'Q', 0x1E));
}

/// An interface that answers the tone, code and DTMF queries.
RadioRig& answering(RadioRig& rig) {
  // The handler has to be set before open(), since it is applied to the port as that port is made.
  rig.onNewPort = [](FakeSerialPort& p) {
    p.onWrite = [](FakeSerialPort& port, std::string_view b) {
      // The start frame FE FE 80 E0 7F 02 FD passes this test too. It is echoed but matches no
      // case, so it gets no answer.
      if (b.size() == 7 && b[4] == '\x7F') {
        port.deliver(b);  // the bus echoes every frame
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
  // Drops the start sequence from the record, so that a test sees only the frames it caused
  // itself.
  rig.sent();
  return rig;
}

TEST(OptoScanListenTest, ReadsWhatTheStatusReported) {
  RadioRig rig;
  answering(rig);
  OptoScanState& o = rig.radio.families.opto;
  // The flags choose the queries: ctcss asks with 06 and dtmf with 08. With dcs false, no code
  // query goes out.
  o.ctcss = true;
  o.dtmf = true;
  EXPECT_TRUE(readOptoTones(rig.shell(), rig.radio, 0x1E));
  EXPECT_EQ(rig.sent(), "FE FE 80 E0 7F 06 FD FE FE 80 E0 7F 08 FD");
  EXPECT_EQ(o.lastToneText, "88.5");
  EXPECT_EQ(rig.rig.text(7, 16, 5), "88.5 ");
  EXPECT_EQ(o.dtmfHistory, "#");
  o.ctcss = false;
  o.dtmf = false;
  o.dcs = true;
  rig.radio.display.layoutStep = 2;
  EXPECT_TRUE(readOptoTones(rig.shell(), rig.radio, 0x1E));
  EXPECT_EQ(o.lastToneText, "023");
  showOptoIndications(rig.shell(), rig.radio, 0x1E);
  // The label fills six columns from column 10, so the code starts in column 16, as the tone did
  // above.
  EXPECT_EQ(rig.rig.text(9, 10, 10), "DCS   023 ");
  clearOptoIndications(rig.shell(), rig.radio, 0x1E);
  EXPECT_EQ(rig.rig.text(9, 10, 12), std::string(12, ' '));
}

TEST(OptoScanListenTest, HitOncePerListenStepAndResume) {
  RadioRig rig;
  answering(rig);
  optoHit(rig.shell(), rig.radio);
  optoHit(rig.shell(), rig.radio);
  EXPECT_EQ(rig.sent(), "FE FE 80 E0 7F 03 FD");
  // The second hit sent nothing, because a hit is signalled once per listen step. Beginning a new
  // step arms it again, and the third hit sends 03 once more.
  beginOptoListen(rig.shell(), rig.radio);
  optoHit(rig.shell(), rig.radio);
  optoResume(rig.shell(), rig.radio);
  EXPECT_EQ(rig.sent(), "FE FE 80 E0 7F 03 FD FE FE 80 E0 7F 04 FD");
}

TEST(OptoScanListenTest, ToneSearchAndAutoMute) {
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
    // The list holds its tones between blanks. A listed tone counts and releases the mute with 0A;
    // an unlisted or empty one does not count and sends nothing, so the mute engaged by 0B stays
    // on.
    o.toneList = " 88.5 100.0 ";
    beginOptoListen(rig.shell(), rig.radio);
    EXPECT_EQ(rig.sent(), "FE FE 80 E0 7F 0B FD");
    beginOptoListen(rig.shell(), rig.radio);  // engaged once until released
    EXPECT_EQ(rig.sent(), "");
    o.lastToneText = row.tone;
    EXPECT_EQ(toneSearchAccepts(rig.shell(), rig.radio), row.counts);
    EXPECT_EQ(rig.sent(), row.sent);
  }
  RadioRig rig;
  answering(rig);
  EXPECT_TRUE(toneSearchAccepts(rig.shell(), rig.radio));  // search off
  setAutoMute(rig.shell(), rig.radio, false, 0x1E);
  // The record covers both calls above: one release frame in all, although no listen step engaged
  // the mute on this rig.
  EXPECT_EQ(rig.sent(), "FE FE 80 E0 7F 0A FD");
  EXPECT_EQ(rig.rig.text(10, 59, 3), "OFF");
}

TEST(OptoScanListenTest, ToneSearchKeyAsksForTheTones) {
  RadioRig rig(false);
  answering(rig);
  OptoScanState& o = rig.radio.families.opto;
  o.lastToneText = "88.5";
  o.toneList = " 100.0 ";
  rig.rig.console.type("\r");  // the last tone is offered before the list
  toggleToneSearch(rig.shell(), rig.radio, 0x1E);
  EXPECT_TRUE(o.toneSearch);
  // The accepted tone goes in front of the tones already listed, with the blanks around each kept.
  EXPECT_EQ(o.toneList, " 88.5 100.0 ");
  EXPECT_EQ(rig.rig.text(8, 10, 9), "Search On");
  toggleToneSearch(rig.shell(), rig.radio, 0x1E);
  EXPECT_FALSE(o.toneSearch);
  // Switching the search off asks for nothing and puts the 0xCD characters back where the text
  // stood.
  EXPECT_EQ(rig.rig.text(8, 10, 10), std::string(10, '\xCD'));
  // Esc at the tone prompt gives up the switch, so the search stays off.
  rig.rig.console.key(27);
  toggleToneSearch(rig.shell(), rig.radio, 0x1E);
  EXPECT_FALSE(o.toneSearch);
}

}  // namespace
}  // namespace tb
