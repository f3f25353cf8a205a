/*
 * Turns command-line arguments into a RigsimOptions value, or returns nothing with the reason in
 * `error`, and supplies the help text. One loop goes through the arguments left to right: it
 * handles the bare flags, splits the others into name and value, rejects unknown names, then
 * converts and stores the value. CI-V addresses, kinds and models share one digit parser. The
 * rules that tie family, port and kind together are checked after the loop, so these options may
 * come in any order.
 */
#include "rigsim_options.h"

#include <cctype>

#include "family_emulator.h"
#include "signal_schedule.h"

namespace tb::rigsim {

namespace {

// Takes one to four digits of the given base with no sign or spaces. Four digits reach at most
// 65535 in base 16, so v cannot overflow; callers apply their own narrower range.
std::optional<int> parseDigits(std::string_view text, int base) {
  if (text.empty() || text.size() > 4) {
    return std::nullopt;
  }
  int v = 0;
  for (char c : text) {
    // A character that is no hex digit becomes 99, above both bases in use, so the single
    // comparison below rejects foreign characters and digits too large for the base alike: C
    // counts as 12 and fails in base 10.
    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : std::isxdigit(static_cast<unsigned char>(c))
                ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                : 99;
    if (d >= base) {
      return std::nullopt;
    }
    v = v * base + d;
  }
  return v;
}

}  // namespace

std::optional<int> parseCivAddress(std::string_view text) {
  std::optional<int> v;
  // The length test sends a bare "0x" to the decimal branch, where the x is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    v = parseDigits(text.substr(2), 16);
  } else if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) {
    // "5CH" loses its suffix and is read as 5Ch, which is 92.
    v = parseDigits(text.substr(0, text.size() - 1), 16);
  } else {
    v = parseDigits(text, 10);
  }
  if (!v || *v < 0x01 || *v > 0xDF) {
    return std::nullopt;
  }
  return v;
}

std::optional<RigsimOptions> parseRigsimOptions(
    const std::vector<std::string>& args, std::string& error) {
  RigsimOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this flag, so a bad argument elsewhere still produces an error
      // instead of the help.
      o.help = true;
      continue;
    }
    if (arg == "--four-byte") {
      o.emulator.frequencyBytes = 4;
      continue;
    }
    if (arg == "--no-echo") {
      o.emulator.echo = false;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> value;
    // Only the first '=' splits, so a value may hold another: --signal=145.5=88.5 keeps 145.5=88.5
    // with its tone.
    size_t eq = arg.find('=');
    if (eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    // Checked before a value is fetched, so an unknown last argument is reported as unknown and
    // not as lacking a value. It also guarantees that the final else below can only be --link. A
    // flag written with a value, such as --no-echo=1, ends up here as well.
    if (name != "--address" && name != "--signal" && name != "--log" &&
        name != "--link" && name != "--family" && name != "--kind" &&
        name != "--model" && name != "--memories" && name != "--listen") {
      error = "unknown option " + arg;
      return std::nullopt;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return std::nullopt;
      }
      // Takes the next argument whatever it looks like, even if it begins with dashes, and steps
      // over it so that the loop does not read it as an option.
      value = args[++i];
    }
    if (name == "--address") {
      auto a = parseCivAddress(*value);
      if (!a) {
        error =
            "bad address " + *value + " (01h..DFh: 0x34, 34h, or decimal 52)";
        return std::nullopt;
      }
      o.emulator.address = *a;
    } else if (name == "--signal") {
      std::string why;
      auto list = parseSignalList(*value, &why);
      if (!list) {
        error = "bad signal " + *value + ": " + why;
        return std::nullopt;
      }
      // Repeated --signal options add up, in the order given; for the other options that take a
      // value the last one wins.
      o.emulator.signals.insert(o.emulator.signals.end(), list->begin(),
                                list->end());
    } else if (name == "--family") {
      if (!knownFamily(*value)) {
        error = "unknown family " + *value;
        return std::nullopt;
      }
      o.family = *value;
    } else if (name == "--listen") {
      const std::string& v = *value;
      // At most five digits keeps std::stoi within int, the largest being 99999; the test below
      // then applies the port limit. Port 0 passes.
      bool digits = !v.empty() && v.size() <= 5 &&
                    v.find_first_not_of("0123456789") == std::string::npos;
      std::optional<int> n;
      if (digits) {
        n = std::stoi(v);
      }
      if (!n || *n > 65535) {
        error = "bad port " + arg;
        return std::nullopt;
      }
      o.listenPort = *n;
    } else if (name == "--kind" || name == "--model") {
      auto n = parseDigits(*value, 10);
      // parseDigits lets four digits through, so the two-digit limit is set here. A minus sign is
      // already refused, so -1 cannot be typed in and keeps its meaning of "not given".
      if (!n || *n > 99) {
        error = "bad number " + arg;
        return std::nullopt;
      }
      (name == "--kind" ? o.kind : o.model) = *n;
    } else if (value->empty()) {
      // Only the path options reach this test; the branches above deal with an empty value in
      // their own way.
      error = name + " needs a value";
      return std::nullopt;
    } else if (name == "--log") {
      o.logPath = *value;
    } else if (name == "--memories") {
      o.memoriesPath = *value;
    } else {
      o.linkPath = *value;
    }
  }
  // Catches both mismatches at once: a network family without a port, and a port with a family
  // that uses a terminal. Port 0 counts as given.
  if (networkFamily(o.family) != (o.listenPort >= 0)) {
    error = networkFamily(o.family)
                ? "the " + o.family + " family needs --listen=PORT"
                : "--listen is for the rigctld and gqrx families";
    return std::nullopt;
  }
  // A kind left at -1 takes the family's default, while an explicit one must belong to the family.
  // Both need the final family, which may follow --kind on the command line.
  if (o.kind < 0) {
    o.kind = defaultKind(o.family);
  } else if (!kindFitsFamily(o.family, o.kind)) {
    error =
        "kind " + std::to_string(o.kind) + " is not a " + o.family + " radio";
    return std::nullopt;
  }
  return o;
}

