#include "shell/interface_settings.h"

#include "platform/tcp_port.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/windows.h"

namespace tb {

namespace {

bool escaped(const std::string& answer) {
  return answer.size() == 1 && answer[0] == key::kEsc;
}

std::string editPort(Shell& sh, const char* prompt, const std::string& now,
                     bool upper = true) {
  sh.setColours(sh.colours.boxFg, sh.colours.textBg);
  FieldRequest& f = sh.field;
  f.row = 20;
  f.column = 5;
  f.width = 25;
  f.upperCase = upper;
  f.prompt = prompt;
  f.defaultText = now;
  return editField(sh);
}

/// The network radio has a server address where the others have a port:
/// asked instead of the port string, checked, and kept in the kind's own
/// settings field (the port string stays for the serial radios).
void editNetworkAddress(Shell& sh, ErrorState& errors, ConfigRecord& config) {
  std::string& address = config.serialSettings[ConfigRecord::kNetworkKind];
  if (address.empty()) {
    address = "localhost:4532";
  }
  while (true) {
    // Addresses differ in length: typing starts a new one rather than
    // overwriting the old one character by character.
    sh.field.entryMode = 1;
    std::string answer = editPort(
        sh, "Set NETWORK Radio - Example- localhost:4532 ", address, false);
    if (escaped(answer)) {
      return;
    }
    std::string why;
    if (parseNetAddress(answer, &why)) {
      address = answer;
      saveConfig(sh, errors, config);
      return;
    }
    showMessage(sh, "Not HOST:PORT - " + why);
  }
}

}  // namespace

void saveConfig(Shell& sh, ErrorState& errors, const ConfigRecord& config) {
  withRetry(sh, errors, "write tunebox.cfg",
            [&] { writeConfig(sh.platform.workDir, config); });
}

int readOneKey(Shell& sh) {
  int code = -1;
  while (code < 0) {
    code = readKeyWithin(sh, 3600, true);
  }
  sh.lastKey = std::string(1, static_cast<char>(code));
  return code;
}

MenuEntry interfaceSettings(Shell& sh, ErrorState& errors,
                            ConfigRecord& config) {
  checkPortStrings(config);
  if (config.radioKind == ConfigRecord::kNetworkKind) {
    editNetworkAddress(sh, errors, config);
    return tncSettings(sh, errors, config);
  }
  std::string answer =
      editPort(sh, "Set RADIO Interface - Example- COM1:4800,N,8,2 ",
               config.radioPortSpec);
  if (!escaped(answer)) {
    config.radioPortSpec = answer;
    saveConfig(sh, errors, config);
  }
  // Even when the port is left as it was, the current radio remembers the
  // serial settings that go with it; a text that names no COM port has none
  // and must not wipe the stored ones.
  const std::string& portSpec = config.radioPortSpec;
  if (config.radioKind >= 0 &&
      config.radioKind < static_cast<int>(config.serialSettings.size()) &&
      portSpec.size() > 5 && upperCase(portSpec.substr(0, 3)) == "COM") {
    config.serialSettings[config.radioKind] = portSpec.substr(5);
  }
  return tncSettings(sh, errors, config);
}

MenuEntry tncSettings(Shell& sh, ErrorState& errors, ConfigRecord& config) {
  std::string answer = editPort(
      sh, "Set T N C Interface - Present setting is :", config.tncPortSpec);
  if (!escaped(answer)) {
    config.tncPortSpec = answer;
    saveConfig(sh, errors, config);
  }
  return MenuEntry::kRedraw;
}

void askSaveColours(Shell& sh, ErrorState& errors, ConfigRecord& config,
                    bool& colourChanged, const ColourFields& before) {
  if (!colourChanged) {
    return;
  }
  std::string prompt = "SAVE COLOR CHANGES TO DISK <Y/N>";
  prompt.resize(78 - 24 + 1, ' ');
  printAt(sh, 24, 24, prompt);
  int answer = readOneKey(sh);
  colourChanged = false;
  if (answer == 'Y') {
    config.coloursOnDisk.reset();
    saveConfig(sh, errors, config);
  } else if (!config.coloursOnDisk) {
    config.coloursOnDisk = before;
  }
}

}  // namespace tb
