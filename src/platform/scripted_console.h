#pragma once

#include <deque>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"

namespace tb {

/// Thrown by a scripted console when the program asks for keys again and
/// again while no time passes: a loop that spins, which on a real terminal
/// burns a core. It ends the test with a failure rather than a hang.
class SpinDetected : public std::runtime_error {
 public:
  SpinDetected()
      : std::runtime_error("keys polled without end while no time passed") {}
};

/// Console for headless runs: keys come from a script, the screen is only
/// counted, and time passes on the given (normally fake) clock. When the
/// script is used up the next key wait throws ScriptExhausted (and so does
/// keyWaiting, after a bound, so polling loops end too). A poll loop in
/// which no time passes throws SpinDetected.
class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(Clock& clock) : clock_(clock) {}

  /// Queues typed characters, each available at once.
  void type(std::string_view text);
  /// Queues one ordinary key (a character code).
  void key(int ch, double afterSeconds = 0);
  /// Queues an extended key by its PC scan code (F1 = 59, Up = 72, ...).
  void extended(int scanCode, double afterSeconds = 0);
  /// Nothing arrives for this many seconds before the next queued key.
  void pause(double seconds);
  size_t pending() const { return script_.size(); }

  void present(const ScreenBuffer& screen) override { ++presents_; }
  bool readKey(double timeoutSeconds, RawKey& out) override;
  bool keyWaiting() override;
  /// Jumps the clock to the next key, the input's due time or the end of
  /// the wait, whichever is first. Throws ScriptExhausted when no key is
  /// left and no input is due.
  InputWait waitKeyOrInput(double timeoutSeconds,
                           const InputSource& other) override;
  void bell() override { ++bells_; }
  void suspend() override { ++suspends_; }
  void resume(const ScreenBuffer& screen) override { ++resumes_; }

  /// Virtual seconds a polling loop may run after the script is used up.
  double idleLimitSeconds = 3600;

  int bells() const { return bells_; }
  int suspends() const { return suspends_; }
  int presents() const { return presents_; }

 private:
  struct Event {
    RawKey key;
    double delay = 0;
    bool isPause = false;
    double readyAt = -1;  // set when the event reaches the head
  };
  /// Drops leading pauses that have run out; false when nothing is queued.
  bool head(Event*& e);

  static constexpr long kMaxEmptyPolls = 1000000;
  /// Polls at one and the same time before a loop counts as spinning: far
  /// more than any screen polls between two waits.
  static constexpr long kMaxStillPolls = 2000000;
  /// Counts polls that found the clock where the last one did.
  void notePoll();
  double lastPollAt_ = -1;
  long stillPolls_ = 0;
  Clock& clock_;
  std::deque<Event> script_;
  double emptySince_ = -1;
  long emptyPolls_ = 0;
  int bells_ = 0;
  int suspends_ = 0;
  int presents_ = 0;
  int resumes_ = 0;
};

}  // namespace tb
