/*
 * Routes main menu keys to the radio screens and runs the import program in the terminal. Both
 * work on the shared App: a key can change app.radio and app.config, and storeSubsystemSettings
 * passes the radio settings to the config before runImportProgram saves it.
 */
#include "shell/app/subsystems.h"

#include <unistd.h>

#include <filesystem>

#include "radio/radio_link.h"
#include "radio/select_radio.h"
#include "shell/interface_settings.h"
#include "shell/keys.h"

namespace tb {

namespace {

// The import program: beside our own executable, else on PATH.
std::string importProgramPath() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For an executable at /opt/tb/main this yields /opt/tb/rxbridge. A file there without execute
    // permission is passed over, and the bare name is returned.
    auto beside = self.parent_path() / "rxbridge";
    if (::access(beside.c_str(), X_OK) == 0) {
      return beside.string();
    }
  }
  return "rxbridge";
}

}  // namespace

void startUpReadDataFiles(App& app) {}

void startUpLoadWorkingFile(App& app) {}

std::string radioMenuLine(App& app) {
  const RadioState& r = app.radio;
  if (r.dualActive) {
    return "< R >    Radios " +
           std::string(r.catalogue.name(r.dual.currentHf)) + " + " +
           std::string(r.catalogue.name(r.dual.currentVhf));
  }
  return "< R >    Radio set for " + std::string(r.catalogue.name(r.radioKind));
}

void storeSubsystemSettings(App& app) {
  storeRadioSettings(app.radio, app.config);
}

void closeSubsystemFiles(App& app) { CloseRadioLink(app.radio); }

MenuEntry dispatchSubsystemKey(App& app, int key) {
  switch (key) {
    case 'D':
      // The simulated radio, for use without hardware.
      applyRadioKind(app.radio, app.config, 31);
      return MenuEntry::kRedraw;
    case 'R':
      return SelectRadio(app.shell, app.radio, app.config);
    case '\\':
      return radioOptions(app.shell, app.radio, app.config);
    default:
      return MenuEntry::kResume;
  }
}

MenuEntry runImportProgram(App& app) {
  Shell& sh = app.shell;
  // Order matters: the save takes app.config, so the radio settings have to be in it first.
  storeSubsystemSettings(app);
  saveConfig(sh, app.errors, app.config);
  sh.platform.console.suspend();
  // The child needs the terminal, so the console is suspended around it; the result of the run is
  // not looked at.
  sh.platform.children.run({importProgramPath()});
  sh.platform.console.resume(sh.screen);
  return MenuEntry::kResume;
}

}  // namespace tb
