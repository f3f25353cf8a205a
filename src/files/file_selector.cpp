/*
 * Runs the full-screen dialogue in which the user picks a file of the data folder or types a disk
 * command. selectFile loops: it reads the folder into the shared FileSelectorState when st.current
 * is false, draws one page, reads an answer, and either acts on it and loops or returns. A disk
 * command clears st.current, so the next pass reads the list again. The state outlives the call,
 * so a later call with the same pattern reuses the list and the page. The rename and kill helpers
 * check names themselves, as they can also be called without the dialogue.
 */
#include "files/file_selector.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/file_loading.h"
#include "platform/dos_path.h"
#include "shell/dir_listing.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/messages.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr int kColumns[5] = {1, 16, 32, 48, 64};
constexpr int kFirstListRow = 2;
constexpr int kAnswerWidth = 35;
constexpr char kLegend[] =
    " < >Enter <CD\\PATH>_or <\"KILL FILENAME\">_Kills,  "
    "<\"RENAME OLDNAME NEWNAME\">_Renames";

// A name RENAME and KILL may use: a plain name in the data folder, so that
// no command reaches outside it.
bool plainName(const std::string& name) {
  return fileNameRefusal(name).empty();
}

std::string beforePoint(const std::string& name) {
  return name.substr(0, name.find('.'));
}

// Whether the folder a DOS pattern lists exists.
bool folderOfPatternExists(const std::filesystem::path& workDir,
                           const std::string& pattern) {
  // Either separator ends the folder part and stays in the text that is checked: "DATA\*.FRQ"
  // gives "DATA\" and "A:*.*" gives "A:". Without a separator the pattern lists the working folder
  // itself.
  size_t cut = pattern.find_last_of("\\:");
  if (cut == std::string::npos) {
    std::error_code ec;
    return std::filesystem::is_directory(workDir, ec);
  }
  std::string folder = pattern.substr(0, cut + 1);
  std::error_code ec;
  return std::filesystem::is_directory(resolveDosPath(workDir, folder), ec);
}

// Renames without ever replacing: DOS refuses to rename onto an existing
// name, and a user's file must not vanish under another's name.
bool renameNoReplace(const std::filesystem::path& from,
                     const std::filesystem::path& to) {
  // The kernel checks the target and renames in one step, so no other program can create the
  // target in between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                  RENAME_NOREPLACE) == 0) {
    return true;
  }
  // EINVAL and ENOSYS mean that the flag or the call is not supported. Other errors, such as
  // EEXIST for a taken name, are final. link also fails on an existing name, so the fallback keeps
  // the same rule.
  if (errno != EINVAL && errno != ENOSYS) {
    return false;
  }
  // A file system without the no-replace rename: link, then unlink.
  if (::link(from.c_str(), to.c_str()) != 0) {
    return false;
  }
  ::unlink(from.c_str());
  return true;
}

void clearScreen(Shell& sh) {
  sh.setColours(sh.colours.textFg, sh.colours.textBg);
  sh.screen.fillRegion(1, 1, kScreenRows, kScreenCols, ' ', sh.currentAttr());
}

// Fills st.names and marks the list current. st.pattern keeps the pattern asked for even when
// "*.*" was listed instead, so the comparison in selectFile still matches on the next call.
void readList(Shell& sh, FilesState& files, const std::string& pattern) {
  FileSelectorState& st = files.selector;
  st.names.clear();
  st.firstShown = 0;
  st.pattern = pattern;
  std::string listed = pattern;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // dataPath stays in front on both attempts, so widening helps when the pattern names a missing
    // folder, not when the data folder itself is missing; then the list ends up empty.
    const std::string full = files.file.dataPath + listed;
    if (!folderOfPatternExists(sh.platform.workDir, full)) {
      // The folder cannot be read: the wider pattern is tried once.
      listed = "*.*";
      continue;
    }
    for (std::string e = firstDirEntry(sh, full);
         !e.empty() && static_cast<int>(st.names.size()) < kSelectorMaxNames;
         e = nextDirEntry(sh)) {
      st.names.push_back(upperCase(listedName(e)));
    }
    break;
  }
  std::stable_sort(st.names.begin(), st.names.end());
  st.current = true;
}

