#pragma once

#include <stdexcept>

namespace tb {

/// The main menu's entries. Every screen ends by naming the entry it wants;
/// the one dispatch loop enters it. Each entry does the work of those below
/// it: Restart > Redraw > MenuText > Resume.
enum class MenuEntry {
  kRestart,   ///< colours reloaded, screen cleared, frames drawn
  kRedraw,    ///< menu text drawn again with the per-screen state reset
  kMenuText,  ///< menu text drawn again without the Redraw resets
  kResume,    ///< straight to the key wait
  kKeyWait,   ///< the key wait without the Resume resets ("/")
  kQuit,      ///< the program ends
};

/// Unwinds from anywhere inside a screen to the main loop, which enters
/// Restart. Used by the error handler and by Esc at the standard prompts
/// that abandon a screen; caught in exactly one place.
class RestartRequest : public std::exception {
 public:
  const char* what() const noexcept override { return "restart"; }
};

}  // namespace tb
