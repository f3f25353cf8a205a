// The memory load and read of each family through the real run (window,
// prompts, channel counting) into a fake port: the bytes of a write, the
// query of a read and what a reply turns into.
#include <gtest/gtest.h>

#include "files/files_state.h"
#include "radio/families/aor3000/ar3000_memory.h"
#include "radio/families/icom/icom_memory.h"
#include "radio/families/kenwood/kenwood_memory.h"
#include "radio/memory_family.h"
#include "radio/families/nrd/nrd_memory.h"
#include "radio/radio_memories.h"
#include "radio/radio_test_support.h"
#include "shell/format.h"

namespace tb {
namespace {

using testing::RadioRig;

struct Rec {
  std::string frequency;
  int mode = 17;
  std::string increment{};
  int attenuator = 0;
  int agc = 0;
  int bandwidth = 0;
  int selected = 1;
};

/// A radio of `kind` on a fake port whose every write is kept (the run
/// closes the link, so the port itself does not outlive it).
struct MemoryRig {
  explicit MemoryRig(int kind) : rig(false) {
    rig.select(kind);
    rig.config.radioPortSpec = "COM1:9600,N,8,1";
    rig.onNewPort = [this](FakeSerialPort& p) {
      p.onWrite = [this](FakeSerialPort& port, std::string_view bytes) {
        wire += bytes;
        progress.push_back(rig.rig.text(21, 1, 80));
        if (answer) {
          answer(port, bytes);
        }
      };
    };
  }
  void records(const std::vector<Rec>& list) {
    FrequencyFile& f = files.file;
    clearFile(f);
    for (const Rec& r : list) {
      int n = *appendRecord(f);
      FrequencyRecord& x = f.record(n);
      x.frequency = r.frequency;
      x.mode = r.mode;
      x.increment = r.increment;
      x.attenuator = r.attenuator;
      x.agc = r.agc;
      x.bandwidth = r.bandwidth;
      x.selected = r.selected;
    }
  }
  /// Keys typed for the prompts, then nothing more is pressed.
  void keys(std::string_view text) {
    rig.rig.console.type(text);
    rig.rig.console.pause(1e9);
  }
  void load(bool selective) {
    MemoryContext ctx{rig.shell(), rig.radio, rig.config,
                      files,       prompts,   errors};
    LoadRadioMemories(ctx, selective);
  }
  void read() {
    MemoryContext ctx{rig.shell(), rig.radio, rig.config,
                      files,       prompts,   errors};
    ReadRadioMemories(ctx);
  }
  /// Everything written after the first occurrence of `from`.
  std::string after(std::string_view from) const {
    size_t at = wire.find(from);
    return at == std::string::npos ? "(not sent)" : wire.substr(at);
  }

