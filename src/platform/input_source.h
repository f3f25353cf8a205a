#pragma once

#include <functional>

namespace tb {

/// Input other than the keyboard that a key wait can also end on: the
/// receive side of a serial port. A real source gives a descriptor to poll;
/// a fake one says when its input is due on the (fake) clock.
struct InputSource {
  /// Polls readable (or hung up) when input arrives; -1 when the source has
  /// no descriptor.
  int fd = -1;
  /// True when input is waiting now. Only asked of sources without a
  /// descriptor.
  std::function<bool()> waiting;
  /// Sources without a descriptor: the clock time at which input is next
  /// due, so that a wait on a fake clock can jump there. Not set, or a time
  /// in the past with nothing waiting, means nothing is due.
  std::function<double()> dueAt;
  /// True when the wait can end on this source at all.
  bool active() const { return fd >= 0 || static_cast<bool>(waiting); }
};

/// How a wait on the keyboard and another input ended.
enum class InputWait { kKey, kInput, kTimedOut };

}  // namespace tb
