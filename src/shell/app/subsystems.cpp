#include "shell/app/subsystems.h"

#include <unistd.h>

#include <filesystem>

#include "shell/interface_settings.h"
#include "shell/keys.h"

namespace tb {

namespace {

// The import program: beside our own executable, else on PATH.
std::string importProgramPath() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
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

std::string radioMenuName(App& app) { return ""; }

MenuEntry dispatchSubsystemKey(App& app, int key) {
  switch (key) {
    case 'D':
      // The simulated radio, for use without hardware.
      app.config.radioKind = 31;
      return MenuEntry::kRedraw;
    default:
      return MenuEntry::kResume;
  }
}

MenuEntry runImportProgram(App& app) {
  Shell& sh = app.shell;
  saveConfig(sh, app.errors, app.config);
  sh.platform.console.suspend();
  sh.platform.children.run({importProgramPath()});
  sh.platform.console.resume(sh.screen);
  return MenuEntry::kResume;
}

}  // namespace tb
