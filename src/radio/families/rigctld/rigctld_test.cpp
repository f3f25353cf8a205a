// The network radio on a fake socket: the lines it sends for tuning, mode
// and listening, the answers it reads, and what it does with refusals, a
// silent server and garbage.
#include "radio/families/rigctld/rigctld.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>

#include "platform/program_error.h"
#include "radio/radio_test_support.h"
#include "radio/signal_letter.h"
#include "radio/tuning.h"

namespace tb {
namespace {

// Covers the exact digit counting in both directions, where a floating-point detour could be off
// by one Hz.
TEST(RigctldProtocolTest, FrequencyTextsAndHz) {
  EXPECT_EQ(hzOfFrequencyText("0145.500000"), 145500000u);
  EXPECT_EQ(hzOfFrequencyText("0000.153000"), 153000u);
  EXPECT_EQ(hzOfFrequencyText("1999.999999"), 1999999999u);
  // Spaces on both sides are ignored and the four missing decimals are filled with zeros.
  EXPECT_EQ(hzOfFrequencyText(" 146.52 "), 146520000u);
  EXPECT_FALSE(hzOfFrequencyText("").has_value());
  EXPECT_FALSE(hzOfFrequencyText("14x.5").has_value());
  // A seventh decimal makes the whole text invalid; it is not cut off.
  EXPECT_FALSE(hzOfFrequencyText("145.5000001").has_value());
  EXPECT_EQ(frequencyTextOfHz(145500000), "0145.50000");
  // The last 9 Hz are cut, not rounded up, and the MHz part is padded to four digits.
  EXPECT_EQ(frequencyTextOfHz(7050009), "0007.05000");
  EXPECT_EQ(rigctldTuneLine(145500000), "F 145500000\n");
}

TEST(RigctldProtocolTest, ModeNamesBothWays) {
  // Several codes share one name (17 and 18 both send USB), and 0 lies outside 16..33, so it falls
  // back to FM.
  const std::map<int, std::string> sent = {
      {16, "M LSB 0\n"},  {17, "M USB 0\n"},  {18, "M USB 0\n"},
      {20, "M AM 0\n"},   {22, "M FM 0\n"},   {23, "M WFM 0\n"},
      {24, "M RTTY 0\n"}, {25, "M CW 0\n"},   {26, "M FM 0\n"},
      {27, "M AM 0\n"},   {28, "M RTTY 0\n"}, {33, "M CW 0\n"},
      {0, "M FM 0\n"}};
  for (const auto& [code, line] : sent) {
    EXPECT_EQ(rigctldModeLine(code), line) << code;
  }
  EXPECT_EQ(modeCodeOfRigctldName("WFM"), 23);
  EXPECT_EQ(modeCodeOfRigctldName("CWR"), 25);
  EXPECT_EQ(modeCodeOfRigctldName("PKTUSB"), 17);
  // Names are matched with their case, so the lower-case form is unknown.
  EXPECT_FALSE(modeCodeOfRigctldName("fm").has_value());
}

TEST(RigctldProtocolTest, AnswerLinesAndNumbers) {
  RigctldLines lines;
  // One read holds a line ended by CR LF, a line ended by LF alone and the start of a third, which
  // must not be counted yet.
  lines.feed("RPRT 0\r\nFM\n150");
  ASSERT_EQ(lines.count(), 2u);
  EXPECT_EQ(lines.lines()[0], "RPRT 0");
  EXPECT_EQ(lines.lines()[1], "FM");
  // The rest of the number arrives later and is joined to the "150" kept from before.
  lines.feed("00\n");
  EXPECT_EQ(lines.lines()[2], "15000");
  // Five bytes over the limit and no line end: the flag must be raised without waiting for an LF.
  lines.feed(std::string(kLongestRigctldLine + 5, 'x'));
  EXPECT_TRUE(lines.overlong());
  lines.clear();
  EXPECT_EQ(lines.count(), 0u);
  EXPECT_FALSE(lines.overlong());

  EXPECT_EQ(rprtCode("RPRT 0"), 0);
  EXPECT_EQ(rprtCode("RPRT -11"), -11);
  // A positive code is read as well; some servers modelled below refuse a command with RPRT 1.
  EXPECT_EQ(rprtCode("RPRT 1"), 1);
  EXPECT_FALSE(rprtCode("RPRT").has_value());
  EXPECT_FALSE(rprtCode("RPRT x").has_value());
  EXPECT_FALSE(rprtCode("145500000").has_value());
  EXPECT_EQ(rprtMeaning(-11), "not available");

  EXPECT_EQ(rigctldNumber("-34"), -34.0);
  EXPECT_EQ(rigctldNumber("0.000000"), 0.0);
  EXPECT_EQ(rigctldNumber("-73.5"), -73.5);
  EXPECT_FALSE(rigctldNumber("").has_value());
  EXPECT_FALSE(rigctldNumber("-").has_value());
  EXPECT_FALSE(rigctldNumber("1.2.3").has_value());
  // strtod alone would take this text as a number, so the character check has to stop it.
  EXPECT_FALSE(rigctldNumber("nan").has_value());
}

// Pins the corner values of both scales, so a change to the rounding or to the clamping shows up
// here.
TEST(RigctldProtocolTest, StrengthOnTheProgramsScale) {
  EXPECT_EQ(levelOfStrengthDb(-54), 0);  // S0
  EXPECT_EQ(levelOfStrengthDb(-60), 0);
  EXPECT_EQ(levelOfStrengthDb(-24), 5);  // S5
  EXPECT_EQ(levelOfStrengthDb(0), 9);    // S9
  EXPECT_EQ(levelOfStrengthDb(10), 10);  // S9+10
  EXPECT_EQ(levelOfStrengthDb(60), 15);  // S9+60
  EXPECT_EQ(levelOfStrengthDb(500), 16);
  EXPECT_EQ(levelOfDbfs(-150), 0);
  // 20 / 6 is 3.33, rounded down to 3.
  EXPECT_EQ(levelOfDbfs(-100), 3);
  EXPECT_EQ(levelOfDbfs(-30), 15);
  // Numbers no int holds are held to the scale, never converted as they are.
  EXPECT_EQ(levelOfStrengthDb(2.28889e11), 16);
  EXPECT_EQ(levelOfStrengthDb(-1e300), 0);
  EXPECT_EQ(levelOfDbfs(1e300), 16);
  EXPECT_EQ(levelOfDbfs(-1e300), 0);
  EXPECT_EQ(levelOfDbfs(0), 16);
}

/// A server on the fake socket: answers each line from the table (a line
/// not in it gets `otherwise`), after a millisecond.
struct FakeServer {
  std::map<std::string, std::string> answers;
  std::string otherwise = "RPRT -4\n";
  bool silent = false;
  std::vector<std::string> received;

