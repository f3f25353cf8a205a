#pragma once

#include <string>

#include "radio/families/rigctld/rigctld_protocol.h"

namespace tb {

/// How a network radio tells whether a channel is busy, found out when the
/// link is opened.
enum class NetListening {
  kUnknown,       ///< not connected yet
  kDcd,           ///< \get_dcd: the radio's squelch
  kStrength,      ///< l STRENGTH (dB over S9) against the threshold
  kSquelchLevel,  ///< l STRENGTH above l SQL, both in dBFS (SDR programs)
  kNone,          ///< the server answers neither: nothing is ever heard
};

/// What a network radio keeps between commands.
struct RigctldState {
  /// The answer lines of the command in progress.
  RigctldLines answer;
  /// The rigctld mode name last set on this connection ("" after a
  /// connect, so the first tune sends it).
  std::string modeSent;
  NetListening listening = NetListening::kUnknown;
  /// The server also answers l STRENGTH (for the signal bar under \get_dcd).
  bool strength = false;
  /// The last refusal ("F 2500000000: RPRT -1"), shown until the next.
  std::string refusal;
};

}  // namespace tb