  RadioRig rig;
  FilesState files;
  PromptData prompts;
  ErrorState errors;
  std::string wire;
  /// The progress row as it stood at each write.
  std::vector<std::string> progress;
  bool shown(std::string_view text) const {
    for (const std::string& row : progress) {
      if (row.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  std::function<void(FakeSerialPort&, std::string_view)> answer;
};

std::string hex(std::string_view bytes) { return hexBytes(bytes); }

TEST(MemoryLoadWire, IcomWritesEachChannelTwiceAndSkipsLowRecords) {
  // IC-R72 (address 32h), a plain load from channel 0: the 0.1 MHz record
  // still uses up channel 1.
  MemoryRig m(26);
  m.records({{"0145.50000"}, {"0000.10000"}, {"0146.00000"}});
  m.keys(" ");
  m.load(false);
  auto sequence = [](std::string_view channel, std::string_view mhz) {
    std::string one = "FE FE 32 E0 08 " + std::string(channel) +
                      " FD FE FE 32 E0 07 FD FE FE 32 E0 06 01 FD FE FE 32 E0 "
                      "05 " +
                      std::string(mhz) + " FD FE FE 32 E0 09 FD";
    return one + " " + one;
  };
  EXPECT_EQ(hex(m.wire), sequence("00", "00 00 50 45 01") + " " +
                             sequence("02", "00 00 00 46 01"));
}

TEST(MemoryLoadWire, IcomChannelBytesAndFilters) {
  struct Row {
    int channel;
    const char* data;
  };
  for (Row r : {Row{0, "00"}, Row{99, "99"}, Row{100, "01 00"},
                Row{123, "01 23"}, Row{1020, "10 20"}}) {
    EXPECT_EQ(hex(icomChannelData(r.channel)), r.data) << r.channel;
  }
  struct Mode {
    int kind;
    int mode;
    const char* data;
  };
  for (Mode r :
       {Mode{25, 26, "05 03"}, Mode{24, 22, "05 02 02"}, Mode{20, 20, "02 02"},
        Mode{26, 20, "02"}, Mode{23, 16, "05 00"}, Mode{23, 17, "05 00"},
        Mode{13, 17, "01"}}) {
    EXPECT_EQ(hex(icomMemoryModeData(r.kind, r.mode)), r.data)
        << r.kind << "/" << r.mode;
  }
}

TEST(MemoryLoadWire, IcomR7100AsksTheStartAndCountsFourDigitChannels) {
  MemoryRig m(24);
  m.records({{"0145.51000", 23}, {"0145.52000", 23}});
  m.keys("123\r ");
  m.load(false);
  // Kind 13 sends its frequency the same way; here the ten-digit kind.
  EXPECT_EQ(hex(m.after(std::string("\xFE\xFE\x34\xE0\x08", 5))).substr(0, 50),
            "FE FE 34 E0 08 01 23 FD FE FE 34 E0 07 FD FE FE 34");
  EXPECT_NE(hex(m.wire).find("E0 05 00 00 51 45 01 FD"), std::string::npos);
  EXPECT_NE(hex(m.wire).find("E0 08 01 24 FD"), std::string::npos);
  // Seen while the second record went out.
  EXPECT_TRUE(m.shown("Loading 0145.51000 Mhz-Record#  1 In Mem.Chan. 123 "));
}

TEST(MemoryLoadWire, SelectiveLoadSkipsUnselectedRecordsWithoutCounting) {
  MemoryRig m(13);
  m.records({{"0014.20000", 17, "", 0, 0, 0, 1},
             {"0014.30000", 17, "", 0, 0, 0, 0},
             {"0014.40000", 17, "", 0, 0, 0, 1}});
  m.keys("10\r ");
  m.load(true);
  std::string all = hex(m.wire);
  EXPECT_NE(all.find("E0 08 10 FD"), std::string::npos);
  EXPECT_NE(all.find("E0 08 11 FD"), std::string::npos);
  EXPECT_EQ(all.find("E0 08 12 FD"), std::string::npos);
  EXPECT_EQ(all.find("00 00 30 14"), std::string::npos);
}

/// A Kenwood that names itself and answers every memory query.
void kenwoodAnswers(MemoryRig& m, int model) {
  m.answer = [model](FakeSerialPort& port, std::string_view b) {
    if (b == "ID;") {
      port.deliver(model == 3 ? "ID003;" : "ID009;");
    } else if (b.substr(0, 2) == "MR") {
      port.deliver("MR0 050014412500040000000000;");
    }
  };
}

TEST(MemoryLoadWire, KenwoodSplitChannelsAndTheMemoryWrite) {
  MemoryRig m(5);
  kenwoodAnswers(m, 9);
  std::vector<Rec> many(96, Rec{"0014.10000"});
  many[95] = Rec{"0014.19500", 25};
  m.records(many);
  m.keys(" Y");
  m.load(false);
  // Record channel 95 is the VFO B half of radio channel 92.
  EXPECT_EQ(m.wire.substr(m.wire.rfind("MC 92;"), 33),
            "MC 92;MW109200014195000300010;MR1");
  EXPECT_NE(m.wire.find("FN2;"), std::string::npos);
  // The channel before it went to VFO A of the same channel.
  EXPECT_NE(m.wire.find("MW009200014100000200010;"), std::string::npos);
}

TEST(MemoryLoadWire, KenwoodWriteLayouts) {
  struct Row {
    int model;
    char half;
    int channel;
    int mode;
    const char* text;
  };
  const Row rows[] = {
      {9, ' ', 7, 26, "MW000700145500000400010;"},
      {11, 'B', 95, 16, "MW109500145500000100010;"},
      {8, ' ', 12, 24, "MW001200145500000600200;"},
      {4, ' ', 3, 27, "MW000300145500000500000;"},
      // The TS-940: bank digit, "0" and the channel's last digit, blanks
      // where the others keep their tone settings.
      {3, ' ', 23, 17, "MW 303001455000002     ;"},
      {3, ' ', 10, 17, "MW 100001455000002     ;"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(
        kenwoodMemoryWrite(r.model, r.half, r.channel, "00145500000", r.mode),
        r.text)
        << r.model << "/" << r.channel;
  }
  EXPECT_EQ(KenwoodSplitChannel(90).channel, 90);
  EXPECT_EQ(KenwoodSplitChannel(90).half, 'A');
  EXPECT_EQ(KenwoodSplitChannel(109).channel, 99);
  EXPECT_EQ(KenwoodSplitChannel(109).half, 'B');
  EXPECT_EQ(KenwoodSplitChannel(89).half, ' ');
}

TEST(MemoryLoadWire, Ar3000StepTextAndChannelLines) {
  struct Step {
    const char* increment;
    const char* text;
  };
  for (Step s : {Step{".0125", "012.500S"}, Step{"0.005", "0005.000S"},
                 Step{".00100", "001.000S"}, Step{".005", "005.000S"},
                 Step{"1", "1000.000S"}}) {
    EXPECT_EQ(ar3000StepText(s.increment), s.text) << s.increment;
  }
  // Through the run: the bank question, the default increment, then the
  // line of a record with and one without its own increment.
  MemoryRig m(3);
  m.records({{"0145.50000", 22, ".005", 1}, {"0145.50000", 22, "", 1}});
  m.keys("7\r x.0125\r");
  m.load(true);
  EXPECT_EQ(m.wire, "07M 005.000S R 0145.50000N\r08M 012.500S R 0145.50000N\r");
}

TEST(MemoryLoadWire, Ar3000SpaceStepsTheBanks) {
  MemoryRig m(3);
  m.records({{"0145.50000", 22}});
  m.keys("   \x1b");
  m.load(false);
  // Esc at the bank question: only the bank changes went out.
  EXPECT_EQ(m.wire, "02X\r03X\r");
}

TEST(MemoryLoadWire, NrdChannelWrites) {
  EXPECT_EQ(nrd535MemoryLine(12, FrequencyRecord{"0014.25000", "", "", 16, "",
                                                 "", 1, 0, 1, 3}),
            "K012023142500001");
  EXPECT_EQ(nrd535MemoryLine(199, FrequencyRecord{"0007.05500", "", "", 25, "",
                                                  "", 1, 1, 2, 0}),
            "K199101070550002");
  MemoryRig m(8);
  m.records({{"0014.25000", 16, "", 0, 1, 3}});
  m.keys("12\r ");
  m.load(true);
  EXPECT_EQ(m.after("K"), "K012023142500001\r\rH0\r\r");
  MemoryRig old(7);
  old.records({{"0014.25000", 16, "", 1, 2, 2}});
  old.keys("5\r ");
  old.load(true);
  EXPECT_EQ(old.after("C005"), "C005\rD3\rF014250000\rG2\rB1\rA1\rE1\rH0\r");
}

TEST(MemoryLoadWire, DrakeStoresWithPr) {
  MemoryRig m(9);
  m.records({{"0014.25000", 25, "", 0, 1, 2}});
  m.keys("12\r ");
  m.load(true);
  EXPECT_EQ(m.after("M4"), "M4\rAF\rW1\rF 1425000\rPR12\r");
}

TEST(MemoryLoadWire, Aor2500ChangesBankAfterThirtyRecords) {
  MemoryRig m(10);
  std::vector<Rec> many(31, Rec{"0145.50000", 22});
  many[30] = Rec{"0146.00000", 27};
  m.records(many);
  m.keys(" 1\r");
  m.load(false);
  std::string all = m.wire;
  size_t second = all.find("NB02");
  ASSERT_NE(second, std::string::npos);
  // Thirty adds before the change, one after it, to bank 2.
  std::string before = all.substr(0, second);
  size_t adds = 0;
  for (size_t p = before.find("AD"); p != std::string::npos;
       p = before.find("AD", p + 1)) {
    ++adds;
  }
  EXPECT_EQ(adds, 30u);
  EXPECT_NE(all.find("NB01"), std::string::npos);
  EXPECT_EQ(hex(all.substr(second)),
            hex("NB02\r\n EB02\r\n FR" + std::string("\x64\x00\x60\x14", 4) +
                "\r\n AD\r\n"));
  EXPECT_EQ(m.rig.radio.memories.aorBank, 2);
}

TEST(MemoryLoadWire, YaesuWritesTheTunedVfoIntoTheChannel) {
  MemoryRig m(32);
  m.records({{"0007.10000", 16}});
  m.keys("10\r ");
  m.load(true);
  // The tune, then opcode 03h with channel 10 + 1 as a plain byte.
  EXPECT_EQ(hex(m.wire.substr(m.wire.size() - 5)), "00 00 00 0B 03");
  EXPECT_NE(hex(m.wire).find("00 00 71 00 0A"), std::string::npos);
}

TEST(MemoryLoadWire, OptoScanOnlyCountsFromChannelOne) {
  MemoryRig m(12);
  m.records({{"0145.50000", 22}, {"0000.05000", 22}});
  m.keys("0\r ");
  m.load(false);
  // No write step: only the interface's own start frame goes out, and
  // channel 0 is not offered.
  EXPECT_EQ(m.rig.radio.memories.startChannel, 1);
  EXPECT_EQ(hex(m.wire), "FE FE 80 E0 7F 02 FD");
}

TEST(MemoryLoadWire, EscAtTheFirstQuestionSendsNothing) {
  MemoryRig m(13);
  m.records({{"0145.50000"}});
  m.keys("\x1b");
  m.load(false);
  EXPECT_EQ(m.wire, "");
  EXPECT_FALSE(radioLinkOpen(m.rig.radio));
}

TEST(MemoryLoadWire, AKeyPausesAndEscThenStops) {
  MemoryRig m(13);
  m.records({{"0014.20000"}, {"0014.30000"}, {"0014.40000"}});
  m.rig.rig.console.type(" ");
  // Pressed while the first record is written; Esc ends the pause.
  m.rig.rig.console.key('P', 0.5);
  m.rig.rig.console.key(27);
  m.rig.rig.console.pause(1e9);
  m.load(false);
  std::string all = hex(m.wire);
  EXPECT_NE(all.find("00 00 20 14"), std::string::npos);
  EXPECT_EQ(all.find("00 00 40 14"), std::string::npos);
}

// ---- reading ----

TEST(MemoryReadWire, IcomEmptyChannelKeepsTheModeBefore) {
  MemoryRig m(26);
  m.answer = [](FakeSerialPort& port, std::string_view b) {
    port.deliver(b);  // the bus echo
    if (b.size() > 4 && static_cast<uint8_t>(b[4]) == 0x03) {
      port.deliver(std::string("\xFE\xFE\xE0\x32\x03\xFF\xFD", 7));
    }
  };
  m.rig.radio.tuning.mode = 25;
  m.rig.radio.catalogue.memoryCount[26] = 3;
  m.keys("NEWMEM\r 3\r");
  m.read();
  ASSERT_EQ(m.files.file.recordCount, 1);
  const FrequencyRecord& r = m.files.file.record(1);
  EXPECT_EQ(r.frequency, "0000.00000");
  EXPECT_EQ(r.mode, 25);
  EXPECT_EQ(r.description, "CH-004");
  EXPECT_NE(hex(m.wire).find("32 E0 08 03 FD"), std::string::npos);
  EXPECT_TRUE(m.files.file.modified);
  EXPECT_EQ(m.files.file.fileName.substr(m.files.file.fileName.size() - 10),
            "NEWMEM.frq");
}

TEST(MemoryReadWire, ReadingStopsAtTheFileCapacity) {
  MemoryRig m(24);
  m.answer = [](FakeSerialPort& port, std::string_view b) {
    port.deliver(b);
    uint8_t command = b.size() > 4 ? static_cast<uint8_t>(b[4]) : 0;
    if (command == 0x03) {
      port.deliver(
          std::string("\xFE\xFE\xE0\x34\x03\x00\x00\x50\x45\x01\xFD", 11));
    } else if (command == 0x04) {
      port.deliver(std::string("\xFE\xFE\xE0\x34\x04\x05\x01\xFD", 8));
    }
  };
  m.keys("BIG\r 0\r");
  m.read();
  EXPECT_EQ(m.files.file.recordCount, FrequencyFile::recordCapacity);
  EXPECT_EQ(m.files.file.record(400).description, "CH-400");
  EXPECT_EQ(m.files.file.record(400).frequency, "0145.50000");
  EXPECT_EQ(m.files.file.record(400).mode, 22);
  EXPECT_EQ(hex(m.wire).find("34 E0 08 04 00 FD"), std::string::npos);
}

TEST(MemoryReadWire, Nrd535EmptyChannelIsShownAndStoredEmpty) {
  MemoryRig m(8);
  m.answer = [](FakeSerialPort& port, std::string_view b) {
    if (b.substr(0, 1) == "L") {
      port.deliver("V0000000000000000000\r\n");
    }
  };
  m.rig.radio.catalogue.memoryCount[8] = 5;
  m.keys("EMPTY\r 4\r");
  m.read();
  ASSERT_EQ(m.files.file.recordCount, 2);
  EXPECT_EQ(m.files.file.record(1).frequency, "");
  EXPECT_EQ(m.files.file.record(1).mode, 0);
  EXPECT_EQ(m.files.file.record(1).description, "CH-004");
  // Seen while channel 5 was asked.
  EXPECT_TRUE(m.shown(" READING MEMORY CH # 4     Channel is Empty  "));
  EXPECT_EQ(m.after("H1"), "H1\r\rL004004\r\rL005005\r\rH0\r\r");
}

TEST(MemoryReadWire, KenwoodSplitHalfIsNamedByItsRadioChannel) {
  MemoryRig m(5);
  kenwoodAnswers(m, 9);
  m.rig.radio.catalogue.memoryCount[5] = 96;
  m.keys("SPLITS\r 95\r");
  m.read();
  ASSERT_EQ(m.files.file.recordCount, 1);
  const FrequencyRecord& r = m.files.file.record(1);
  EXPECT_EQ(r.description, "Ch. 092B");
  EXPECT_EQ(r.frequency, "0144.12500");
  EXPECT_EQ(r.mode, 26);
  EXPECT_EQ(r.selected, 1);
  EXPECT_NE(m.wire.find("MR1 92;"), std::string::npos);
}

TEST(MemoryReadWire, EscAtTheFileSelectorKeepsTheFile) {
  MemoryRig m(13);
  m.records({{"0145.50000"}});
  m.keys("\x1b");
  m.read();
  EXPECT_EQ(m.files.file.recordCount, 1);
  EXPECT_EQ(m.wire, "");
}

}  // namespace
}  // namespace tb
