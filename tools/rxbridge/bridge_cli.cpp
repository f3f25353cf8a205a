/*
 * Turns the command-line words into one import or export run and reports the result as text plus
 * an exit status. runBridgeCommand sorts the arguments into options and plain words, then hands
 * three words to importCommand or exportCommand. Both first read the data folder from the
 * configuration, let splitStem settle the stem and format, and leave the file work to the
 * functions of bridge_files.h. Status 2 means the words themselves were wrong, 1 that a file could
 * not be read, used or written.
 */
#include "bridge_cli.h"

#include "bridge_files.h"
#include "files/chirp_csv.h"
#include "files/file_selector.h"
#include "platform/dos_path.h"
#include "platform/program_error.h"
#include "platform/whole_file.h"
#include "shell/format.h"

#ifndef TUNEBOX_VERSION
#define TUNEBOX_VERSION "0"
#endif

namespace tb {

namespace {

// A CSV named on the command line: as given, else in the data folder.
std::filesystem::path findCsv(const std::filesystem::path& workDir,
                              const std::string& dataPath,
                              const std::string& name) {
  // An absolute name replaces workDir here, as operator/ of std::filesystem::path does, so full
  // paths work too.
  std::filesystem::path given = workDir / name;
  std::error_code ec;
  // A name with a slash is taken as a path and never looked up in the data folder; if it is
  // absent, readCsvFile reports that. The error_code overload makes a failed check count as absent
  // instead of throwing.
  if (std::filesystem::exists(given, ec) || name.find('/') != name.npos) {
    return given;
  }
  return resolveDosPath(workDir, dataPath + name);
}

// STEM, or STEM.FRQ / STEM.SCN: the stem and the format the name asks for.
bool splitStem(const std::string& word, std::string& stem, bool& random,
               std::string& why) {
  stem = word;
  // The first dot splits the word, so A.B.FRQ asks for the extension .B.FRQ and is refused.
  auto dot = word.find('.');
  if (dot != std::string::npos) {
    std::string ext = upperCase(word.substr(dot));
    if (ext == ".SCN") {
      // Only ever set, never cleared: a bare stem keeps what --random chose.
      random = true;
    } else if (ext != ".FRQ") {
      why = "the frequency file is named by its stem, or STEM.FRQ or STEM.SCN";
      return false;
    }
    stem = word.substr(0, dot);
  }
  why = fileNameRefusal(stem);
  if (why.empty() && stem.size() > 8) {
    why = "a file stem has at most 8 characters";
  }
  stem = upperCase(stem);
  return why.empty();
}

int importCommand(const std::vector<std::string>& words, bool random,
                  bool append, const std::filesystem::path& workDir,
                  std::ostream& out, std::ostream& err) {
  TargetFile target{workDir, dataPathFromConfig(workDir), "", {}};
  std::string why;
  if (!splitStem(words[2], target.stem, random, why)) {
    err << "rxbridge: " << words[2] << ": " << why << "\n";
    return 2;
  }
  target.format = random ? FileFormat::kRandom : FileFormat::kStandard;
  CsvFileRead read = readCsvFile(findCsv(workDir, target.dataPath, words[1]));
  if (!read.error.empty() || !read.list.refusal.empty()) {
    err << "rxbridge: " << words[1] << ": "
        << (read.error.empty() ? read.list.refusal : read.error) << "\n";
    return 1;
  }
  const CsvImport& list = read.list;
  for (const auto& s : list.skipped) {
    out << "line " << s.line << " skipped: " << s.text << "\n";
  }
  for (const auto& c : list.changed) {
    out << "line " << c.line << ": " << c.text << "\n";
  }
  // Stops before the write, so an empty list cannot replace a file that has records. The skipped
  // lines are already printed and show why nothing was left.
  if (list.records.empty()) {
    err << "rxbridge: " << words[1] << ": no channels to import ("
        << list.skipped.size() << " line(s) skipped)\n";
    return 1;
  }
  std::vector<FrequencyRecord> records;
  for (const auto& r : list.records) {
    records.push_back(r.record);
  }
  WriteOutcome w = writeImportedRecords(target, records, append);
  if (!w.error.empty()) {
    err << "rxbridge: " << w.error << "\n";
    return 1;
  }
  out << "imported " << w.written << " record(s) from " << words[1] << " into "
      << targetName(target) << " (" << w.total << " record(s) in the file)";
  if (!list.skipped.empty()) {
    out << "; " << list.skipped.size() << " line(s) skipped";
  }
  out << "\n";
  // Still status 0: the records that fit were written. Only a STANDARD target counts records here.
  if (w.leftOut > 0) {
    out << w.leftOut << " record(s) left out: a frequency file holds at most "
        << FrequencyFile::recordCapacity << " (use --random for more)\n";
  }
  return 0;
}

int exportCommand(const std::vector<std::string>& words,
                  const std::filesystem::path& workDir, std::ostream& out,
                  std::ostream& err) {
  TargetFile source{workDir, dataPathFromConfig(workDir), "", {}};
  bool random = false;
  std::string why;
  if (!splitStem(words[1], source.stem, random, why)) {
    err << "rxbridge: " << words[1] << ": " << why << "\n";
    return 2;
  }
  // A bare stem asks for STANDARD, and readFrequencyFileRecords then turns to the RANDOM store if
  // there is no STEM.FRQ; STEM.SCN goes straight to the store.
  source.format = random ? FileFormat::kRandom : FileFormat::kStandard;
  FileRecords file = readFrequencyFileRecords(source);
  if (!file.error.empty()) {
    err << "rxbridge: " << file.error << "\n";
    return 1;
  }
  std::vector<int> skipped;
  std::string csv = writeChirpCsv(file.records, &skipped);
  try {
    // The CSV goes to workDir, not to the data folder, unless the name is an absolute path.
    // Nothing has been reported yet, so a failed write leaves only the error line.
    writeFileAtomic(workDir / words[2], csv);
  } catch (const ProgramError& e) {
    err << "rxbridge: " << words[2] << ": " << e.what() << "\n";
    return 1;
  }
  for (int n : skipped) {
    out << "record " << n << " left out: it has no frequency\n";
  }
  if (file.cut) {
    out << "only the first " << FrequencyFile::recordCapacity << " records of "
        << targetName(source) << " were read\n";
  }
  // Records without a frequency are in file.records but not in the CSV: 50 read with 3 skipped
  // gives 47.
  out << "exported " << file.records.size() - skipped.size() << " record(s) to "
      << words[2] << "\n";
  return 0;
}

}  // namespace

std::string bridgeUsage() {
  return "usage: rxbridge                      import interactively (from "
         "tunebox's \"I\")\n"
         "       rxbridge import FILE.csv STEM [--random] [--append]\n"
         "       rxbridge export STEM FILE.csv\n"
         "\n"
         "  import     read a CHIRP CSV export or a spreadsheet list with a\n"
         "             Frequency column into STEM.FRQ in the data folder\n"
         "             (replacing it, unless --append)\n"
         "  export     write STEM.FRQ (or STEM.SCN) as CHIRP CSV\n"
         "\n"
         "options:\n"
         "  --random   import into the RANDOM store STEM.SCN\n"
         "  --append   add the records after those the file holds\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "\n"
         "The data folder is the one tunebox.cfg in the current folder "
         "names.\n";
}

int runBridgeCommand(const std::vector<std::string>& args,
                     const std::filesystem::path& workDir, std::ostream& out,
                     std::ostream& err) {
  std::vector<std::string> words;
  bool random = false, append = false;
  // Options may stand before, between or after the words. --help and --version act as soon as they
  // are reached, so an unknown option before them wins.
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      out << bridgeUsage();
      return 0;
    }
    if (a == "--version") {
      out << "rxbridge " << TUNEBOX_VERSION << "\n";
      return 0;
    }
    if (a == "--random") {
      random = true;
    } else if (a == "--append") {
      append = true;
    } else if (a.rfind("--", 0) == 0) {
      err << "rxbridge: unknown option " << a << " (try --help)\n";
      return 2;
    } else {
      words.push_back(a);
    }
  }
  if (words.size() == 3 && words[0] == "import") {
    return importCommand(words, random, append, workDir, out, err);
  }
  // Export refuses --random and --append rather than ignoring them; the format comes from the
  // extension of STEM.
  if (words.size() == 3 && words[0] == "export" && !random && !append) {
    return exportCommand(words, workDir, out, err);
  }
  err << "rxbridge: expected \"import FILE.csv STEM\" or \"export STEM "
         "FILE.csv\" (try --help)\n";
  return 2;
}

}  // namespace tb