// Shows the page from firstShown; returns the row for the prompt: one
// blank row below the list, where the prompt window's top frame sits, so
// the window never covers a name (a full page, rows 2 to 17, puts it on
// rows 18 to 20).
int drawList(Shell& sh, const FileSelectorState& st) {
  const uint8_t attr = sh.textAttr();
  sh.screen.fillRegion(kFirstListRow, 1, 19, kScreenCols, ' ', attr);
  const int total = static_cast<int>(st.names.size());
  // The lower bound matters when firstShown lies past the end of a shorter list: with 5 names and
  // firstShown 80 the difference is -75, and nothing is drawn.
  const int shown = std::clamp(total - st.firstShown, 0, kSelectorPage);
  for (int i = 0; i < shown; ++i) {
    sh.screen.printAt(kFirstListRow + i / 5, kColumns[i % 5],
                      st.names[st.firstShown + i], attr);
  }
  // (shown + 4) / 5 rounds up to whole rows: 13 names fill 3 rows, so the result is 2 + 3 + 1 = 6,
  // while an empty list gives 3.
  return kFirstListRow + (shown + 4) / 5 + 1;
}

void showDirLine(Shell& sh, const std::string& pattern) {
  std::string shown = "Dir=" + upperCase(pattern);
  int col = std::max(1, 40 - static_cast<int>(pattern.size()) / 2 - 4);
  sh.screen.printAt(1, col, shown, sh.currentAttr());
}

}  // namespace

std::string fileNameRefusal(const std::string& name) {
  if (name.empty()) {
    return "no file name given";
  }
  if (name.find_first_of("*?") != std::string::npos) {
    return "no * or ? in a file name";
  }
  // This test comes before the one for a leading point, so "..\X" is reported as a folder and not
  // as a name without letters.
  if (name.find_first_of("\\/:") != std::string::npos || name == "." ||
      name == "..") {
    return "no folder in the name: data folder only";
  }
  if (name[0] == '.') {
    return "the name needs letters before its point";
  }
  for (char c : name) {
    // Where char is signed, bytes from 128 up are negative; without the cast they would count as
    // control characters.
    if (static_cast<unsigned char>(c) < 32) {
      return "no control characters in a file name";
    }
  }
  return "";
}

std::string listedName(const std::string& entry) {
  size_t point = entry.find('.');
  std::string name = point == std::string::npos || entry[0] == '\\'
                         ? entry
                         : entry.substr(0, std::min(entry.size(), point + 4));
  return padTo(name, std::max<size_t>(12, name.size()));
}

std::string dataPathForCd(const std::string& path) {
  std::string p = path;
  // A path that already ends in a backslash is returned as typed, before a leading backslash could
  // be added: "DATA\" stays "DATA\", while "DATA" becomes "\DATA\".
  if (!p.empty() && p.back() == '\\') {
    return p;
  }
  if (!p.empty() && p.back() != ':') {
    p += "\\";
  }
  if (p.size() < 2 || p[1] != ':') {
    p = "\\" + p;
  }
  return p;
}

std::vector<std::string> companionExtensions(FileFormat format, bool kill) {
  if (format == FileFormat::kRandom) {
    if (kill) {
      return {".SCN", ".IND"};
    }
    return {".SCN", ".IND", ".ICF", ".ANL"};
  }
  if (kill) {
    return {".FRQ", ".MMO", ".ANL", ".ICF"};
  }
  return {".FRQ", ".MMO", ".ICF", ".ANL"};
}

int renameFileGroup(const std::filesystem::path& workDir,
                    const std::string& dataPath, const std::string& oldName,
                    const std::string& newName, FileFormat format) {
  const std::string from = beforePoint(oldName);
  const std::string to = beforePoint(newName);
  // The stems are checked, not the full names, since only the stems go into the paths. A name such
  // as "..\X" has an empty stem and is refused here.
  if (!plainName(from) || !plainName(to)) {
    return 0;
  }
  int renamed = 0;
  for (const std::string& ext : companionExtensions(format, false)) {
    auto source = resolveDosPath(workDir, dataPath + from + ext);
    auto target = resolveDosPath(workDir, dataPath + to + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec)) {
      continue;
    }
    if (renameNoReplace(source, target)) {
      ++renamed;
    }
  }
  return renamed;
}

int killFileGroup(const std::filesystem::path& workDir,
                  const std::string& dataPath, const std::string& name,
                  FileFormat format) {
  if (!plainName(name)) {
    return 0;
  }
  int deleted = 0;
  auto removeOne = [&](const std::string& dosName) {
    auto path = resolveDosPath(workDir, dosName);
    std::error_code ec;
    // Only files: a folder of the same name is never touched.
    if (!std::filesystem::is_directory(path, ec) &&
        ::unlink(path.c_str()) == 0) {
      ++deleted;
    }
  };
  // The exact name goes first, then the companions. For "TEST.FRQ" the loop meets the same file a
  // second time, but unlink then fails, so it is counted once.
  removeOne(dataPath + name);
  const std::string stem = beforePoint(name);
  if (plainName(stem)) {
    for (const std::string& ext : companionExtensions(format, true)) {
      removeOne(dataPath + stem + ext);
    }
  }
  return deleted;
}