  // The hook keeps a pointer to this object, so the server has to stay in place for as long as the
  // port may write.
  void attach(FakeSerialPort& port) {
    port.onWrite = [this](FakeSerialPort& p, std::string_view bytes) {
      pending += bytes;
      size_t end;
      // A write may hold part of a line or several lines; whatever follows the last LF stays in
      // pending for the next write.
      while ((end = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        // Recorded before the silent check, so a test can still see what an unresponsive server
        // was sent.
        received.push_back(line);
        if (silent) {
          continue;
        }
        auto it = answers.find(line);
        p.deliver(it != answers.end() ? it->second : otherwise, 0.001);
      }
    };
  }
  /// Lines received since the last call, joined with "|".
  std::string fresh() {
    std::string out;
    // seen moves along with the reading, so a call whose result is ignored serves to discard the
    // lines up to that point.
    for (; seen < received.size(); ++seen) {
      out += (out.empty() ? "" : "|") + received[seen];
    }
    return out;
  }
  std::string pending;
  size_t seen = 0;
};

/// Hamlib's dialect: \get_dcd answered.
std::map<std::string, std::string> hamlibAnswers(bool busy) {
  return {{"F 145500000", "RPRT 0\n"},
          {"F 146000000", "RPRT 0\n"},
          {"M FM 0", "RPRT 0\n"},
          {"M WFM 0", "RPRT 0\n"},
          {"f", "145500000\n"},
          {"m", "WFM\n230000\n"},
          {"\\get_dcd", busy ? "1\n" : "0\n"},
          {"l STRENGTH", busy ? "10\n" : "-54\n"},
          {"l SQL", "0.000000\n"}};
}

struct NetRig {
  explicit NetRig(std::map<std::string, std::string> answers) {
    server.answers = std::move(answers);
    // Set before the link is opened, so that the server is attached to the port in time to answer
    // the probe.
    rig.onNewPort = [this](FakeSerialPort& p) { server.attach(p); };
    rig.select(kind::kNetwork);
    // Code 26 goes out as FM, which is why the first tune in the tests below sends "M FM 0".
    rig.radio.tuning.mode = 26;
    rig.radio.catalogue.detectionMethod[kind::kNetwork] = 0;
  }
  Shell& sh() { return rig.shell(); }
  RadioState& radio() { return rig.radio; }
  testing::RadioRig rig;
  FakeServer server;
};

// Opens the link against four kinds of server and checks which listening method the probe settles
// on.
TEST(RigctldFamilyTest, ConnectsToTheStoredAddressAndFindsHowToListen) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> answers;
    NetListening expected;
  };
  // \get_dcd wins when it gives 0 or 1. Otherwise the sign of l SQL decides: 0.000000 leads to the
  // threshold method, -80.0 to the comparison with the squelch level. The last server has an empty
  // table, so it refuses every line and is left with no method.
  std::vector<Case> cases = {
      {"hamlib with dcd", hamlibAnswers(false), NetListening::kDcd},
      {"hamlib without dcd",
       {{"\\get_dcd", "RPRT -11\n"},
        {"l STRENGTH", "-20\n"},
        {"l SQL", "0.000000\n"}},
       NetListening::kStrength},
      {"sdr program",
       {{"\\get_dcd", "RPRT 1\n"},
        {"l STRENGTH", "-97.5\n"},
        {"l SQL", "-80.0\n"}},
       NetListening::kSquelchLevel},
      {"frequency only", {}, NetListening::kNone},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    NetRig n(c.answers);
    n.rig.config.serialSettings[kind::kNetwork] = "127.0.0.1:7356";
    n.rig.open();
    ASSERT_NE(n.rig.port, nullptr);
    EXPECT_EQ(n.rig.port->device, "127.0.0.1:7356");
    EXPECT_EQ(n.radio().families.rigctld.listening, c.expected);
    // The first 19 characters are exactly these two queries, which the probe sends to every
    // server; l SQL follows only for some of them.
    EXPECT_EQ(n.server.fresh().substr(0, 19), "l STRENGTH|\\get_dcd");
  }
}

TEST(RigctldFamilyTest, CommandLineTcpDeviceWinsOverTheStoredAddress) {
  NetRig n(hamlibAnswers(false));
  // The device given for COM1 carries the tcp: prefix, which is gone from the device the port is
  // opened with.
  n.rig.radio.link.comPorts.com1 = "tcp:localhost:4575";
  n.rig.config.radioPortSpec = "COM1:4800,N,8,2";
  n.rig.open();
  EXPECT_EQ(n.rig.port->device, "localhost:4575");
  // A serial port on COM1 leaves the stored address in force.
  n.rig.radio.link.comPorts.com1 = "/dev/ttyUSB0";
  n.rig.open();
  EXPECT_EQ(n.rig.port->device, "localhost:4532");
}

// Follows modeSent through a series of tunes: empty after the connect, FM after the first tune,
// WFM after the last mode change.
TEST(RigctldFamilyTest, TunesAndSendsTheModeOnlyWhenItChanges) {
  NetRig n(hamlibAnswers(false));
  n.rig.open();
  // Discards the lines of the connect probe, so the next check sees the tune alone.
  n.server.fresh();
  TuneRadio(n.sh(), n.radio(), 145.5);
  EXPECT_EQ(n.server.fresh(), "F 145500000|M FM 0");
  TuneRadio(n.sh(), n.radio(), 146.0);
  EXPECT_EQ(n.server.fresh(), "F 146000000");
  // FM-Narrow is FM to the server: nothing to send.
  SetRadioMode(n.sh(), n.radio(), 22);
  EXPECT_EQ(n.server.fresh(), "");
  SetRadioMode(n.sh(), n.radio(), 23);
  EXPECT_EQ(n.server.fresh(), "M WFM 0");
  // Every command waited for its answer: nothing is left unread.
  EXPECT_EQ(n.rig.port->bytesWaiting(), 0u);

  // The answer 145500000 becomes "0145.50000" and gets one more 0 to make the six-decimal tuning
  // text; WFM is read as mode 23.
  ReadBackTuning(n.sh(), n.radio());
  EXPECT_EQ(n.server.fresh(), "f|m");
  EXPECT_EQ(n.radio().tuning.frequencyText, "0145.500000");
  EXPECT_EQ(n.radio().tuning.mode, 23);
}

// Runs one listen step per method, once with a busy and once with a quiet channel, and checks the
// letter as well as the queries sent for it.
TEST(RigctldFamilyTest, ListensByTheMethodFoundAtConnect) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> answers;
    int threshold;
    std::string letter;
    std::string lines;
  };
  // Letters count up from A for level 1. 10 dB is level 10, J; -12 dB is (54 - 12) / 6 = 7, G; -30
  // dB is level 4, under the threshold of 6. -50 dBFS is 70 / 6, rounded down to 11, K; -95 dBFS
  // lies below the squelch at -80, so the channel is quiet. With the squelch closed under \get_dcd
  // the strength is not asked for.
  std::vector<Case> cases = {
      {"dcd open", hamlibAnswers(true), 6, "J", "\\get_dcd|l STRENGTH"},
      {"dcd closed", hamlibAnswers(false), 6, "%", "\\get_dcd"},
      {"s-meter over threshold",
       {{"\\get_dcd", "RPRT -11\n"},
        {"l STRENGTH", "-12\n"},
        {"l SQL", "0.0\n"}},
       6,
       "G",
       "l STRENGTH"},
      {"s-meter under threshold",
       {{"\\get_dcd", "RPRT -11\n"},
        {"l STRENGTH", "-30\n"},
        {"l SQL", "0.0\n"}},
       6,
       "%",
       "l STRENGTH"},
      {"sdr over squelch",
       {{"\\get_dcd", "RPRT 1\n"},
        {"l STRENGTH", "-50.0\n"},
        {"l SQL", "-80.0\n"}},
       6,
       "K",
       "l STRENGTH|l SQL"},
      {"sdr under squelch",
       {{"\\get_dcd", "RPRT 1\n"},
        {"l STRENGTH", "-95.0\n"},
        {"l SQL", "-80.0\n"}},
       6,
       "%",
       "l STRENGTH|l SQL"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    NetRig n(c.answers);
    // showBar passes on 0..16, so a value that is still -1 at the end means the bar was not drawn;
    // a quiet channel has to draw it too.
    int bar = -1;
    n.radio().listen.hooks.showSignalBar = [&bar](int level) { bar = level; };
    n.radio().listen.sigThreshold = c.threshold;
    n.rig.open();
    n.server.fresh();
    EXPECT_EQ(ReadSignalLetter(n.sh(), n.radio()), c.letter);
    EXPECT_EQ(n.server.fresh(), c.lines);
    EXPECT_GE(bar, 0);
  }
}

