/*
 * Holds the timing state of the update check. StartIfDue marks a check as running once it is due,
 * and Finished ends it and either plans the next retry or turns checking off for good.
 */
#include "feeds/UpdateSchedule.h"

namespace zentrix {

// With the defaults and a start of 0, the first check is due at 15 minutes.
TUpdateSchedule::TUpdateSchedule(bool disabledBySwitch, TMs start, TMs firstInterval, TMs retryInterval)
    : FEnabled(!disabledBySwitch), FNext(start + firstInterval), FRetryInterval(retryInterval) {}

std::optional<TUpdateSchedule::TMs> TUpdateSchedule::NextCheck() const {
  if (!FEnabled || FRunning) return std::nullopt;
  return FNext;
}

bool TUpdateSchedule::StartIfDue(TMs now) {
  // A now equal to FNext already counts as due.
  if (!FEnabled || FRunning || now < FNext) return false;
  FRunning = true;
  return true;
}

void TUpdateSchedule::Finished(TUpdateOutcome outcome, TMs now) {
  FRunning = false;
  if (outcome == TUpdateOutcome::uoUpdateAvailable) {
    // One offer per run, whatever the answer.
    FEnabled = false;
    return;
  }
  // The retry is measured from when the check ended, not from when it started.
  FNext = now + FRetryInterval;
}

}  // namespace zentrix
