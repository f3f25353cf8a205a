/*
 * Passes a frequency file's stem and format between programs through a small text note that is
 * deleted as it is taken, before its content is checked, so a refused note is not met again.
 */
#include "files/import_handover.h"

#include "files/file_selector.h"
#include "platform/dos_path.h"
#include "platform/whole_file.h"

namespace tb {

void writeImportHandOver(const std::filesystem::path& workDir,
                         const ImportHandOver& note) {
  writeFileAtomic(resolveDosPath(workDir, kImportHandOverName),
                  note.stem + "\r\n" +
                      (note.format == FileFormat::kRandom ? "1" : "0") +
                      "\r\n");
}

std::optional<ImportHandOver> takeImportHandOver(
    const std::filesystem::path& workDir) {
  auto path = resolveDosPath(workDir, kImportHandOverName);
  auto bytes = readWholeFile(path, 4096);
  dropImportHandOver(workDir);
  if (!bytes) {
    return std::nullopt;
  }
  // "AIR\r\n1\r\n" gives stem AIR and RANDOM; without a line end the whole text is the stem and
  // the format stays STANDARD.
  size_t end = bytes->find_first_of("\r\n");
  ImportHandOver note;
  note.stem = bytes->substr(0, end);
  if (end != std::string::npos) {
    size_t next = bytes->find_first_not_of("\r\n", end);
    if (next != std::string::npos && (*bytes)[next] == '1') {
      note.format = FileFormat::kRandom;
    }
  }
  if (!fileNameRefusal(note.stem).empty() ||
      note.stem.find('.') != std::string::npos) {
    return std::nullopt;
  }
  return note;
}

void dropImportHandOver(const std::filesystem::path& workDir) {
  // With the error code, a failed removal does not throw.
  std::error_code ec;
  std::filesystem::remove(resolveDosPath(workDir, kImportHandOverName), ec);
}

}  // namespace tb