TEST(RigctldFamilyTest, RefusalsAreShownAndTheScanGoesOn) {
  auto answers = hamlibAnswers(false);
  answers["F 146000000"] = "RPRT -9\n";
  NetRig n(answers);
  std::vector<std::string> notes;
  // With this hook set, a refusal goes to the note list; without it, a message box would be shown.
  n.radio().hooks.showRadioNote = [&notes](const std::string& note) {
    notes.push_back(note);
  };
  n.rig.open();
  TuneRadio(n.sh(), n.radio(), 146.0);
  // Only the frequency was refused. The mode line that follows it is still sent and accepted, so
  // it adds no note.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "F 146000000: RPRT -9 rejected by radio");
  EXPECT_EQ(n.radio().families.rigctld.refusal, notes[0]);
  // A mode the server refuses is not taken as sent: the next tune tries
  // it again.
  n.server.answers["M AM 0"] = "RPRT -1\n";
  // Code 27 is AM, unlike the FM already set, so the next tune has to send a mode line.
  n.radio().tuning.mode = 27;
  n.server.fresh();
  TuneRadio(n.sh(), n.radio(), 145.5);
  TuneRadio(n.sh(), n.radio(), 145.5);
  EXPECT_EQ(n.server.fresh(), "F 145500000|M AM 0|F 145500000|M AM 0");
  // The frequency refusal from before plus one refused mode line for each of the two tunes.
  EXPECT_EQ(notes.size(), 3u);
}

