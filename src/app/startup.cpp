/*
 * Brings the program up in a fixed order and then hands control to the main menu loop. Data files
 * are read before the banner is drawn, and the settings record only after the banner's wait is
 * over. The radio, the clock and the working file come last because they take their values from
 * that record.
 */
#include "app/app.h"
#include "app/subsystems.h"
#include "platform/console.h"
#include "radio/select_radio.h"
#include "shell/keys.h"
#include "shell/overlay.h"
#include "shell/windows.h"

namespace tb {

namespace {

void showTitleBanner(App& app) {
  Shell& sh = app.shell;
  sh.colours.textFg = 7;
  sh.colours.boxFg = 15;
  openWindow(sh, 0, 1, 23, 1, 80, false);
  if (loadOverlay(sh)) {
    int savedBg = sh.colours.boxBg;
    sh.colours.boxBg = 4;
    openWindow(sh, 0, 3, 15, 1, 80, false);
    renderLargeText(sh, "TUNEBOX", 5, 6, false, true, sh.boxAttr());
    sh.colours.boxBg = savedBg;
  }
  sh.colours.textFg = 7;
  sh.colours.textBg = 1;
  sh.colours.boxBg = 1;
  uint8_t text = sh.textAttr();
  sh.screen.printAt(18, 20, "Receiver control, scanning and logging", text);
  sh.screen.printAt(19, 20, "for serial-controlled communications receivers",
                    text);
  sh.screen.printAt(20, 20, "Press F1 at the main menu for help", text);
  sh.screen.printAt(21, 20, "Press any key to continue", text);
  sh.clock.skipOnce = true;
  timedWait(sh, 30);
  readKeyNow(sh);
}

}  // namespace

void startUp(App& app) {
  Shell& sh = app.shell;
  sh.screen.fillRegion(1, 1, kScreenRows, kScreenCols, ' ', 0x07);
  sh.windows.clear();
  startUpReadDataFiles(app);
  showTitleBanner(app);
  // Defaults go in before the stored settings are read; the other way round they would overwrite
  // what the settings file holds.
  seedRadioConfigDefaults(app.config);
  readConfig(sh.platform.workDir, app.config);
  loadRadioSettings(app.config, app.radio);
  sh.clock.utcDisplay = app.config.utcDisplay;
  sh.clock.utcOffsetHours = app.config.utcOffsetHours;
  sh.clock.zoneIndex = app.config.zoneIndex;
  startUpLoadWorkingFile(app);
}

int runProgram(App& app) {
  startUp(app);
  mainLoop(app, MenuEntry::kRestart);
  return 0;
}

}  // namespace tb
