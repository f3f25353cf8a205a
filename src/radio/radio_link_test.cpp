/*
 * Tests opening, sending, waiting for replies and reading back the tuning, on fake serial ports
 * and a fake clock. A RadioRig selects a kind, and open() then runs the real opening code; the
 * onNewPort hook sets up the port as it is made, so it must be assigned before that. The port's
 * onWrite handler plays the radio's part by delivering answers. sent() gives the bytes written
 * since its last call as hex, whereas the port's writes list keeps growing, so its indices count
 * from the opening.
 */
#include "radio/radio_link.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/error_test_support.h"
#include "platform/program_error.h"
#include "radio/radio_test_support.h"
#include "radio/tuning.h"

namespace tb {
namespace {

using testing::RadioRig;

using testing::codeOf;

TEST(RadioLinkTest, OpenStringAndDirectionFollowTheKind) {
  struct Row {
    int kind;
    const char* openString;
    PortDirection direction;
  };
  // The options do not decide the direction: kinds 0, 7, 8 and 34 share ",DS0,rs", yet 0 and 7
  // only send while 8 and 34 also read. The strings are compared exactly, including the case of
  // the option letters.
  const Row rows[] = {
      {9, "COM1:4800,N,8,2,DS0,CS1000", PortDirection::kReadWrite},
      {0, "COM1:4800,N,8,2,DS0,rs", PortDirection::kOutputOnly},
      {8, "COM1:4800,N,8,2,DS0,rs", PortDirection::kReadWrite},
      {2, "COM1:4800,N,8,2,DS0", PortDirection::kOutputOnly},
      {7, "COM1:4800,N,8,2,DS0,rs", PortDirection::kOutputOnly},
      {5, "COM1:4800,N,8,2,cs,ds0", PortDirection::kReadWrite},
      {10, "COM1:4800,N,8,2,DS0,RS,CS", PortDirection::kReadWrite},
      {13, "COM1:4800,N,8,2,DS0", PortDirection::kReadWrite},
      {34, "COM1:4800,N,8,2,DS0,rs", PortDirection::kReadWrite},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    RadioRig r;
    r.select(row.kind);
    // The Kenwood asks the radio for its model as soon as the link is open.
    r.onNewPort = [](FakeSerialPort& p) {
      p.onWrite = [](FakeSerialPort& port, std::string_view bytes) {
        if (bytes == "ID;") {
          port.deliver("ID009;");
        }
      };
    };
    r.open();
    EXPECT_EQ(r.radio.link.openString, row.openString);
    ASSERT_NE(r.port, nullptr);
    EXPECT_EQ(r.port->direction, row.direction);
    EXPECT_EQ(r.port->device, "/dev/fake1");
    EXPECT_EQ(r.port->settings, (SerialSettings{4800, 'N', 8, 2}));
    EXPECT_TRUE(radioLinkOpen(r.radio));
  }
}

TEST(RadioLinkTest, OpenRepairsThePortStringAndUsesTheMappedDevice) {
  RadioRig r;
  r.select(13);
  r.config.radioPortSpec = "COM2:1200,N,8,1";
  r.open();
  EXPECT_EQ(r.port->device, "/dev/fake2");
  EXPECT_EQ(r.shell().functionKeys[1], 159);
  // A string that names no COM port is replaced as a whole by the default, and the link opens on
  // COM1.
  r.config.radioPortSpec = "LPT1:";
  r.open();
  EXPECT_EQ(r.config.radioPortSpec, "COM1:4800,N,8,2");
  EXPECT_EQ(r.port->device, "/dev/fake1");
  // The form is right but the baud rate is not accepted, so the string survives the repair and
  // fails to parse. The previous link was closed before that, which leaves none open.
  r.config.radioPortSpec = "COM1:1234,N,8,1";
  EXPECT_EQ(codeOf([&] { r.open(); }), kBadPortString);
  EXPECT_FALSE(radioLinkOpen(r.radio));
}

TEST(RadioLinkTest, DemoAndPlaceholderOpenNothing) {
  for (int kind : {31, 33, -1}) {
    RadioRig r;
    r.select(kind);
    r.open();
    EXPECT_EQ(r.port, nullptr);
    EXPECT_FALSE(radioLinkOpen(r.radio));
    // Without a link a send does nothing, and a wait returns an empty reply instead of running
    // into the time-out.
    SendBytes(r.shell(), r.radio, "x");
    EXPECT_EQ(WaitReply(r.shell(), r.radio, 1), "");
  }
}

TEST(RadioLinkTest, StartSequences) {
  struct Row {
    int kind;
    const char* bytes;
  };
  // An empty string marks a kind that sends nothing on opening. Kind 3 is one of these, yet its
  // opening still shows in the count of opens and the time taken, checked below.
  const Row rows[] = {
      {12, "FE FE 80 E0 7F 02 FD"}, {24, "FE FE 34 E0 0E C0 FD"},
      {25, "FE FE 2A E0 0E C0 FD"}, {23, ""},
      {32, "00 00 00 00 05"},       {34, "00 00 00 00 05"},
      {10, "0D 0D 0D 0D"},          {3, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    RadioRig r;
    r.select(row.kind);
    double start = r.rig.clock.now();
    r.open();
    EXPECT_EQ(r.sent(), row.bytes);
    if (row.kind == 10) {
      ASSERT_EQ(r.port->writes.size(), 4u);
      // Four writes have three gaps between them, hence the limit of 3.
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(testing::gapAfter(*r.port, i), 1.0 / 15, 1e-6);
      }
      // Four CRs on the line, a pause after each, and one more.
      EXPECT_NEAR(r.rig.clock.now() - start,
                  5.0 / 15 + 4 * testing::byteTime(*r.port), 1e-6);
    }
    if (row.kind == 3) {
      EXPECT_EQ(r.port->opens, 3);
      EXPECT_NEAR(r.rig.clock.now() - start, 0.75, 1e-6);
    }
  }
}

TEST(RadioLinkTest, SendLineEndsWithCrAndCrLfWithTheLfOption) {
  RadioRig r;
  r.select(13);
  r.open();
  SendLine(r.shell(), r.radio, "FA");
  EXPECT_EQ(r.sent(), "46 41 0D");
  // The line end comes from the port string, so the link has to be opened again before the LF
  // option takes effect.
  r.config.radioPortSpec = "COM1:1200,N,8,1,LF";
  r.open();
  SendLine(r.shell(), r.radio, "FA");
  EXPECT_EQ(r.sent(), "46 41 0D 0A");
}

TEST(RadioLinkTest, DrakeSendIsPacedAndEndsOnKey) {
  RadioRig r;
  r.select(9);
  r.open();
  SendPacedDrake(r.shell(), r.radio, "F1");
  // Two characters and the CR make three writes, because each character is written on its own.
  ASSERT_EQ(r.port->writes.size(), 3u);
  EXPECT_EQ(r.sent(), "46 31 0D");
  EXPECT_NEAR(testing::gapAfter(*r.port, 0), 0.015, 1e-6);
  r.radio.drakeCharDelay = 0.2;
  SendPacedDrake(r.shell(), r.radio, "A");
  // The first send made writes 0 to 2, so "A" is write 3 and the gap after it shows the new delay.
  EXPECT_NEAR(testing::gapAfter(*r.port, 3), 0.2, 1e-6);
  r.sent();

  // No radio: CTS stays low, and a key ends the send at once.
  RadioRig quiet(false);
  quiet.onNewPort = [](FakeSerialPort& p) {
    p.lines = ModemLines{false, true, false, false, false, true};
  };
  quiet.select(9);
  quiet.rig.console.type("x");
  quiet.config.radioPortSpec = "COM1:4800,N,8,2";
  quiet.open();
  double start = quiet.rig.clock.now();
  SendPacedDrake(quiet.shell(), quiet.radio, "F14.2");
  EXPECT_EQ(quiet.sent(), "");
  // Far below the 2 s limit for CTS, so it was the key and not the time-out that ended the send.
  EXPECT_LT(quiet.rig.clock.now() - start, 0.05);
}

TEST(RadioLinkTest, DrakeSendWithoutRadioOrKeyIsADeviceTimeOut) {
  RadioRig r;
  r.onNewPort = [](FakeSerialPort& p) {
    p.lines = ModemLines{false, true, false, false, false, true};
  };
  r.select(9);
  r.open();
  // With no key typed, the wait for CTS runs its full 2 s and throws. It comes before the first
  // write, so not even the "F" goes out.
  EXPECT_EQ(codeOf([&] { SendPacedDrake(r.shell(), r.radio, "F"); }),
            errc::kDeviceTimeout);
  EXPECT_EQ(r.sent(), "");
}

TEST(RadioLinkTest, AorHandshake) {
  RadioRig r;
  double ctsDrops = 0;
  r.onNewPort = [&](FakeSerialPort& p) {
    p.linesAt = [&](double now) {
      ModemLines m;
      m.dsr = true;
      // CTS is on until the blank has been written, then drops 0.05 s later as the radio's
      // acknowledgement. A ctsDrops of 0 means that no blank has been seen yet.
      m.cts = ctsDrops == 0 || now < ctsDrops;
      return m;
    };
    p.onWrite = [&](FakeSerialPort& port, std::string_view bytes) {
      if (bytes == " ") {
        ctsDrops = r.rig.clock.now() + 0.05;
      }
    };
  };
  r.select(10);
  r.open();
  r.sent();
  SendHandshakedAor(r.shell(), r.radio, "ME");
  EXPECT_EQ(r.sent(), "20 4D 45 0D 0A");
  // The last five writes are the blank, M, E, CR and LF, so n - 5 is the blank, n - 4 the M and n
  // - 2 the CR.
  size_t n = r.port->writes.size();
  EXPECT_NEAR(testing::gapAfter(*r.port, n - 2), 1.0 / 30, 1e-6);
  // The M may not leave before CTS has dropped, at least 0.05 s after the blank.
  EXPECT_GE(r.port->writes[n - 4].time - r.port->writes[n - 5].time,
            0.05 - 1e-6);
}

TEST(RadioLinkTest, WaitReplyCountsTimesOutAndYieldsToKeys) {
  RadioRig r;
  r.select(24);
  r.open();
  r.port->deliver("abc", 0.1);
  r.port->deliver("defgh", 0.2);
  ReplyStatus status;
  // Three characters after 0.1 s are too few for the 7 asked for; at 0.2 s there are eight. The
  // reply takes everything waiting, not just seven characters.
  EXPECT_EQ(WaitReply(r.shell(), r.radio, 7, kReplyTimeout, &status),
            "abcdefgh");
  EXPECT_EQ(status, ReplyStatus::kComplete);
  EXPECT_EQ(r.radio.link.reply, "abcdefgh");

  double start = r.rig.clock.now();
  r.port->deliver("xy");
  // Two characters do not meet the count, so the wait lasts the full time-out and still returns
  // them.
  EXPECT_EQ(WaitReply(r.shell(), r.radio, 7, kReplyTimeout, &status), "xy");
  EXPECT_EQ(status, ReplyStatus::kTimedOut);
  EXPECT_NEAR(r.rig.clock.now() - start, kReplyTimeout, 0.03);
}

TEST(RadioLinkTest, WaitReplyYieldsToKeysUnlessAutoRead) {
  RadioRig r(false);
  r.rig.console.pause(0.5);
  r.rig.console.type("q");
  r.select(24);
  r.open();
  double start = r.rig.clock.now();
  r.port->deliver("late", 5);
  ReplyStatus status;
  // The key comes after 0.5 s, long before the answer at 5 s and the limit of 10 s, so the wait
  // ends with nothing read.
  EXPECT_EQ(WaitReply(r.shell(), r.radio, 4, 10, &status), "");
  EXPECT_EQ(status, ReplyStatus::kKeyWaiting);
  EXPECT_NEAR(r.rig.clock.now() - start, 0.5, 0.03);
  // With auto-read on, keys do not end the wait.
  r.radio.tuning.autoRead = true;
  EXPECT_EQ(WaitReply(r.shell(), r.radio, 4, 10, &status), "late");
  EXPECT_EQ(status, ReplyStatus::kComplete);
}

TEST(RadioLinkTest, DeviceFailuresCarryTheirCodes) {
  RadioRig r;
  r.onNewPort = [](FakeSerialPort& p) { p.openErrno = ENOENT; };
  r.select(24);
  EXPECT_EQ(codeOf([&] { r.open(); }), errc::kDeviceUnavailable);
  r.onNewPort = [](FakeSerialPort& p) { p.openErrno = EACCES; };
  EXPECT_EQ(codeOf([&] { r.open(); }), errc::kDeviceUnavailable);

  // Without the hook the next port opens normally, and the failures below are set on the open port
  // instead.
  r.onNewPort = nullptr;
  r.open();
  r.port->writeErrno = EIO;
  EXPECT_EQ(codeOf([&] { SendBytes(r.shell(), r.radio, "x"); }),
            errc::kDeviceIo);
  r.port->writeErrno = 0;
  // A port that accepts no bytes lets the write run out of time, which is reported as a time-out
  // and not as an I/O error.
  r.port->acceptLimit = 0;
  EXPECT_EQ(codeOf([&] { SendBytes(r.shell(), r.radio, "x"); }),
            errc::kDeviceTimeout);
}

TEST(RadioLinkTest, VanishedDeviceIsOpenedAgainOnTheNextSend) {
  RadioRig r;
  r.select(24);
  r.open();
  r.sent();
  // ENODEV is the failure that makes the sender close the link, so the next send begins by opening
  // it again.
  r.port->writeErrno = ENODEV;
  EXPECT_EQ(codeOf([&] { SendBytes(r.shell(), r.radio, "a"); }),
            errc::kDeviceUnavailable);
  // Still gone: the reopen fails with the same code.
  r.port->openErrno = ENOENT;
  EXPECT_EQ(codeOf([&] { SendBytes(r.shell(), r.radio, "b"); }),
            errc::kDeviceUnavailable);
  // Back again: the retry goes through.
  r.port->openErrno = 0;
  r.port->writeErrno = 0;
  SendBytes(r.shell(), r.radio, "c");
  // Only the last byte arrived. The start sequence is not sent again when a send reopens the link.
  EXPECT_EQ(r.sent(), "63");
  // The first opening and the successful retry count; the attempt that failed with ENOENT does
  // not.
  EXPECT_EQ(r.port->opens, 2);
}

/// Answers like an Icom radio on the bus: echo, then the answer.
void answerLikeIcom(FakeSerialPort& p, std::string_view frame,
                    std::string_view freqBytes, char modeByte) {
  p.deliver(frame, 0.01);
  // The shortest command, FE FE, two addresses, the command byte and FD, is six bytes long.
  // Anything shorter has no complete command to answer.
  if (frame.size() < 6) {
    return;
  }
  std::string head = "\xFE\xFE\xE0";
  // The answer swaps the addresses: E0 becomes the receiver and the radio's own address, third in
  // the query, the sender.
  head.push_back(frame[2]);
  if (frame[4] == 0x03) {
    p.deliver(head + "\x03" + std::string(freqBytes) + "\xFD", 0.05);
  } else if (frame[4] == 0x04) {
    p.deliver(head + "\x04" + modeByte + "\x02\xFD", 0.05);
  }
}

TEST(RadioLinkTest, ReadBackTakesFrequencyAndModeFromTheRadio) {
  RadioRig r;
  r.onNewPort = [](FakeSerialPort& p) {
    p.onWrite = [](FakeSerialPort& port, std::string_view bytes) {
      // The frequency is sent as pairs of decimal digits, lowest pair first: 00 50 52 46 01 read
      // backwards is 0146525000, which gives 0146.525000 MHz.
      answerLikeIcom(port, bytes, std::string("\x00\x50\x52\x46\x01", 5),
                     '\x05');
    };
  };
  r.select(24);
  r.open();
  r.radio.tuning.mode = 16;
  ReadBackTuning(r.shell(), r.radio);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0146.525000");
  EXPECT_DOUBLE_EQ(r.radio.tuning.frequency, 146.525);
  // The mode was preset to 16, so 22 can only come from the mode byte 05 in the answer.
  EXPECT_EQ(r.radio.tuning.mode, 22);
  EXPECT_EQ(r.rig.text(6, 27, 25), "Frequency. 0146.52500 MHZ");
  // The start frame comes first because the record was not emptied after opening; then the
  // frequency is asked for with 03 and the mode with 04.
  EXPECT_EQ(r.sent(),
            "FE FE 34 E0 0E C0 FD FE FE 34 E0 03 FD "
            "FE FE 34 E0 04 FD");
}

TEST(RadioLinkTest, ReadBackOfASilentRadioKeepsWhatItHad) {
  RadioRig r;
  r.select(24);
  r.open();
  r.radio.tuning.mode = 23;
  r.radio.tuning.lastIcomMode = 23;
  // Gives the radio state a known frequency, which must still be there after the silent read-back.
  TuneRadio(r.shell(), r.radio, 145.5);
  double start = r.rig.clock.now();
  ReadBackTuning(r.shell(), r.radio);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0145.500000");
  EXPECT_EQ(r.radio.tuning.mode, 23);
  // 0.3 + 0.4 s of pauses and one reply time-out; the mode is not asked for.
  EXPECT_NEAR(r.rig.clock.now() - start, 0.7 + kReplyTimeout, 0.05);

  // A device that fails during read-back is skipped, not reported.
  r.port->writeErrno = EIO;
  ReadBackTuning(r.shell(), r.radio);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0145.500000");
}

TEST(RadioLinkTest, ReadBackOfAnEmptyChannel) {
  RadioRig r;
  r.onNewPort = [](FakeSerialPort& p) {
    p.onWrite = [](FakeSerialPort& port, std::string_view bytes) {
      port.deliver(bytes);
      // FF in place of the five frequency bytes is how the radio reports an empty channel.
      port.deliver("\xFE\xFE\xE0\x34\x03\xFF\xFD", 0.02);
    };
  };
  r.select(24);
  r.open();
  ReadBackTuning(r.shell(), r.radio);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0000.000000");
  // The frequency reads as zero and no 04 query follows, since an empty channel has no mode to ask
  // for.
  EXPECT_EQ(r.sent(), "FE FE 34 E0 0E C0 FD FE FE 34 E0 03 FD");
}

}  // namespace
}  // namespace tb
