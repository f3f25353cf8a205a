/*
 * Draws a network radio's status box on the scan screen and keeps its single text line current. A
 * full draw shows the last refusal if there is one, otherwise the listening method; between draws,
 * a hook lets the radio layer put up a note at once.
 */
#include "scan/net_panel.h"

#include "radio/families/rigctld/rigctld.h"
#include "scan/scan_screen.h"
#include "shell/format.h"
#include "shell/windows.h"

namespace tb {

namespace {

// The text area lies inside the box's frame: the box starts at row 15, column 28 and is 27 wide,
// which leaves 25 columns.
constexpr int kRow = 16;
constexpr int kColumn = 29;
constexpr int kWidth = 25;

bool isNetwork(const ScanEnv& env) {
  return env.radio.radioKind == kind::kNetwork;
}

void showLine(ScanEnv& env, const std::string& text, bool alert) {
  uint8_t attr = scanPairAttr(env, pair::kReadout);
  if (alert) {
    // Foreground and background exchanged, so that a refusal stands out.
    attr = static_cast<uint8_t>(((attr & 0x0F) << 4) | ((attr >> 4) & 0x0F));
  }
  // Padding to the full width wipes what a longer earlier text left behind.
  env.sh.screen.printAt(kRow, kColumn, padTo(text, kWidth).substr(0, kWidth),
                        attr);
}

}  // namespace

void drawNetPanel(ScanEnv& env) {
  if (!isNetwork(env)) {
    return;
  }
  uint8_t readout = scanPairAttr(env, pair::kReadout);
  drawBox(env.sh, 15, 28, 3, 27, readout, 2);
  env.sh.screen.printAt(17, 33, " Network Listening ", readout);
  const RigctldState& st = env.radio.families.rigctld;
  if (!st.refusal.empty()) {
    showLine(env, st.refusal, true);
  } else {
    showLine(env, std::string(netListeningText(st.listening)), false);
  }
}

void installNetPanel(ScanEnv& env) {
  // The hook keeps a pointer to env, so it must be removed before env goes away.
  ScanEnv* e = &env;
  env.radio.hooks.showRadioNote = [e](const std::string& note) {
    if (isNetwork(*e) && !e->screen.spectrumShown) {
      showLine(*e, note, true);
    }
  };
}

void removeNetPanel(ScanEnv& env) { env.radio.hooks.showRadioNote = nullptr; }

}  // namespace tb
