#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "icom_emulator.h"
#include "memory_store.h"

namespace tb::rigsim {

/// One emulated radio of any family: bytes from the controller in, the
/// bytes the radio sends back out. Every command it took in (well formed or
/// not) is kept in `commands`, every answer in `answers`, for the log.
class FamilyEmulator {
 public:
  virtual ~FamilyEmulator() = default;
  virtual std::string receive(std::string_view bytes, double elapsed) = 0;
  /// Frequency in Hz and the family's own mode value, for tests.
  virtual uint64_t frequencyHz() const = 0;
  virtual int mode() const = 0;
  /// The settings a tune line carries besides frequency and mode
  /// ("step=12500 att=1"), for the log; "" for radios without any.
  virtual std::string settingsText() const { return {}; }

  std::vector<std::string> commands;
  std::vector<std::string> answers;
};

/// What picks and shapes an emulator.
struct FamilyOptions {
  std::string family = "icom";
  /// Catalogue kind of the family's variant (0 = the family's first).
  int kind = 0;
  /// Kenwood model number answered to ID.
  int model = 9;
  EmulatorOptions icom;
  /// The memory channels the radio starts with.
  MemoryStore memories;
};

/// The families known by name ("icom", "yaesu", "kenwood", "ar3000", "nrd",
/// "drake", "aor2500", "opto", "rigctld", "gqrx").
bool knownFamily(std::string_view family);
/// True when `kind` is one of the family's catalogue kinds.
bool kindFitsFamily(std::string_view family, int kind);
/// The family's default kind when --kind is not given.
int defaultKind(std::string_view family);
std::unique_ptr<FamilyEmulator> makeEmulator(const FamilyOptions& options);

/// The busy channel at `hz` at `elapsed`, if any.
const Signal* signalAt(const std::vector<Signal>& signals, uint64_t hz,
                       double elapsed);

// One maker per family, each in its own file.
std::unique_ptr<FamilyEmulator> makeYaesuEmulator(const FamilyOptions& o);
std::unique_ptr<FamilyEmulator> makeKenwoodEmulator(const FamilyOptions& o);
std::unique_ptr<FamilyEmulator> makeAr3000Emulator(const FamilyOptions& o);
std::unique_ptr<FamilyEmulator> makeNrdEmulator(const FamilyOptions& o);
std::unique_ptr<FamilyEmulator> makeDrakeEmulator(const FamilyOptions& o);
std::unique_ptr<FamilyEmulator> makeAor2500Emulator(const FamilyOptions& o);
std::unique_ptr<FamilyEmulator> makeOptoEmulator(const FamilyOptions& o);
/// "rigctld" (Hamlib's dialect) and "gqrx" (the SDR programs'), served on a
/// TCP port.
std::unique_ptr<FamilyEmulator> makeRigctldEmulator(const FamilyOptions& o);
/// The rigctld name of the network emulators' mode value.
std::string_view rigctldModeNameOf(int mode);
/// True for the families served on a TCP port instead of a terminal.
bool networkFamily(std::string_view family);

/// Splits a byte stream into lines ended by CR or LF; empty lines are
/// dropped, an overlong line is thrown away.
class LineSplitter {
 public:
  std::vector<std::string> feed(std::string_view bytes);

 private:
  std::string pending_;
};

/// A radio that takes text lines ended by CR and may answer each one: the
/// line feeding, the log and the state every such radio keeps.
class LineEmulator : public FamilyEmulator {
 public:
  std::string receive(std::string_view bytes, double elapsed) override;
  uint64_t frequencyHz() const override { return hz_; }
  int mode() const override { return mode_; }

 protected:
  LineEmulator(const FamilyOptions& o, int startMode)
      : signals_(o.icom.signals), memories_(o.memories), mode_(startMode) {}
  /// What the radio makes of a raw line before reading it; an empty result
  /// is ignored.
  virtual std::string prepare(std::string line) const { return line; }
  /// One line taken; the answer to send back, or "".
  virtual std::string handle(std::string_view line, double elapsed) = 0;

  std::vector<Signal> signals_;
  MemoryStore memories_;
  uint64_t hz_ = 0;
  int mode_;

 private:
  LineSplitter lines_;
};

}  // namespace tb::rigsim
