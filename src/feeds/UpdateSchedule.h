#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "feeds/WebUpdate.h"

namespace zentrix {

// When the bar looks for a newer version: first one interval after start, then every retry
// interval after each check that found nothing or failed; never again once a version was offered,
// and never with the "NUC" switch. Driven by a monotonic time the caller passes in.
class TUpdateSchedule {
 public:
  using TMs = std::chrono::milliseconds;
  static constexpr TMs kFirstInterval = std::chrono::minutes(15);
  static constexpr TMs kRetryInterval = std::chrono::hours(5);

  TUpdateSchedule(bool disabledBySwitch, TMs start, TMs firstInterval = kFirstInterval,
                  TMs retryInterval = kRetryInterval);

  bool Enabled() const { return FEnabled; }
  bool Running() const { return FRunning; }
  // When the next check is due; nothing while off or while a check runs.
  std::optional<TMs> NextCheck() const;
  // True, and the check counts as running, when one is due at now and none runs.
  bool StartIfDue(TMs now);
  // The running check ended at now with this outcome.
  void Finished(TUpdateOutcome outcome, TMs now);

 private:
  bool FEnabled;
  bool FRunning = false;
  TMs FNext;
  TMs FRetryInterval;
};

}  // namespace zentrix