SelectResult selectFile(Shell& sh, FilesState& files,
                        const SelectRequest& request) {
  FrequencyFile& file = files.file;
  FileSelectorState& st = files.selector;
  const std::string formatPattern = !request.pattern.empty() ? request.pattern
                                    : file.fileFormat == FileFormat::kRandom
                                        ? "*.scn"
                                        : "*.frq";
  std::string pattern = formatPattern;
  std::string answerDefault = request.defaultAnswer.value_or(file.fileStem);
  // A DIR command in an earlier call leaves its own pattern in st.pattern, so this call reads the
  // folder again instead of showing that list.
  if (st.pattern != pattern) {
    st.current = false;
  }
  clearScreen(sh);
  if (st.current) {
    showDirLine(sh, file.dataPath + pattern);
    st.firstShown = std::clamp(st.firstShown, 0, 920);
  }

  // Why the last disk command was refused, shown on the legend row in its
  // place until the next answer.
  std::string refusal;
  for (;;) {
    if (!st.current) {
      clearScreen(sh);
      readList(sh, files, pattern);
    }
    const int row = drawList(sh, st);
    sh.statusMessage = kLegend;
    showKeyLegend(sh);
    // The refusal is printed after showKeyLegend, which would otherwise overwrite it, and is
    // cleared at once so that the following pass shows the legend again.
    if (!refusal.empty()) {
      sh.screen.printAt(25, 1, padTo(refusal, kScreenCols), sh.currentAttr());
      refusal.clear();
    }

    FieldRequest& field = sh.field;
    field.prompt = "INPUT " + request.labelWord + " FILENAME " + file.dataPath;
    field.defaultText = answerDefault;
    field.row = row;
    field.column = 2;
    field.width = kAnswerWidth;
    field.upperCase = true;
    const bool paging = static_cast<int>(st.names.size()) > kSelectorPage;
    field.listScroll = paging;
    field.listOffset = st.firstShown;
    field.listLength = static_cast<int>(st.names.size());
    std::string answer = editField(sh);
    field.listScroll = false;
    // Paging comes back as an empty answer with moveDirection 1 and the new offset in listOffset.
    // st.current stays true, so the next pass draws another page without reading the disk.
    if (paging && sh.moveDirection == 1 && answer.empty()) {
      st.firstShown = field.listOffset;
      continue;
    }
    answer = upperCase(answer);

    if (answer == "\x1b") {
      closeWindows(sh, 5);
      return {true, "", ""};
    }
    if (answer.rfind("DIR ", 0) == 0) {
      pattern = answer.substr(4);
      file.fileStem.clear();
      answerDefault.clear();
      st.current = false;
      continue;
    }
    // Goes back to the working folder and to the format's own pattern, dropping one set by DIR;
    // the "CD\" command below keeps the current pattern.
    if (answer.rfind("CD.", 0) == 0) {
      file.dataPath.clear();
      pattern = formatPattern;
      st.current = false;
      continue;
    }
    if (answer.rfind("CD\\", 0) == 0) {
      file.dataPath = dataPathForCd(answer.substr(3));
      file.fileStem.clear();
      answerDefault.clear();
      st.current = false;
      continue;
    }
    if (answer.rfind("RENAME ", 0) == 0) {
      std::string rest = answer.substr(7);
      size_t blank = rest.find(' ');
      std::string from = rest.substr(0, blank);
      std::string to = blank == std::string::npos ? "" : rest.substr(blank + 1);
      to = to.substr(0, to.find(' '));
      if (to.empty()) {
        refusal = "RENAME refused: it needs the old and the new name";
      } else if (std::string why = !fileNameRefusal(from).empty()
                                       ? fileNameRefusal(from)
                                       : fileNameRefusal(to);
                 !why.empty()) {
        refusal = "RENAME refused: " + why;
      } else {
        renameFileGroup(sh.platform.workDir, file.dataPath, from, to,
                        file.fileFormat);
      }
      st.current = false;
      continue;
    }
    if (answer.rfind("KILL ", 0) == 0) {
      const std::string name = answer.substr(5);
      const std::string why = fileNameRefusal(name);
      if (!why.empty()) {
        refusal = "KILL refused: " + why;
      } else {
        killFileGroup(sh.platform.workDir, file.dataPath, name,
                      file.fileFormat);
      }
      answerDefault.clear();
      st.current = false;
      continue;
    }
    // The returned stem carries the folder, fileStem does not. An empty answer must give an empty
    // stem, not the bare folder, hence the test below.
    const std::string typedStem = beforePoint(answer);
    file.fileStem = stemOfName(answer);
    return {false,
            typedStem.empty() ? "" : upperCase(file.dataPath) + typedStem,
            answer};
  }
}

}  // namespace tb
