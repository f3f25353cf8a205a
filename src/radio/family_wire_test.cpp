// The bytes each family puts on the wire for a tune, a mode change and the
// remote hand-over, through the real link into a fake port.
#include <gtest/gtest.h>

#include "platform/program_error.h"
#include "radio/families/kenwood/kenwood.h"
#include "radio/families/optoscan/optoscan.h"
#include "radio/family_commands.h"
#include "radio/radio_test_support.h"
#include "radio/signal_letter.h"
#include "radio/tuning.h"
#include "shell/keys.h"

namespace tb {
namespace {

using testing::RadioRig;

/// A rig with `kind` open and the mode set; what the open sent is dropped.
struct Wire {
  // The kind has to be selected before the open, which sends that kind's start commands. The final
  // sent() discards them, so a test's next sent() begins with its own bytes.
  explicit Wire(int kind, int mode = 16, bool idle = true) : rig(idle) {
    rig.select(kind);
    rig.radio.tuning.mode = mode;
    rig.open();
    rig.sent();
  }
  // Returns the characters written since the last call. It works on the port's whole history from
  // position 0, so opening bytes would show up in the first result; the kinds read this way here
  // write none on opening.
  std::string text() {
    std::string all = rig.port->written();
    // Without the min, a port holding less than was already seen would make substr throw.
    std::string fresh = all.substr(std::min(seenText, all.size()));
    seenText = all.size();
    // Keeps the hex view in step, so a later sent() doesn't repeat what was returned here as text.
    rig.sent();
    return fresh;
  }
  void tune(double mhz) { TuneRadio(rig.shell(), rig.radio, mhz); }
  RadioRig rig;
  size_t seenText = 0;
};

TEST(YaesuWireTest, TuneSendsTheFrequencyAndModeBlocks) {
  struct Row {
    int kind;
    double mhz;
    int mode;
    int lastMode;
    const char* bytes;
  };
  // The digit pairs run in either direction: 145.5 MHz on kind 1 is 14 55 00 00 after the command
  // byte 0A, while 14.25 MHz on kind 0 is 00 50 42 01 before it. In kind 2 the frequency block
  // ends in 01 and the mode block in 80.
  const Row rows[] = {
      {1, 145.5, 23, 0, "0A 14 55 00 00 0D 17 00 00 00 00 0D"},
      {0, 14.25, 17, 0, "00 50 42 01 0A 0D 11 00 00 00 00 0D"},
      {2, 7.05, 16, 0, "00 50 70 00 01 00 00 00 01 80"},
      // CW is sent as LSB on the FT-767.
      {4, 145.5, 25, 0,
       "00 00 55 14 08 00 00 00 00 0B 00 00 00 10 0A 0D 00 00 00 00 0B"},
      {15, 145.5, 22, 0,
       "00 00 55 14 08 00 00 00 00 0B 00 00 55 14 0A 0D 00 00 00 00 0B"},
      {11, 145.5, 23, 0, "00 00 55 14 0A 0D 00 00 55 05 0C 0D"},
      // Mode changed, the frequency position, and the tuning command.
      {32, 7.1, 17, 16,
       "00 00 71 00 0A 00 00 71 01 0C 00 00 71 01 0C 00 00 71 01 0C"},
      // Unchanged mode: no block for the mode change.
      {34, 145.5, 23, 23, "00 00 55 14 0A 00 00 55 06 0C 00 00 55 06 0C"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    Wire w(row.kind, row.mode);
    // Seeds the mode of the previous tune, which decides whether the mode counts as changed. It is
    // set after the open and just before the tune, so the row alone determines it.
    w.rig.radio.tuning.lastIcomMode = row.lastMode;
    w.tune(row.mhz);
    EXPECT_EQ(w.rig.sent(), row.bytes);
  }
}

TEST(YaesuWireTest, Frg8800PausesBetweenFrequencyAndMode) {
  Wire w(2, 16);
  w.tune(7.05);
  // Exactly two writes, the frequency block and the mode block, so gap 0 is the pause between
  // them.
  ASSERT_EQ(w.rig.port->writes.size(), 2u);
  EXPECT_NEAR(testing::gapAfter(*w.rig.port, 0), 0.15, 1e-6);
}

TEST(YaesuWireTest, StartAndRemoteBlocks) {
  Wire frg100(32);
  // A bare rig is needed here because Wire throws away what the open sent.
  RadioRig fresh;
  fresh.select(32);
  fresh.open();
  EXPECT_EQ(fresh.sent(), "00 00 00 00 05");

  struct Row {
    int kind;
    const char* toPc;
    const char* release;
  };
  // The first call takes the radio under computer control, and the next effective one releases it.
  // Kind 0 has no such blocks, so both of its strings are empty.
  for (Row row : {Row{2, "00 01 00 00 00", "00 00 00 80 00"},
                  Row{4, "00 00 00 00 00 00 00 00 00 0B",
                      "00 00 00 01 00 00 00 00 00 0B"},
                  Row{0, "", ""}}) {
    SCOPED_TRACE(row.kind);
    Wire w(row.kind);
    auto call = [&] { SetRemoteState(w.rig.shell(), w.rig.radio); };
    call();
    EXPECT_EQ(w.rig.sent(), row.toPc);
    call();  // the latch holds until the screen clears it
    EXPECT_EQ(w.rig.sent(), "");
    // Clearing the latch lets the next call act again, now in the other direction.
    w.rig.radio.listen.remoteLatch = 0;
    call();
    EXPECT_EQ(w.rig.sent(), row.release);
  }
}

TEST(YaesuWireTest, ModeChangeAloneSendsTheModeBlock) {
  Wire w(0, 17);
  w.rig.radio.tuning.mode = 25;
  SetRadioMode(w.rig.shell(), w.rig.radio, 25);
  EXPECT_EQ(w.rig.sent(), "19 00 00 00 00 0D");
  Wire w2(2, 16);
  w2.rig.radio.tuning.mode = 22;
  // Kind 2 puts the mode value in the fourth byte and ends the block with 80h, whereas kind 0 puts
  // it in the first byte.
  SetRadioMode(w2.rig.shell(), w2.rig.radio, 22);
  EXPECT_EQ(w2.rig.sent(), "00 00 00 0C 80");
}

/// A Kenwood that answers ID with `model`; IF with a fixed reply.
void kenwoodAnswers(RadioRig& rig, int model, std::string noise = "") {
  // Must be installed before rig.open(), since the open creates the port and already asks for the
  // ID. The lambdas capture copies because they run after this function has returned.
  rig.onNewPort = [model, noise](FakeSerialPort& p) {
    p.onWrite = [model, noise](FakeSerialPort& port, std::string_view b) {
      char id[16];
      std::snprintf(id, sizeof id, "ID%03d;", model);
      if (b == "ID;") {
        port.deliver(noise + id);
      } else if (b == "IF;") {
        // 14.195 MHz as eleven digits in Hz; the digit 2 after the run of zeros is the mode, which
        // reads back as mode 17.
        port.deliver(noise + "IF00014195000     +00000000002000000 ;");
      }
    };
  };
}

// The noise in front of the reply must be skipped. Model 0 is accepted as an answer but has no
// model name, so the display name ends after the blank.
TEST(KenwoodWireTest, OpenIdentifiesTheModel) {
  for (auto [model, noise, name] : {std::tuple{9, "", "Kenwood TS-850"},
                                    std::tuple{4, "\x13#?", "Kenwood TS-440"},
                                    std::tuple{0, "", "Kenwood "}}) {
    SCOPED_TRACE(model);
    RadioRig rig;
    rig.select(5);
    kenwoodAnswers(rig, model, noise);
    rig.open();
    EXPECT_EQ(rig.port->written(), "AI0;\rID;");
    EXPECT_EQ(rig.radio.kenwoodModel, model);
    EXPECT_EQ(radioDisplayName(rig.radio, 5), name);
  }
}

TEST(KenwoodWireTest, TuneSelectAndSplit) {
  struct Row {
    int model;
    int vfo;
    double mhz;
    int mode;
    const char* text;
  };
  // The frequency is sent as eleven digits in Hz, with FA or FB chosen by the VFO. 14.25 MHz
  // becomes 00014250000.
  const Row rows[] = {
      {4, 0, 14.25, 17, "FA00014250000;MD2;"},
      {4, 1, 145.5, 26, "FB00145500000;MD4;"},
      {9, 0, 7.0, 28, "FA00007000000;MD1;"},  // RTTY is sent as LSB
      {9, 0, 7.0, 19, "FA00007000000;"},      // no command for this mode
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    RadioRig rig;
    rig.select(5);
    kenwoodAnswers(rig, row.model);
    rig.radio.tuning.mode = row.mode;
    rig.open();
    rig.radio.families.kenwood.vfo = row.vfo;
    // Remembers how much the open wrote, so that the comparison covers only the tune.
    size_t from = rig.port->written().size();
    TuneRadio(rig.shell(), rig.radio, row.mhz);
    EXPECT_EQ(rig.port->written().substr(from), row.text);
  }
  // Model 9 selects a VFO with FR and model 4 with FN; the split command SP1 is the same for both.
  // Switching B, then A, shows that each selection sends its own digit.
  for (auto [model, a, b] :
       {std::tuple{9, "FR0;", "FR1;"}, std::tuple{4, "FN0;", "FN1;"}}) {
    RadioRig rig;
    rig.select(5);
    kenwoodAnswers(rig, model);
    rig.open();
    size_t from = rig.port->written().size();
    SelectVfoB(rig.shell(), rig.radio);
    SplitOn(rig.shell(), rig.radio);
    SelectVfoA(rig.shell(), rig.radio);
    SplitOn(rig.shell(), rig.radio);
    EXPECT_EQ(rig.port->written().substr(from),
              std::string(b) + "SP1;" + a + "SP1;");
  }
  // These calls are Kenwood commands, so on a radio of another family they must put nothing on the
  // wire.
  Wire icom(24);
  SelectVfoA(icom.rig.shell(), icom.rig.radio);
  SplitOn(icom.rig.shell(), icom.rig.radio);
  EXPECT_EQ(icom.rig.sent(), "");
}

TEST(KenwoodWireTest, VoiceAndMemoryLoad) {
  RadioRig rig;
  rig.select(5);
  kenwoodAnswers(rig, 4);
  rig.radio.tuning.mode = 17;
  rig.open();
  KenwoodState& kw = rig.radio.families.kenwood;
  // With voice on and the single-frequency screen active, VR goes between the frequency and the
  // mode command.
  kw.voice = true;
  kw.singleFrequencyScreen = true;
  size_t from = rig.port->written().size();
  TuneRadio(rig.shell(), rig.radio, 14.25);
  EXPECT_EQ(rig.port->written().substr(from), "FA00014250000;VR;MD2;");
  from = rig.port->written().size();
  // A memory load only prepares the command: nothing is written, and the text is kept without its
  // closing semicolon.
  rig.radio.tuning.memoryLoadMode = true;
  TuneRadio(rig.shell(), rig.radio, 14.3);
  EXPECT_EQ(rig.port->written().substr(from), "");
  EXPECT_EQ(kw.preparedFrequency, "FA00014300000");
}

TEST(KenwoodWireTest, ReadBackFromTheIfReply) {
  RadioRig rig;
  rig.select(5);
  kenwoodAnswers(rig, 9, "xx");
  rig.open();
  // Starts from a mode other than the reply's, so that 17 can only come from the read-back. The
  // reply's "014.19500" is widened to "0014.195000" in the tuning state.
  rig.radio.tuning.mode = 23;
  ReadBackTuning(rig.shell(), rig.radio);
  EXPECT_EQ(rig.radio.tuning.frequencyText, "0014.195000");
  EXPECT_EQ(rig.radio.tuning.mode, 17);
}

TEST(KenwoodWireTest, SilentRadioIsAskedEveryFifthOfASecondUntilAKey) {
  RadioRig rig(false);
  rig.select(5);
  // The key is scheduled before the open because nothing answers the ID query, and the open keeps
  // asking until a key is waiting.
  rig.rig.console.key('X', 1.0);
  double start = rig.rig.clock.now();
  rig.open();
  ASSERT_GE(rig.port->writes.size(), 3u);
  EXPECT_EQ(rig.port->writes[0].bytes, "AI0;\r");
  for (size_t i = 1; i < rig.port->writes.size(); ++i) {
    EXPECT_EQ(rig.port->writes[i].bytes, "ID;");
    // The first ID follows AI0 rather than another ID, so the 0.2 s interval is checked only from
    // the second query on.
    if (i > 1) {
      EXPECT_NEAR(testing::gapAfter(*rig.port, i - 1), 0.2, 1e-6);
    }
  }
  EXPECT_EQ(rig.radio.kenwoodModel, 0);
  EXPECT_GE(rig.rig.clock.now() - start, 1.0);
  EXPECT_LT(rig.rig.clock.now() - start, 1.5);
  EXPECT_TRUE(keyWaiting(rig.shell()));  // the key is left for the caller
}

TEST(KenwoodReplyTest, Parsers) {
  struct Row {
    KenwoodQueryKind kind;
    std::string received;
    bool ok;
    std::string frequency;
    int mode;
  };
  const std::string ifReply = "IF00014195000     +00000000002000000 ;";
  // The channel "12" is in characters 5 and 6, then come eleven frequency digits and the mode
  // digit 4, giving 145.50000 and mode 26.
  const std::string mrReply = "MR0 1200145500000400000000;";
  // Good replies are found behind leading noise. A reply that is cut short, or one that answers
  // another query, yields no value.
  const Row rows[] = {
      {KenwoodQueryKind::kIf, ifReply, true, "014.19500", 17},
      {KenwoodQueryKind::kIf, "\xFF\x13noise" + ifReply, true, "014.19500", 17},
      {KenwoodQueryKind::kIf, ifReply.substr(0, 25), false, "", 0},
      {KenwoodQueryKind::kIf, "ID009;", false, "", 0},
      {KenwoodQueryKind::kMr, mrReply, true, "145.50000", 26},
      {KenwoodQueryKind::kMr, "?;" + mrReply, true, "145.50000", 26},
      {KenwoodQueryKind::kId, "xID009;", true, "", 0},
      {KenwoodQueryKind::kId, "ID0", false, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.received);
    auto r = parseKenwoodReply(row.kind, row.received);
    ASSERT_EQ(r.has_value(), row.ok);
    // An ID reply carries neither frequency nor mode, so those checks apply only to IF and MR.
    if (!r || row.kind == KenwoodQueryKind::kId) {
      continue;
    }
    EXPECT_EQ(r->frequencyText, row.frequency);
    EXPECT_EQ(kenwoodModeForDigit(r->modeDigit), row.mode);
  }
  auto id = parseKenwoodReply(KenwoodQueryKind::kId, "ID009;");
  ASSERT_TRUE(id);
  EXPECT_EQ(kenwoodModelOf(*id), 9);
  // Found by fuzzing: an exponent in the model digits overflowed an int.
  auto huge = parseKenwoodReply(KenwoodQueryKind::kId, "ID4E9;");
  ASSERT_TRUE(huge);
  // Read as a number, 4E9 is 4000000000, beyond a 32-bit int; the result is held at 999 instead.
  EXPECT_EQ(kenwoodModelOf(*huge), 999);
  EXPECT_EQ(kenwoodModelName(9), "TS-850");
  EXPECT_EQ(kenwoodModelName(14), "");
}

TEST(Ar3000WireTest, FullLineThenShortLine) {
  struct Row {
    int kind;
    const char* first;
    const char* second;
  };
  // Both kinds begin with the same full line, because nothing is remembered yet. After the short
  // line kind 3 also sends G and an empty line, which kind 6 does not.
  for (Row row : {Row{6, " 5S 0145.50000 T W\r", "0146.0000W\r"},
                  Row{3, " 5S 0145.50000 T W\r", "0146.0000W\rG\r\r"}}) {
    SCOPED_TRACE(row.kind);
    Wire w(row.kind, 23);
    w.rig.radio.families.extras.increment = 0.005;
    w.tune(145.5);
    EXPECT_EQ(w.text(), row.first);
    w.tune(146.0);
    EXPECT_EQ(w.text(), row.second);
    // A new attenuator setting needs the full line again.
    w.rig.radio.families.extras.attenuator = 1;
    // The frequency is unchanged, yet the full line goes out with R in place of T for the
    // attenuator, and no G follows it.
    w.tune(146.0);
    EXPECT_EQ(w.text(), " 5S 0146.00000 R W\r");
  }
  Wire w(3, 27);
  w.tune(0.9);
  EXPECT_EQ(w.text(), " 5S 0000.90000 T A\r");
  // Mode 27 at 0.9 MHz goes out as the letter A, and the tuning state is changed to mode 21 to
  // match.
  EXPECT_EQ(w.rig.radio.tuning.mode, 21);
  w.rig.radio.families.extras.speaker = 1;
  w.rig.radio.tuning.mode = 25;
  SetRadioMode(w.rig.shell(), w.rig.radio, 25);
  // The mode change sends the last frequency again with the new letter C; the speaker switch adds
  // its own E line.
  EXPECT_EQ(w.text(), "0000.90000 T C\rE\r");
}

TEST(NrdWireTest, TuneLinesAndRemote) {
  struct Row {
    int kind;
    const char* text;
  };
  // Kind 8 sends eight frequency digits and two carriage returns per line, kind 7 nine digits and
  // one.
  for (Row row : {Row{8, "D3\r\rF14250000\r\rG1\r\rB0\r\rA0\r\r"},
                  Row{7, "D3\rF014250000\rG1\rB0\rA0\r"}}) {
    SCOPED_TRACE(row.kind);
    Wire w(row.kind, 16);
    w.rig.radio.families.extras.agc = 1;
    w.tune(14.25);
    EXPECT_EQ(w.text(), row.text);
  }
  Wire w(8, 18);
  // Bandwidth is a slot number, not the digit sent: slot 3 holds B2 in the default table.
  w.rig.radio.families.extras.bandwidth = 3;
  w.rig.radio.families.extras.attenuator = 1;
  w.tune(0.6);
  EXPECT_EQ(w.text(), "D2\r\rF00600000\r\rG0\r\rB2\r\rA1\r\r");
  w.rig.radio.tuning.mode = 25;
  SetRadioMode(w.rig.shell(), w.rig.radio, 25);
  // A mode change alone sends the mode line without repeating the frequency or the other settings.
  EXPECT_EQ(w.text(), "D1\r\r");

  // A reference, so the checks below see each change SetRemoteState makes to the state.
  int& state = w.rig.radio.listen.remoteState;
  SetRemoteState(w.rig.shell(), w.rig.radio);
  EXPECT_EQ(w.text(), "H1\r\r");
  w.rig.radio.tuning.autoRead = true;
  SetRemoteState(w.rig.shell(), w.rig.radio);
  EXPECT_EQ(w.text(), "");  // the NRD-535 reading back stays under control
  EXPECT_EQ(state, 1);
  w.rig.radio.tuning.autoRead = false;
  SetRemoteState(w.rig.shell(), w.rig.radio);
  EXPECT_EQ(w.text(), "H0\r\r");
  EXPECT_EQ(state, 0);
}

TEST(DrakeWireTest, PacedCommands) {
  Wire w(9, 22);
  w.rig.radio.families.extras.bandwidth = 2;
  w.tune(145.5);
  EXPECT_EQ(w.text(), "M5\rAS\rF 145.5000\rW1\r");
  const auto& writes = w.rig.port->writes;
  // One write per character: 3 for M5, 3 for AS, 11 for the frequency line and 3 for W1, each
  // count including the carriage return.
  ASSERT_EQ(writes.size(), 20u);
  for (size_t i = 1; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].bytes.size(), 1u);
    EXPECT_NEAR(testing::gapAfter(*w.rig.port, i - 1), 0.015, 1e-6);
  }
  // AGC values index the slots from 6 on, so 2 selects AO; bandwidth 0 selects the default W6.
  w.rig.radio.families.extras.agc = 2;
  w.rig.radio.families.extras.bandwidth = 0;
  w.rig.radio.tuning.mode = 25;
  w.tune(14.25);
  // The frequency keeps seven digits and the point moves: 145.5000, but 14.25000.
  EXPECT_EQ(w.text(), "M4\rAO\rF 14.25000\rW6\r");
  SetRemoteState(w.rig.shell(), w.rig.radio);
  SetRemoteState(w.rig.shell(), w.rig.radio);
  // Two calls produce a single PO, so the second one must see that the radio is already under
  // control.
  EXPECT_EQ(w.text(), "PO\r");
  EXPECT_EQ(w.rig.radio.listen.remoteState, 1);
}

TEST(DrakeWireTest, ReadBackWaitsForRAndReopens) {
  RadioRig rig(false);
  rig.select(9);
  rig.open();
  rig.radio.tuning.autoRead = true;
  int redraws = 0;
  rig.radio.hooks.redrawScanScreen = [&] { ++redraws; };
  // The x must be ignored. The delays add up, with r arriving 3.0 s after x, hence the 3.5 s
  // expected below.
  rig.rig.console.key('x', 0.5);
  rig.rig.console.key('r', 3.0);
  double before = rig.rig.clock.now();
  ReadBackTuning(rig.shell(), rig.radio);
  EXPECT_GE(rig.rig.clock.now() - before, 3.5);
  EXPECT_EQ(rig.port->opens, 1);  // a new port: the old one was closed
  EXPECT_TRUE(radioLinkOpen(rig.radio));
  // Taking the radio back ends automatic reading and redraws the scan screen once.
  EXPECT_FALSE(rig.radio.tuning.autoRead);
  EXPECT_EQ(redraws, 1);
}

TEST(Aor2500WireTest, FrequencyCommandAndModeChange) {
  Wire w(10, 23);
  w.tune(145.5);
  // A port without modem lines gets the text without the handshake.
  EXPECT_EQ(w.rig.sent(), "20 46 52 00 00 55 14 0D 0A");
  w.rig.radio.tuning.mode = 22;
  SetRadioMode(w.rig.shell(), w.rig.radio, 22);
  // The previous frequency command is repeated with 80h as its mode byte, since mode and frequency
  // share one command.
  EXPECT_EQ(w.rig.sent(), "20 46 52 80 00 55 14 0D 0A");
  w.tune(7.05);  // the new mode went out already: one command
  EXPECT_EQ(w.rig.sent(), "20 46 52 80 50 70 00 0D 0A");
  w.tune(7.05);
  EXPECT_EQ(w.rig.sent(), "20 46 52 80 50 70 00 0D 0A");
}

TEST(Aor2500WireTest, HandshakeIsKeptWhereTheLinesExist) {
  RadioRig rig;
  rig.select(10);
  // Set before the open so that the port already has its modem lines when the link first uses it.
  rig.onNewPort = [](FakeSerialPort& p) {
    p.lines.present = true;
    p.lines.cts = true;  // never drops: the radio is not answering
  };
  rig.open();
  rig.sent();
  rig.radio.tuning.mode = 23;
  // Stays 0 if nothing is thrown, which makes the check below fail.
  int code = 0;
  try {
    TuneRadio(rig.shell(), rig.radio, 145.5);
  } catch (const ProgramError& e) {
    code = e.code();
  }
  EXPECT_EQ(code, errc::kDeviceTimeout);
  // Only the leading blank goes out; the command text is held back because CTS never changes.
  EXPECT_EQ(rig.sent(), "20");
}

TEST(OptoScanWireTest, TuneModeAndRelease) {
  RadioRig fresh;
  fresh.select(12);
  fresh.open();
  EXPECT_EQ(fresh.sent(), "FE FE 80 E0 7F 02 FD");
  Wire w(12, 22);
  w.tune(145.5);
  EXPECT_EQ(w.rig.sent(),
            "FE FE 80 E0 01 05 FD FE FE 80 E0 00 00 00 50 45 01 FD");
  // 1296.12345 MHz is 1296123450 Hz, sent lowest pair first as 50 34 12 96 12. The mode hasn't
  // changed, so no mode frame precedes it.
  w.tune(1296.12345);
  EXPECT_EQ(w.rig.sent(), "FE FE 80 E0 00 50 34 12 96 12 FD");
  w.rig.radio.tuning.mode = 23;
  SetRadioMode(w.rig.shell(), w.rig.radio, 23);
  EXPECT_EQ(w.rig.sent(), "FE FE 80 E0 00 50 34 12 96 12 FD");
  // A pause keeps the interface; the way back to the main menu releases it.
  w.rig.radio.listen.remoteState = 1;
  SetRemoteState(w.rig.shell(), w.rig.radio);
  EXPECT_EQ(w.rig.sent(), "");
  releaseRadioForMainMenu(w.rig.shell(), w.rig.radio);
  EXPECT_EQ(w.rig.sent(), "FE FE 80 E0 7F 01 FD");
}

// Every pause between two commands is a gap on the line: measured from the
// moment the first command's last byte has left to the start of the next.
TEST(WireGapTest, PausesAreMeasuredFromTheEndOfTheBytes) {
  struct Case {
    const char* name;
    int kind;
    int mode;
    std::vector<double> gaps;
  };
  const Case cases[] = {
      // D3, F..., G, B, A: 10 + 7.5 ms, 29 ms, then 10 ms each.
      {"NRD-535 tune", 8, 16, {0.0175, 0.029, 0.01, 0.01}},
      {"NRD-525 tune", 7, 16, {0.0175, 0.029, 0.01, 0.01}},
      // Frequency block, 0B, mode block, 0B.
      {"FT-767GX-A tune", 4, 16, {0.1, 0.01, 0.01}},
      // Frequency block, 0.15 s, mode block.
      {"FRG-8800 tune", 2, 16, {0.15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A character takes 10 bits at 1200 baud, about 8.3 ms, but 11 bits at 4800 baud, about 2.3
    // ms. The expected gaps are the same for both, so they can't include transmission time.
    for (const char* portSpec : {"COM1:1200,N,8,1", "COM1:4800,N,8,2"}) {
      SCOPED_TRACE(portSpec);
      Wire w(c.kind, c.mode);
      w.rig.config.radioPortSpec = portSpec;
      // Wire has already opened a port with the default settings; opening again makes the new
      // specification take effect.
      w.rig.open();
      w.tune(14.25);  // the first tune may send the mode twice
      w.rig.port->writes.clear();
      w.tune(7.05);
      const auto& writes = w.rig.port->writes;
      // The writes must number one more than the gaps, or the pairs compared below would not line
      // up.
      ASSERT_EQ(writes.size(), c.gaps.size() + 1);
      for (size_t i = 0; i + 1 < writes.size(); ++i) {
        EXPECT_NEAR(testing::gapAfter(*w.rig.port, i), c.gaps[i], 1e-6)
            << "after " << hexBytes(writes[i].bytes);
      }
    }
  }
}

TEST(FamilyTableTest, OnlyTheSimulatedRadioIsEmpty) {
  for (int k = 0; k < kRadioKinds; ++k) {
    SCOPED_TRACE(k);
    ProtocolFamily f = familyOf(k);
    const FamilyCommands& c = familyCommands(f);
    // The listen step is left out of this check because the simulated family does have one: it
    // makes up readings without sending anything.
    bool any = c.frequencyFirst || c.civRuleMode || c.tuningCommand ||
               c.modeStep || c.setMode;
    EXPECT_EQ(any,
              f != ProtocolFamily::kSimulated && f != ProtocolFamily::kNone);
  }
}

}  // namespace
}  // namespace tb
