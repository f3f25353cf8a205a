#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

/// The LPT1 stand-in: where printed text goes. A print run checks ready(),
/// writes its text and ends the job. Failures are ProgramErrors with the
/// codes the error handler knows (68 cannot be opened or started, 27 out of
/// paper, 24 stalled past the time-out, 25 the print command failed).
class Printer {
 public:
  virtual ~Printer() = default;
  /// True when output could be delivered now (the file can be opened for
  /// appending, the print command exists). Creates nothing.
  virtual bool ready() = 0;
  /// Sends text, opening the destination on the first write of a job.
  virtual void write(std::string_view bytes) = 0;
  /// Ends the job: closes the file, or closes the command's input and waits
  /// for it to finish. Nothing when no job is open.
  virtual void endJob() = 0;
};

/// Where --printer=DEST or TUNEBOX_PRINTER sends LPT1 output.
struct PrinterDestination {
  enum class Kind { kFile, kCommand };
  Kind kind = Kind::kFile;
  /// kFile: the file text is appended to.
  std::filesystem::path file;
  /// kCommand: program and arguments, run directly (never through a shell)
  /// with the text on its standard input.
  std::vector<std::string> command;
  bool operator==(const PrinterDestination&) const = default;
};

/// Default file destination when there is no printer.
constexpr const char* kPrinterFileName = "LPT1.PRN";

/// Reads a destination text: "|prog arg ..." is a command (words split at
/// blanks), anything else a file name, relative to `workDir` unless
/// absolute. Nothing for an empty text or a command without a program.
std::optional<PrinterDestination> parsePrinterDestination(
    std::string_view text, const std::filesystem::path& workDir);

/// The destination in force: the --printer value if given and valid, else
/// TUNEBOX_PRINTER's (`envValue`, may be null), else `lp` when
/// `hasDefaultPrinter` is true, else LPT1.PRN in `workDir`.
PrinterDestination choosePrinterDestination(
    const std::optional<std::string>& optionValue, const char* envValue,
    const std::filesystem::path& workDir, bool hasDefaultPrinter);

/// True when `lpstat -d` output names a system default destination.
bool lpstatNamesDefault(std::string_view output);

/// Asks the print system (lpstat -d, run without a shell, at most
/// `timeoutSeconds`) whether a default printer is configured; false when
/// lpstat is missing or does not answer in time.
bool systemHasDefaultPrinter(double timeoutSeconds = 3);

/// The --help lines describing the printer option.
std::string printerHelpText();

/// Appends to a file (or a printer device node such as /dev/usb/lp0).
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::filesystem::path file,
                       double stallTimeoutSeconds = 30)
      : file_(std::move(file)), stallTimeout_(stallTimeoutSeconds) {}
  ~FilePrinter() override;
  bool ready() override;
  void write(std::string_view bytes) override;
  void endJob() override;

 private:
  std::filesystem::path file_;
  double stallTimeout_;
  int fd_ = -1;
};

/// Pipes into a print command such as `lp`; its own output is discarded so
/// it cannot disturb the screen.
class CommandPrinter : public Printer {
 public:
  explicit CommandPrinter(std::vector<std::string> argv,
                          double timeoutSeconds = 30)
      : argv_(std::move(argv)), timeout_(timeoutSeconds) {}
  ~CommandPrinter() override;
  bool ready() override;
  void write(std::string_view bytes) override;
  void endJob() override;

 private:
  void start();
  std::vector<std::string> argv_;
  double timeout_;
  int fd_ = -1;
  pid_t pid_ = -1;
};

/// Collects the output of tests; can be switched off or made to fail.
class FakePrinter : public Printer {
 public:
  bool ready() override { return isReady; }
  void write(std::string_view bytes) override;
  void endJob() override;
  bool isReady = true;
  /// When not 0, every write throws a ProgramError with this code.
  int failCode = 0;
  std::string output;
  int jobsEnded = 0;
};

/// The printer for a destination.
std::unique_ptr<Printer> makePrinter(const PrinterDestination& destination);

}  // namespace tb
