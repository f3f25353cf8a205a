// Listen steps by radio kind against a fake port that answers as the radio
// would.
#include "radio/signal_letter.h"

#include <gtest/gtest.h>

#include "radio/detection.h"
#include "radio/radio_test_support.h"
#include "shell/keys.h"

namespace tb {
namespace {

using testing::RadioRig;

using testing::b;

// Each test selects a radio kind with start, scripts the port with answer, runs one listen step
// with read, and checks the returned letter together with the exact bytes sent, as hex text.
class SignalLetterTest : public ::testing::Test {
 protected:
  void start(int kind, int method = 0) {
    r.select(kind);
    // A Kenwood names its model as soon as the link opens.
    r.onNewPort = [](FakeSerialPort& p) {
      p.onWrite = [](FakeSerialPort& port, std::string_view bytes) {
        if (bytes == "ID;") {
          port.deliver("ID009;");
        }
      };
    };
    // The port handler above must be installed before this call, because opening the link is what
    // triggers the model query.
    r.open();
    r.radio.detectionMethod = method;
    r.radio.listen.random.seed(11);
    beginWatch(r.radio.listen);
    // Discards what opening the link wrote, so a later sent() shows only the bytes of the step
    // under test.
    r.sent();
  }
  /// The radio answers each write with the next of `replies` ("" = stays
  /// silent) after 10 ms.
  void answer(std::vector<std::string> replies) {
    // The queue is shared because the handler outlives this call and must remove entries between
    // writes.
    auto queue = std::make_shared<std::vector<std::string>>(std::move(replies));
    // Replaces the handler that answered the Kenwood model query. Each write uses up one entry,
    // even an empty one, and once the queue is empty the radio stays silent.
    r.port->onWrite = [queue](FakeSerialPort& p, std::string_view) {
      if (queue->empty()) {
        return;
      }
      std::string next = queue->front();
      queue->erase(queue->begin());
      p.deliver(next, 0.01);
    };
  }
  std::string read() { return ReadSignalLetter(r.shell(), r.radio); }
  // Accepts a range of letters because activity without a strength has no fixed letter; the
  // activity flag must be set as well.
  bool busy(const std::string& letter) {
    return letter.size() == 1 && letter[0] >= 'D' && letter[0] <= 'O' &&
           r.radio.listen.activity;
  }
  RadioRig r;
};

TEST_F(SignalLetterTest, Ar3000PollsWithYAndTakesTheLastLetter) {
  // The last letter wins, so "%%G" reads as G, while a reply with no letter at all, "12", leaves
  // the reading undecided as an empty string.
  for (auto [reply, letter] :
       {std::pair{"K%\r\n", "%"}, {"%%G\r", "G"}, {"12\r\n", ""}}) {
    SCOPED_TRACE(reply);
    start(3);
    answer({reply});
    EXPECT_EQ(read(), letter);
    EXPECT_EQ(r.sent(), "59 0D");
  }
  // Kind 6 is not polled: the step only reads what the radio sends by itself, so the text is
  // delivered beforehand and nothing may be written.
  start(6);
  r.port->deliver("AAC\r");
  EXPECT_EQ(read(), "C");
  EXPECT_EQ(r.sent(), "");
}

TEST_F(SignalLetterTest, Nrd535AsksSquelchThenMeter) {
  struct Row {
    std::vector<std::string> replies;
    const char* letter;
    const char* sent;
  };
  // Q0 means open squelch and brings the meter query, where M085 gives K, level 11. The second
  // meter reply has the four characters the wait needs but no meter value, so the "!" set at the
  // open squelch stays. Q1 ends the step without a meter query.
  const Row rows[] = {
      {{"Q0\r", "M085\r"}, "K", "51 0D 0D 4D 0D 0D"},
      {{"Q0\r", "X\r\r\r"}, "!", "51 0D 0D 4D 0D 0D"},
      {{"Q1\r"}, "%", "51 0D 0D"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.letter);
    start(8);
    answer(row.replies);
    EXPECT_EQ(read(), row.letter);
    EXPECT_EQ(r.sent(), row.sent);
  }
  // A silent radio is asked again and again, but only for the reply
  // time-out; the reading is then undecided.
  start(8);
  double before = r.rig.clock.now();
  EXPECT_EQ(read(), "");
  EXPECT_LT(r.rig.clock.now() - before, 2.5);
  // Text longer than two queries in hex proves that at least a third one was sent.
  EXPECT_GT(r.sent().size(), std::string("51 0D 0D 51 0D 0D").size());
  // Just resumed: a pause first.
  start(8);
  answer({"Q1\r"});
  r.radio.listen.justResumed = true;
  before = r.rig.clock.now();
  read();
  EXPECT_GE(r.port->writes.front().time - before, 0.3 - 1e-6);
}

TEST_F(SignalLetterTest, KenwoodMeterOnlyOnModelsThatHaveIt) {
  struct Row {
    int model;
    int threshold;
    const char* reply;
    const char* letter;
    int bar;
  };
  // The bar shows the measured level even when the threshold rejects it: SM0006 is level 4, below
  // threshold 6, so the letter is "%" but the bar is 4. Model 4 lies outside 8 to 12 and is never
  // queried.
  const Row rows[] = {
      {9, 6, "SM0015;", "J", 10},
      {9, 6, "SM0006;", "%", 4},
      {12, 0, "SM0002;", "A", 1},
      {4, 6, "SM0015;", "%", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.model);
    start(5);
    // Set after start, since opening the link has already let the radio name its own model.
    r.radio.kenwoodModel = row.model;
    r.radio.listen.sigThreshold = row.threshold;
    // The level passed to the hook is clamped to 0..16, so -1 surviving the step shows that the
    // hook was not called.
    int bar = -1;
    r.radio.listen.hooks.showSignalBar = [&](int level) { bar = level; };
    answer({row.reply});
    EXPECT_EQ(read(), row.letter);
    EXPECT_EQ(bar, row.bar);
    EXPECT_EQ(r.sent(), row.model == 4 ? "" : "53 4D 3B");
  }
}

TEST_F(SignalLetterTest, YaesuStatusAgainstTheThresholdLetter) {
  struct Row {
    int status;
    int threshold;
    const char* letter;
  };
  // The letter is compared with the threshold's letter: status 0x08 gives A, which is below F for
  // threshold 6 and becomes "%". Threshold 0 has no letter, so the same A passes. Threshold 15 is
  // O, and an equal letter still counts.
  for (Row row : {Row{0x40, 15, "O"}, Row{0x40, 6, "O"}, Row{0x08, 6, "%"},
                  Row{0x08, 0, "A"}, Row{0xFF, 6, "%"}}) {
    SCOPED_TRACE(row.status);
    start(32);
    r.radio.listen.sigThreshold = row.threshold;
    answer({b({0x00, 0x00, row.status, 0x00, 0x00})});
    EXPECT_EQ(read(), row.letter);
    EXPECT_EQ(r.sent(), "00 00 00 00 F7");
  }
  // With no reply there is no status value, and the step keeps its starting "%".
  start(34);
  EXPECT_EQ(read(), "%");
}

TEST_F(SignalLetterTest, IcomSquelchQueryOnlyUnderTheRadiosOwnSquelch) {
  // The two replies differ only in the byte before FD: 01 for an open squelch, 00 for a shut one.
  const std::string open = b({0xFE, 0xFE, 0xE0, 0x34, 0x15, 0x01, 0x01, 0xFD});
  const std::string shut = b({0xFE, 0xFE, 0xE0, 0x34, 0x15, 0x01, 0x00, 0xFD});
  start(24);
  answer({open});
  EXPECT_TRUE(busy(read()));
  EXPECT_FALSE(r.radio.listen.confirmed);
  EXPECT_EQ(r.sent(), "FE FE 34 E0 15 01 FD");
  start(24);
  // A frequency echo holding 01 01 is still waiting from the tune.
  r.port->deliver(
      b({0xFE, 0xFE, 0x34, 0xE0, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0xFD}));
  // The query empties the port before it writes, so only this reply, delivered after the write, is
  // judged.
  answer({shut});
  EXPECT_EQ(read(), "%");
  start(25);
  answer({open});
  EXPECT_TRUE(busy(read()));
  // Under another detection method the squelch is not asked for, although an open answer is ready.
  // Kind 13 below is not queried even under method 0.
  start(24, 2);
  answer({open});
  EXPECT_EQ(read(), "%");
  EXPECT_EQ(r.sent(), "");
  start(13);
  EXPECT_EQ(read(), "%");
  EXPECT_EQ(r.sent(), "");
}

TEST_F(SignalLetterTest, OptoScanStatusThenSignal) {
  const std::string statusOpen =
      b({0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x05, 0x30, 0xFD});
  const std::string statusShut =
      b({0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x05, 0x00, 0xFD});
  const std::string signalFull =
      b({0xFE, 0xFE, 0xE0, 0x80, 0x15, 0x02, 0x01, 0x23, 0xFD});
  const std::string signalWeak =
      b({0xFE, 0xFE, 0xE0, 0x80, 0x15, 0x02, 0x00, 0x2D, 0xFD});
  const std::string tone885 =
      b({0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x06, 0x08, 0x85, 0xFD});
  // Squelch bit under the radio's own squelch and under the cable methods;
  // the CTCSS flag brings the tone read.
  for (int method : {0, 1, 2, 4}) {
    SCOPED_TRACE(method);
    start(12, method);
    answer({statusOpen, signalFull, tone885});
    EXPECT_TRUE(busy(read()));
    EXPECT_TRUE(r.radio.listen.opto.ctcss);
    EXPECT_EQ(r.radio.families.opto.lastToneText, "88.5");
    // The frames are status (7F 05), signal (15 02) and tone (7F 06). A shut squelch ends the step
    // after the first.
    EXPECT_EQ(r.sent(),
              "FE FE 80 E0 7F 05 FD FE FE 80 E0 15 02 FD FE FE 80 E0 7F 06 FD");
    start(12, method);
    answer({statusShut});
    EXPECT_EQ(read(), "%");
    EXPECT_EQ(r.sent(), "FE FE 80 E0 7F 05 FD");
  }
  start(12);
  answer({statusOpen, signalWeak, tone885});
  EXPECT_EQ(read(), "P");
  EXPECT_FALSE(r.radio.listen.confirmed);
  // Turbo: nothing is asked while the carrier line is low.
  start(12, 5);
  r.port->lines.present = true;
  EXPECT_EQ(read(), "%");
  EXPECT_EQ(r.sent(), "");
  r.port->lines.dcd = true;
  // The status reports a shut squelch, yet the step goes on to the signal: under turbo the carrier
  // line decides, and the squelch bit does not change the activity.
  answer({statusShut, signalFull});
  EXPECT_EQ(read(), "A");
  EXPECT_EQ(r.sent(), "FE FE 80 E0 7F 05 FD FE FE 80 E0 15 02 FD");
  // Tone search waits once for a tone before the signal is read.
  start(12);
  r.radio.families.opto.toneSearch = true;
  r.radio.families.opto.toneList = " 88.5 100.0 ";
  // Keeps the six header bytes and swaps the status byte 30 for 10, which has the squelch bit but
  // no tone flag. That makes the step pause and ask for the status a second time.
  answer({statusOpen.substr(0, 6) + b({0x10, 0xFD}), statusOpen, signalWeak,
          tone885});
  EXPECT_EQ(read(), "P");
  EXPECT_EQ(r.sent(),
            "FE FE 80 E0 7F 05 FD FE FE 80 E0 7F 05 FD FE FE 80 E0 15 02 FD "
            "FE FE 80 E0 7F 06 FD");
}

TEST_F(SignalLetterTest, ToneSearchWithAutoMute) {
  const std::string statusOpen =
      b({0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x05, 0x30, 0xFD});
  const std::string signal =
      b({0xFE, 0xFE, 0xE0, 0x80, 0x15, 0x02, 0x00, 0x2D, 0xFD});
  struct Row {
    int toneHigh, toneLow;
    const char* letter;
    const char* afterSignal;
  };
  // Tone bytes 08 85 read as 88.5, which is in the list, so the P stands and a 7F 0A frame
  // follows. 09 15 is 91.5, not listed, so the reading falls back to "%" and that frame is not
  // sent.
  const Row rows[] = {
      {0x08, 0x85, "P", "FE FE 80 E0 7F 06 FD FE FE 80 E0 7F 0A FD"},
      {0x09, 0x15, "%", "FE FE 80 E0 7F 06 FD"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.letter);
    start(12);
    r.radio.families.opto.toneSearch = true;
    r.radio.families.opto.autoMute = true;
    r.radio.families.opto.toneList = " 88.5 100.0 ";
    // The mute frame is not answered; then status, signal, tone.
    answer({"", statusOpen, signal,
            b({0xE0, 0x80, 0x7F, 0x06, row.toneHigh, row.toneLow})});
    EXPECT_EQ(read(), row.letter);
    EXPECT_EQ(r.sent(),
              std::string("FE FE 80 E0 7F 0B FD FE FE 80 E0 7F 05 FD FE FE 80 "
                          "E0 15 02 FD ") +
                  row.afterSignal);
  }
}

TEST_F(SignalLetterTest, SimulatedRadioAboutThreeInSevenAndAtMostFifteen) {
  start(31);
  int letters = 0;
  const int kWatches = 7000;
  for (int i = 0; i < kWatches; ++i) {
    // A new watch for every reading keeps the limit of 15 letters from distorting the rate.
    beginWatch(r.radio.listen);
    std::string letter = read();
    if (letter != "%") {
      ASSERT_EQ(letter.size(), 1u);
      // The codes run from 64 to 79, so "@", which lies below A, is a possible letter.
      EXPECT_GE(letter[0], '@');
      EXPECT_LE(letter[0], 'O');
      ++letters;
    }
  }
  // Three of seven draws give a letter. Over 7000 readings the standard deviation is about 0.006,
  // so 0.03 leaves a wide margin.
  EXPECT_NEAR(static_cast<double>(letters) / kWatches, 3.0 / 7.0, 0.03);
  beginWatch(r.radio.listen);
  r.radio.listen.scanDelay = 1.2;  // k = 1: every draw gives a letter
  letters = 0;
  // All 100 readings belong to one watch, so the count must stop at 15.
  for (int i = 0; i < 100; ++i) {
    letters += read() != "%" ? 1 : 0;
  }
  EXPECT_EQ(letters, 15);
  // The same seed gives the same letters.
  auto run = [&] {
    r.radio.listen.random.seed(3);
    std::string all;
    for (int i = 0; i < 50; ++i) {
      beginWatch(r.radio.listen);
      all += read();
    }
    return all;
  };
  EXPECT_EQ(run(), run());
}

TEST_F(SignalLetterTest, KindsWithoutAnyQueryHearNothing) {
  for (int kind : {4, 11, 33}) {
    SCOPED_TRACE(kind);
    start(kind);
    // This is the value ReadSignalLetter sets before it turns to the radio kind.
    EXPECT_EQ(read(), "%");
  }
}

TEST(SignalLetterKeyTest, AKeyEndsTheStepAndIsLeftWaiting) {
  RadioRig r(false);
  r.select(3);
  r.open();
  r.sent();
  // The key is waiting before the step starts, so it must return before the poll is written.
  r.rig.console.type("X");
  EXPECT_EQ(ReadSignalLetter(r.shell(), r.radio), "%");
  EXPECT_TRUE(r.radio.listen.keyAbandoned);
  EXPECT_EQ(r.sent(), "");
  EXPECT_TRUE(keyWaiting(r.shell()));

  // A key that arrives while the radio is silent ends the wait.
  RadioRig silent(false);
  silent.select(24);
  silent.open();
  silent.sent();
  silent.rig.console.pause(0.5);
  silent.rig.console.type("X");
  double before = silent.rig.clock.now();
  EXPECT_EQ(ReadSignalLetter(silent.shell(), silent.radio), "%");
  EXPECT_TRUE(silent.radio.listen.keyAbandoned);
  // The key is scripted half a second ahead, which leaves a tenth of a second for the wait to
  // notice it.
  EXPECT_LT(silent.rig.clock.now() - before, 0.6);
}

TEST_F(SignalLetterTest, RemoteStateByKind) {
  struct Row {
    int kind;
    int state;
    int latch;
    bool autoRead;
    const char* sent;
    int stateAfter;
    int latchAfter;
  };
  // Kinds 2 and 4 send only while the latch is clear, and sending sets it. With autoRead, kind 8
  // is not released but kind 7 is. Kind 9 has a command only for state 0. Where nothing is sent,
  // the state stays as it was.
  const Row rows[] = {
      {8, 0, 0, false, "48 31 0D 0D", 1, 0},
      {8, 1, 0, false, "48 30 0D 0D", 0, 0},
      {8, 1, 0, true, "", 1, 0},
      {7, 1, 0, true, "48 30 0D", 0, 0},
      {2, 0, 0, false, "00 01 00 00 00", 1, 1},
      {2, 1, 0, false, "00 00 00 80 00", 0, 1},
      {2, 0, 1, false, "", 0, 1},
      {4, 0, 0, false, "00 00 00 00 00 00 00 00 00 0B", 1, 1},
      {4, 1, 0, false, "00 00 00 01 00 00 00 00 00 0B", 0, 1},
      {9, 0, 0, false, "50 4F 0D", 1, 0},
      {9, 1, 0, false, "", 1, 0},
      {12, 1, 0, false, "", 1, 0},
      {24, 1, 0, false, "", 1, 0},
  };
  for (const Row& row : rows) {
    // Combines both values in one label: kind 8 with state 1 shows as 81.
    SCOPED_TRACE(row.kind * 10 + row.state);
    start(row.kind);
    r.radio.listen.remoteState = row.state;
    r.radio.listen.remoteLatch = row.latch;
    r.radio.tuning.autoRead = row.autoRead;
    SetRemoteState(r.shell(), r.radio);
    EXPECT_EQ(r.sent(), row.sent);
    EXPECT_EQ(r.radio.listen.remoteState, row.stateAfter);
    EXPECT_EQ(r.radio.listen.remoteLatch, row.latchAfter);
  }
  // Kind 12 ignores the ordinary toggle in the table above and is released only by this call.
  start(12);
  releaseRadioForMainMenu(r.shell(), r.radio);
  EXPECT_EQ(r.sent(), "FE FE 80 E0 7F 01 FD");
  EXPECT_EQ(r.radio.listen.remoteState, 0);
  start(8);
  // Starting from 0 shows that the call forces the state to 1 first; a plain toggle from 0 would
  // send 48 31 instead of the release 48 30.
  r.radio.listen.remoteState = 0;
  releaseRadioForMainMenu(r.shell(), r.radio);
  EXPECT_EQ(r.sent(), "48 30 0D 0D");
}

}  // namespace
}  // namespace tb
