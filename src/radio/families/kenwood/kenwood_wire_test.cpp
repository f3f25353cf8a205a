// The bytes this family puts on the wire for a tune, a mode change and the
// remote hand-over, through the real link into a fake port.
#include <gtest/gtest.h>

#include "platform/program_error.h"
#include "radio/families/kenwood/kenwood.h"
#include "radio/families/optoscan/optoscan.h"
#include "radio/family_commands.h"
#include "radio/family_wire_rig.h"
#include "radio/signal_letter.h"
#include "radio/tuning.h"
#include "shell/keys.h"

namespace tb {
namespace {

using testing::RadioRig;
using testing::Wire;

/// A Kenwood that answers ID with `model`; IF with a fixed reply.
void kenwoodAnswers(RadioRig& rig, int model, std::string noise = "") {
  // Every port the rig makes gets this responder. It has to be installed before open(), because
  // the ID exchange takes place while the link is opened.
  rig.onNewPort = [model, noise](FakeSerialPort& p) {
    p.onWrite = [model, noise](FakeSerialPort& port, std::string_view b) {
      char id[16];
      // Three digits with leading zeros, so model 9 answers "ID009;".
      std::snprintf(id, sizeof id, "ID%03d;", model);
      if (b == "ID;") {
        // The noise goes out ahead of the reply in the same delivery, so the parser has to find
        // the reply behind it.
        port.deliver(noise + id);
      } else if (b == "IF;") {
        // The eleven digits after "IF" are hertz: 00014195000 is 14.195 MHz.
        port.deliver(noise + "IF00014195000     +00000000002000000 ;");
      }
    };
  };
}

// The last row shows that the reply ends the query, not the number in it: model 0 is asked just
// once, and its display name stays without a model part.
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

// Frequencies go out in hertz, padded to eleven digits, so 14.25 MHz becomes 00014250000. The VFO
// picks the prefix, FA for 0 and FB for 1, and the mode line follows the frequency.
TEST(KenwoodWireTest, TuneSelectAndSplit) {
  struct Row {
    int model;
    int vfo;
    double mhz;
    int mode;
    const char* text;
  };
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
    // Marks the end of what open() wrote, so that the comparison sees the tuning bytes alone.
    size_t from = rig.port->written().size();
    TuneRadio(rig.shell(), rig.radio, row.mhz);
    EXPECT_EQ(rig.port->written().substr(from), row.text);
  }
  // Model 9 selects its VFO with FR and model 4 with FN; SP1 turns split on for both, whichever
  // VFO was selected before.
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
  // A rig set up with 24 instead of the Kenwood's 5 sends nothing for the same calls.
  Wire icom(24);
  SelectVfoA(icom.rig.shell(), icom.rig.radio);
  SplitOn(icom.rig.shell(), icom.rig.radio);
  EXPECT_EQ(icom.rig.sent(), "");
}

// With voice on, "VR;" goes between the frequency and the mode. In memory load mode the tune
// writes nothing and leaves the frequency command in preparedFrequency, without its closing
// semicolon.
TEST(KenwoodWireTest, VoiceAndMemoryLoad) {
  RadioRig rig;
  rig.select(5);
  kenwoodAnswers(rig, 4);
  rig.radio.tuning.mode = 17;
  rig.open();
  KenwoodState& kw = rig.radio.families.kenwood;
  kw.voice = true;
  kw.singleFrequencyScreen = true;
  size_t from = rig.port->written().size();
  TuneRadio(rig.shell(), rig.radio, 14.25);
  EXPECT_EQ(rig.port->written().substr(from), "FA00014250000;VR;MD2;");
  from = rig.port->written().size();
  rig.radio.tuning.memoryLoadMode = true;
  TuneRadio(rig.shell(), rig.radio, 14.3);
  EXPECT_EQ(rig.port->written().substr(from), "");
  EXPECT_EQ(kw.preparedFrequency, "FA00014300000");
}

// The reply arrives behind the noise "xx". The mode starts at 23 so that the 17 found afterwards
// can only have come from the reply's mode digit.
TEST(KenwoodWireTest, ReadBackFromTheIfReply) {
  RadioRig rig;
  rig.select(5);
  kenwoodAnswers(rig, 9, "xx");
  rig.open();
  rig.radio.tuning.mode = 23;
  ReadBackTuning(rig.shell(), rig.radio);
  EXPECT_EQ(rig.radio.tuning.frequencyText, "0014.195000");
  EXPECT_EQ(rig.radio.tuning.mode, 17);
}

TEST(KenwoodWireTest, SilentRadioIsAskedEveryFifthOfASecondUntilAKey) {
  RadioRig rig(false);
  rig.select(5);
  // The key that ends the querying arrives one second in, which is why the open must last at least
  // 1.0 and less than 1.5 seconds.
  rig.rig.console.key('X', 1.0);
  double start = rig.rig.clock.now();
  rig.open();
  // Three writes are the least that hold the opening line and two queries, and so one gap to
  // measure.
  ASSERT_GE(rig.port->writes.size(), 3u);
  EXPECT_EQ(rig.port->writes[0].bytes, "AI0;\r");
  for (size_t i = 1; i < rig.port->writes.size(); ++i) {
    EXPECT_EQ(rig.port->writes[i].bytes, "ID;");
    // The gap between the opening line and the first query is not held to 0.2 seconds, so checking
    // starts with the second query.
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
  // Behind "MR0 " come channel 12, the frequency 00145500000 and the mode digit 4, which reads
  // back as mode 26.
  const std::string mrReply = "MR0 1200145500000400000000;";
  // Noise or a "?;" before a reply is skipped, while a reply cut short or one of another kind
  // gives no result.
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
    // A failed parse has nothing to look into, and an ID reply carries neither frequency nor mode.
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
  // 4E9 reads as 4000000000, too large for an int, and has to come out as 999, the largest
  // three-digit model.
  EXPECT_EQ(kenwoodModelOf(*huge), 999);
  EXPECT_EQ(kenwoodModelName(9), "TS-850");
  EXPECT_EQ(kenwoodModelName(14), "");
}

}  // namespace
}  // namespace tb
