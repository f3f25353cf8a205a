/*
 * Plays queued keys and pauses to a program on a clock that the waits themselves move forward. The
 * queueing calls append events to one script, head prepares the front event, and the waiting calls
 * then test, take or sleep towards it. Delays therefore run one after another, not from the moment
 * of queueing.
 */
#include "platform/scripted_console.h"

#include <algorithm>

namespace tb {

void ScriptedConsole::type(std::string_view text) {
  for (char c : text) {
    // The cast keeps bytes above 127 positive; a signed char would give negative key codes.
    key(static_cast<unsigned char>(c));
  }
}

void ScriptedConsole::key(int ch, double afterSeconds) {
  script_.push_back(Event{RawKey{ch, 0}, afterSeconds});
}

void ScriptedConsole::extended(int scanCode, double afterSeconds) {
  script_.push_back(Event{RawKey{0, scanCode}, afterSeconds});
}

void ScriptedConsole::pause(double seconds) {
  Event e;
  e.delay = seconds;
  e.isPause = true;
  script_.push_back(e);
}

bool ScriptedConsole::head(Event*& e) {
  while (!script_.empty()) {
    Event& front = script_.front();
    // A negative readyAt means not yet seen at the head. An event with delay 5 first looked at
    // when the clock is 100 becomes ready at 105, however early it was queued.
    if (front.readyAt < 0) {
      front.readyAt = clock_.now() + front.delay;
    }
    if (front.isPause && clock_.now() >= front.readyAt) {
      script_.pop_front();
      continue;
    }
    e = &front;
    return true;
  }
  return false;
}

bool ScriptedConsole::readKey(double timeoutSeconds, RawKey& out) {
  double deadline = clock_.now() + std::max(0.0, timeoutSeconds);
  for (;;) {
    Event* e = nullptr;
    if (!head(e)) {
      throw ScriptExhausted();
    }
    double now = clock_.now();
    if (!e->isPause && now >= e->readyAt) {
      out = e->key;
      script_.pop_front();
      return true;
    }
    // Tested after the key, so a key that becomes ready exactly at the deadline is still
    // delivered. With a time-out of zero or less this makes a single look without sleeping.
    if (now >= deadline) {
      return false;
    }
    // The front event may be a pause: the sleep then ends when it runs out, and head drops it on
    // the next pass.
    clock_.sleep(std::min(deadline, e->readyAt) - now);
  }
}

void ScriptedConsole::notePoll() {
  double now = clock_.now();
  if (now != lastPollAt_) {
    lastPollAt_ = now;
    stillPolls_ = 0;
    return;
  }
  // The count starts again whenever the clock has moved, so only polls at one unchanged time add
  // up.
  if (++stillPolls_ > kMaxStillPolls) {
    throw SpinDetected();
  }
}

bool ScriptedConsole::keyWaiting() {
  notePoll();
  Event* e = nullptr;
  if (!head(e)) {
    // Nothing more will be typed. A loop that only polls (a scan) would run
    // for ever, so the session ends once the polls or the virtual time
    // since the script ran out pass a generous bound.
    if (emptySince_ < 0) {
      emptySince_ = clock_.now();
    }
    if (++emptyPolls_ > kMaxEmptyPolls ||
        clock_.now() - emptySince_ > idleLimitSeconds) {
      throw ScriptExhausted();
    }
    return false;
  }
  return !e->isPause && clock_.now() >= e->readyAt;
}

InputWait ScriptedConsole::waitKeyOrInput(double timeoutSeconds,
                                          const InputSource& other) {
  double deadline = clock_.now() + std::max(0.0, timeoutSeconds);
  for (;;) {
    // Input is asked first, so it wins when a key is ready at the same moment.
    if (other.waiting && other.waiting()) {
      return InputWait::kInput;
    }
    Event* e = nullptr;
    bool haveKey = head(e);
    double now = clock_.now();
    if (haveKey && !e->isPause && now >= e->readyAt) {
      return InputWait::kKey;
    }
    // Only a due time still ahead counts. Without one and without a queued event nothing could end
    // the wait early, so it throws even if the time-out has not passed.
    double due = other.dueAt ? other.dueAt() : -1;
    bool inputDue = due > now;
    if (!haveKey && !inputDue) {
      throw ScriptExhausted();
    }
    if (now >= deadline) {
      return InputWait::kTimedOut;
    }
    double next = deadline;
    if (haveKey) {
      next = std::min(next, e->readyAt);
    }
    if (inputDue) {
      next = std::min(next, due);
    }
    clock_.sleep(next - now);
  }
}

}  // namespace tb