std::string rigsimUsage() {
  // The first literal is wrapped in std::string so that + joins text; two plain literals cannot be
  // added.
  return std::string(
             "usage: tunebox-rigsim [options]\n"
             "Acts as a radio (an Icom unless --family says otherwise) on a "
             "new\n"
             "pseudo-terminal and prints the terminal's path on the first "
             "line of\n"
             "standard output. Point COM1 at it:\n"
             "  tunebox --com1=/dev/pts/N   (or TUNEBOX_COM1=/dev/pts/N)\n"
             "Options take their value after '=' or as the next argument.\n"
             "options:\n"
             "  --address=ADDR    CI-V address: 0x34 or 34h in hex, 52 in "
             "decimal\n"
             "                    (default 0x08)\n") +
         std::string(signalHelpText()) +
         "  --log=FILE        write every frame received (RX) and every "
         "answer\n"
         "                    (TX) as a line of hex bytes; after each RX "
         "an AT\n"
         "                    line: the monotonic time it was complete, "
         "the\n"
         "                    frequency in Hz, the mode and the other "
         "settings\n"
         "  --link=PATH       also make PATH a symbolic link to the terminal\n"
         "  --four-byte       a radio with four frequency bytes (IC-735 "
         "style)\n"
         "  --no-echo         do not echo frames (interfaces without echo)\n"
         "  --family=NAME     the radio family: icom (default), yaesu, "
         "kenwood,\n"
         "                    ar3000, nrd, drake, aor2500, opto; rigctld or "
         "gqrx\n"
         "                    (with --listen) a network radio; tnc acts as a"
         "\n"
         "                    packet TNC instead (with --help: its options)\n"
         "  --kind=N          the catalogue kind of the family's variant\n"
         "  --listen=PORT     rigctld and gqrx: serve the rigctld protocol on "
         "TCP\n"
         "                    127.0.0.1:PORT (0 picks a free port) and print "
         "the\n"
         "                    address instead of a terminal's path; rigctld "
         "answers\n"
         "                    \\get_dcd, gqrx only l STRENGTH and l SQL "
         "(dBFS)\n"
         "  --model=N         the Kenwood model number answered to ID "
         "(default 9)\n"
         "  --memories=FILE   memory channels the radio starts with, one "
         "a line:\n"
         "                    CHANNEL MHZ MODE [ATT AGC BANDWIDTH STEP-HZ "
         "LOCKOUT]\n"
         "  A channel may end in =TONE for the OptoScan decoders: a CTCSS "
         "tone\n"
         "  (=88.5), a DCS code (=D023) or DTMF keys (=#123)\n"
         "  --help            show this text (with --family=tnc: the TNC's)\n"
         "  --version         show the version\n"
         "Stops on SIGINT or SIGTERM.\n";
}

}  // namespace tb::rigsim
