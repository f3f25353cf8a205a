/*
 * Shows the OptoScan interface's tones on the scan screen and handles its keys. The listen step
 * reaches the drawing code through hooks, which skip drawing while the spectrum display covers the
 * panel. Keys change the DTMF history or the tone search first, and the affected text is then
 * drawn from the new state.
 */
#include "scan/opto_panel.h"

#include "radio/families/optoscan/opto_tones.h"
#include "scan/scan_screen.h"
#include "shell/field_editor.h"
#include "shell/format.h"

namespace tb {

namespace {

// Character 205 is the double horizontal line of code page 437, used here to draw pieces of frame.
constexpr char kDouble = static_cast<char>(205);
constexpr char kDtmfActive[] = "* DTMF *  * A C T I V E *";

bool isOpto(const ScanEnv& env) {
  return env.radio.radioKind == kind::kOptoScan;
}

/// The spectrum display takes the whole panel; the tones wait until it
/// closes.
bool covered(const ScanEnv& env) { return env.screen.spectrumShown; }

int indicationRow(const ScanEnv& env) {
  return env.screen.layoutStep == 2 ? 9 : 7;
}

uint8_t indicationAttr(const ScanEnv& env) {
  return scanPairAttr(env, pair::kClock);
}

uint8_t readoutAttr(const ScanEnv& env) {
  return scanPairAttr(env, pair::kReadout);
}

void showIndications(ScanEnv& env, const OptoStatus& status) {
  if (covered(env)) {
    return;
  }
  ScreenBuffer& s = env.sh.screen;
  int row = indicationRow(env);
  uint8_t attr = indicationAttr(env);
  if (status.ctcss) {
    s.printAt(row, 10, "CTCSS", attr);
    if (env.radio.families.opto.toneSearch) {
      s.printAt(row + 1, 10, "Search On", attr);
    }
  }
  if (status.dcs) {
    // The two blanks bring the label to the width of "CTCSS", so that it fully replaces that text.
    s.printAt(row, 10, "DCS  ", attr);
  }
  if (status.dtmf) {
    s.printAt(17, 29, kDtmfActive, readoutAttr(env));
  }
}

void showDtmfLine(ScanEnv& env) {
  if (!covered(env)) {
    env.sh.screen.printAt(16, 29, dtmfLineText(env.radio.families.opto),
                          readoutAttr(env));
  }
}

void showDtmfCaption(ScanEnv& env) {
  if (covered(env)) {
    return;
  }
  // 3 + 19 + 3 characters make 25, the length of kDtmfActive, so the caption covers the active
  // notice completely.
  std::string line(3, kDouble);
  line += "DTMF    Touch Tones";
  line += std::string(3, kDouble);
  env.sh.screen.printAt(17, 29, line, readoutAttr(env));
}

void toggleToneSearch(ScanEnv& env) {
  Shell& sh = env.sh;
  OptoScanState& o = env.radio.families.opto;
  int row = indicationRow(env) + 1;
  if (o.toneSearch) {
    o.toneSearch = false;
    // Ten line characters put the frame back over the nine of "Search On".
    sh.screen.printAt(row, 10, std::string(10, kDouble), indicationAttr(env));
    return;
  }
  sh.field = FieldRequest{};
  sh.field.prompt = "Input Tone(s) ";
  sh.field.defaultText = toneSearchPrefill(o);
  sh.field.row = 20;
  sh.field.column = 3;
  sh.field.width = 60;
  std::string answer = editField(sh);
  // Esc, or an answer that startToneSearch turns down, leaves without showing "Search On".
  if (answer == "\x1B" || !startToneSearch(o, answer)) {
    return;
  }
  sh.screen.printAt(row, 10, "Search On", indicationAttr(env));
  if (env.screen.toneLine) {
    showToneLine(env);
  }
}

}  // namespace

void installOptoPanel(ScanEnv& env) {
  ListenHooks& l = env.radio.listen.hooks;
  // The hooks hold this pointer, so removeOptoPanel must run before env goes away.
  ScanEnv* e = &env;
  l.showOptoIndications = [e](const OptoStatus& s) { showIndications(*e, s); };
  l.showToneText = [e](const std::string& text) {
    if (!covered(*e)) {
      e->sh.screen.printAt(indicationRow(*e), 16, text + " ",
                           indicationAttr(*e));
    }
  };
  l.showDtmfLine = [e] { showDtmfLine(*e); };
  l.showDtmfCaption = [e] { showDtmfCaption(*e); };
  l.clearOptoIndications = [e] {
    if (!covered(*e)) {
      // Twelve blanks cover columns 10 to 21: the label at 10 and a five-character tone at 16 with
      // its trailing blank.
      e->sh.screen.printAt(indicationRow(*e), 10, std::string(12, ' '),
                           indicationAttr(*e));
    }
  };
}

void removeOptoPanel(ScanEnv& env) {
  ListenHooks& l = env.radio.listen.hooks;
  l.showOptoIndications = nullptr;
  l.showToneText = nullptr;
  l.showDtmfLine = nullptr;
  l.showDtmfCaption = nullptr;
  l.clearOptoIndications = nullptr;
}

void drawOptoPanel(ScanEnv& env) {
  if (!isOpto(env)) {
    return;
  }
  Shell& sh = env.sh;
  sh.screen.printAt(16, 29, dtmfLineText(env.radio.families.opto),
                    readoutAttr(env));
  if (env.radio.families.opto.toneSearch) {
    sh.screen.printAt(indicationRow(env) + 1, 10, "Search On",
                      indicationAttr(env));
  }
}

bool optoPanelKey(ScanEnv& env, int key) {
  if (!isOpto(env)) {
    return false;
  }
  if (key == '=') {
    toggleToneSearch(env);
    return true;
  }
  // With the spectrum display open, Del scrolls it instead.
  if (key == key::kDelete && covered(env)) {
    return false;
  }
  // A key the history does not use returns false, so the caller can still act on it.
  if (!dtmfHistoryKey(env.radio.families.opto, key)) {
    return false;
  }
  showDtmfLine(env);
  return true;
}

void showToneLine(ScanEnv& env) {
  Shell& sh = env.sh;
  sh.screen.fillRegion(21, 1, 1, 80, ' ', sh.textAttr());
  if (env.screen.toneLine) {
    // The caption fills columns 3 to 10, so 69 characters of tones end at column 79, within the
    // 80-column row.
    std::string tones(trimRight(env.radio.families.opto.toneList));
    sh.screen.printAt(21, 3, "Tones = " + tones.substr(0, 69), sh.boxAttr());
  }
}

}  // namespace tb
