#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial_link.h"
#include "platform/serial_port.h"
#include "platform/tcp_port.h"
#include "radio/catalogue.h"
#include "radio/family_state.h"
#include "radio/keypad_state.h"
#include "radio/listen_state.h"
#include "radio/memory_state.h"

namespace tb {

/// Radios for dual scanning: three HF and three VHF kinds, and the one of
/// each group in use. -1 is "no radio" (nothing is sent to it).
struct DualRadioSet {
  std::array<int, 3> hf{-1, -1, -1};
  std::array<int, 3> vhf{-1, -1, -1};
  int currentHf = -1;
  int currentVhf = -1;
  /// Positions stepped by the scan screen's keys; kept when a new set is
  /// defined.
  int hfPosition = 0;
  int vhfPosition = 0;
};

/// The one radio link and how it is made.
struct RadioLink {
  /// Devices behind COM1 and COM2.
  ComPortMap comPorts;
  /// Makes the port a link opens: the termios port normally, a fake in
  /// tests.
  std::function<std::unique_ptr<SerialPort>()> makePort = makeTermiosSerialPort;
  /// Makes the connection of the network radio: TCP normally, a fake in
  /// tests.
  std::function<std::unique_ptr<SerialPort>()> makeNetPort = makeTcpPort;
  /// The open link (null while closed).
  std::unique_ptr<SerialLink> serial;
  /// The port string of the last open, with the kind's options
  /// ("COM1:4800,N,8,2,DS0,CS1000").
  std::string openString;
  /// Clock time of the last open: start of the channel-rate measurement.
  double openedAt = 0;
  /// Everything the last WaitReply read.
  std::string reply;
  /// Reply waits in a row that ran out of time with the radio silent.
  int silentReplies = 0;
};

/// What the tuning operation keeps between calls.
struct TuningState {
  /// Current frequency in MHz and the text it was tuned from.
  double frequency = 0;
  std::string frequencyValueText;
  /// "0145.500000": what every frequency command is cut from.
  std::string frequencyText;
  /// The kind's digit string and its groups, as the last tune cut them.
  std::string digits;
  std::vector<int> groups;
  /// Current mode code (below 16 is shown as 16).
  int mode = 16;
  /// Mode of the last CI-V (or OptoScan) mode frame; 0 until the first, so
  /// the first tune after start-up always sends the mode.
  double lastIcomMode = 0;
  /// The mode last chosen with SetRadioMode.
  int lastRequestedMode = 0;
  /// Offset in MHz added to every tuned frequency ("" normally).
  std::string tuneOffset;
  bool prepareOnly = false;
  bool memoryLoadMode = false;
  bool abortTune = false;
  bool returnAfterTune = false;
  /// Scan mode of the scan menus (0 when not scanning).
  int scanMode = 0;
  bool autoRead = false;
  /// Pause before a CI-V mode frame: 0 none, 1 0.06 s, 2 0.1 s.
  int icomSpeed = 0;
  int nudgeCount = 0;
  /// Set by every tune, cleared by every read-back.
  bool tunedSinceReadBack = false;
  /// True when the bypass step skipped the last frequency.
  bool skipped = false;
};

/// Display state that the scan screen owns and ShowTuning reads.
struct TuningDisplay {
  int quickScreen = 0;
  bool compactLayout = false;
  int layoutStep = 0;
  /// One-shot: the next ShowTuning draws nothing.
  bool suppressOnce = false;
  /// Colours of the dial (frequency and mode).
  uint8_t dialAttr = 0x1F;
};

/// What tuning must do in the layers above the radio (scan engine, scan
/// screen, clock). Each hook is optional.
struct TuneHooks {
  /// Start of every tune: the scan engine clears its hit and key flags.
  std::function<void()> beforeTune;
  /// Bypass and birdie checks while a scan runs unpaused; true skips the
  /// frequency.
  std::function<bool(std::string_view frequencyText)> skipFrequency;
  /// Shows the dual-radio header text.
  std::function<void(std::string_view header)> showHeader;
  /// Refreshes the on-screen clock.
  std::function<void()> refreshClock;
  /// Draws the frequency in large letters on the compact layouts.
  std::function<void(std::string_view text)> showLargeFrequency;
  /// The rest of the display: status text, file label, readout, settings.
  std::function<void()> showStatus;
  /// A tune from the single-frequency screen has ended (listening state).
  std::function<void()> afterManualTune;
  /// The function keypad is shown and must be redrawn after a mode change.
  std::function<void()> redrawKeypad;
  /// The scan screen is drawn again (after the Drake hand-back).
  std::function<void()> redrawScanScreen;
  /// A network radio refused a command: shows why, without stopping.
  std::function<void(const std::string& note)> showRadioNote;
};

/// Everything the radio subsystem keeps: the catalogue, the current kind
/// and its options, tuning, display and the link. One per program run.
struct RadioState {
  RadioCatalogue catalogue;
  int radioKind = 0;
  /// Kind in force when the selection screen was entered.
  int previousKind = 0;
  int detectionMethod = 0;
  bool dualActive = false;
  DualRadioSet dual;
  /// IC-735: send frequency bytes 2..5 instead of 1..4.
  int icom735Offset = 0;
  /// Seconds between the characters of a Drake send (0 means 0.015), and
  /// the text it was typed as.
  double drakeCharDelay = 0;
  std::string drakeDelayText;
  /// Model number the Kenwood reported when the link was opened (0 until
  /// identified); only some models answer the S-meter query.
  int kenwoodModel = 0;
  TuningState tuning;
  TuningDisplay display;
  TuneHooks hooks;
  RadioLink link;
  ListenState listen;
  /// What the other families keep (Kenwood model, Yaesu parameters, ...).
  FamilyState families;
  /// The function keypad's switches.
  KeypadState keypad;
  /// Start channel, bank and default step of the memory load and read.
  MemoryState memories;
};

}  // namespace tb
