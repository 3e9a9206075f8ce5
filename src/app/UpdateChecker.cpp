/*
 * Runs periodic update checks on a single-shot timer, with the due times kept by a TUpdateSchedule
 * and measured from the clock that Start starts. Start builds the schedule from the intervals, so
 * SetIntervals only counts before it. When the timer fires, the schedule decides whether a check
 * is due, FCheckTask runs it, and Delivered reports the outcome back, re-arms the timer and emits
 * the signals.
 */
#include "app/UpdateChecker.h"

namespace zentrix {

TUpdateChecker::TUpdateChecker(std::string productPageUrl, std::string currentVersion, QObject* parent)
    : QObject(parent),
      FProductPageUrl(std::move(productPageUrl)),
      FCurrentVersion(std::move(currentVersion)),
      FCheck([](const std::string& address, const std::string& version) {
        return CheckForUpdateVerified(address, version);
      }),
      FCheckTask(this) {
  FTimer.setSingleShot(true);
  FTimer.setTimerType(Qt::CoarseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TUpdateChecker::TimerFired);
}

void TUpdateChecker::SetIntervals(std::chrono::milliseconds first, std::chrono::milliseconds retry) {
  FFirst = first;
  FRetry = retry;
}

void TUpdateChecker::Start(bool disabledBySwitch) {
  FClock.start();
  FSchedule = std::make_unique<TUpdateSchedule>(disabledBySwitch, std::chrono::milliseconds(0), FFirst, FRetry);
  Arm();
}

void TUpdateChecker::Arm() {
  FTimer.stop();
  const auto next = FSchedule->NextCheck();
  if (!next) return;
  // Schedule times are offsets from FClock's start. An overdue check gives a negative difference,
  // which is clamped so the timer fires at once. For example, a check due at 900000 ms with
  // 1000000 ms elapsed waits 0.
  const auto wait = std::max<std::chrono::milliseconds::rep>(0, (*next).count() - FClock.elapsed());
  FTimer.start(std::chrono::milliseconds(wait));
}

void TUpdateChecker::TimerFired() {
  // A firing that the schedule does not take as due only re-arms the timer for the schedule's next
  // time.
  if (!FSchedule->StartIfDue(std::chrono::milliseconds(FClock.elapsed()))) {
    Arm();
    return;
  }
  // The work owns copies of everything it reads; the checker may be gone when it ends.
  FCheckTask.Run([check = FCheck, url = FProductPageUrl, version = FCurrentVersion] { return check(url, version); },
                 [this](const TUpdateCheck& result) { Delivered(result); });
}

void TUpdateChecker::Delivered(const TUpdateCheck& result) {
  FSchedule->Finished(result.Outcome, std::chrono::milliseconds(FClock.elapsed()));
  Arm();
  if (result.Outcome == TUpdateOutcome::uoUpdateAvailable)
    emit UpdateAvailable(QString::fromStdString(result.NewVersion));
  emit CheckFinished();
}

}  // namespace zentrix