// Gives the code of the ProgramError that a step throws, or 0 when it throws nothing; other
// exceptions pass through and fail the test.
int failureCode(const std::function<void()>& step) {
  try {
    step();
  } catch (const ProgramError& e) {
    return e.code();
  }
  return 0;
}

// Covers the two ways an exchange gives up on a server, by time-out and by an overlong line; both
// close the link before they throw, so the next command finds it closed and connects again.
TEST(RigctldFamilyTest, SilentServerAndGarbageDropTheLinkAndARetryReconnects) {
  NetRig n(hamlibAnswers(false));
  n.rig.open();
  n.server.silent = true;
  // The time is read from the rig's own clock, so the check measures the wait as the link code
  // sees it.
  double before = n.rig.rig.clock.now();
  EXPECT_EQ(failureCode([&] { TuneRadio(n.sh(), n.radio(), 145.5); }),
            errc::kDeviceUnavailable);
  EXPECT_NEAR(n.rig.rig.clock.now() - before, kReplyTimeout, 0.1);
  EXPECT_FALSE(radioLinkOpen(n.radio()));
  // The retry connects again, asks how the server listens and sends the
  // mode again, as the server's state is not known after a reconnect.
  n.server.silent = false;
  // Discards the F line that the silent server received but did not answer.
  n.server.fresh();
  int opens = n.rig.port->opens;
  TuneRadio(n.sh(), n.radio(), 145.5);
  EXPECT_EQ(n.rig.port->opens, opens + 1);
  // The reconnect happens inside the exchange for the F line, so the probe lines come first. It
  // also clears modeSent, which is why the mode follows although FM had been chosen all along.
  EXPECT_EQ(n.server.fresh(), "l STRENGTH|\\get_dcd|F 145500000|M FM 0");

  // 400 characters without a line end pass the limit of 256, so this ends as a device fault and
  // not as a time-out.
  n.server.answers["F 146000000"] = std::string(400, 'x');
  EXPECT_EQ(failureCode([&] { TuneRadio(n.sh(), n.radio(), 146.0); }),
            errc::kDeviceFault);
  EXPECT_FALSE(radioLinkOpen(n.radio()));
}

TEST(RigctldFamilyTest, RefusedConnectionIsADeviceError) {
  NetRig n(hamlibAnswers(false));
  // Replaces the hook from NetRig, so no server is attached and the port fails on opening.
  n.rig.onNewPort = [](FakeSerialPort& p) { p.openErrno = ECONNREFUSED; };
  int code = failureCode([&] { n.rig.open(); });
  // Either code is accepted, as long as the failure arrives as a ProgramError and leaves the link
  // closed.
  EXPECT_TRUE(code == errc::kDeviceUnavailable || code == errc::kDeviceFault)
      << code;
  EXPECT_FALSE(radioLinkOpen(n.radio()));
}

}  // namespace
}  // namespace tb
