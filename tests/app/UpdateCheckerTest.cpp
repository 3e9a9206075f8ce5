// The bar's update check on the event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/UpdateChecker.h"
#include "feeds/UpdateSchedule.h"

namespace zentrix {
namespace {

using namespace std::chrono_literals;
using TMs = std::chrono::milliseconds;

// --- The checker on the event loop ------------------------------------------------------------

// Runs the event loop until pred holds or the time is up.
template <typename TPred>
bool ProcessUntil(TPred pred, TMs timeout = 5s) {
  QElapsedTimer clock;
  clock.start();
  while (!pred() && clock.elapsed() < timeout.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return pred();
}

class UpdateCheckerTest : public ::testing::Test {
 protected:
  // A worker still running would outlive the fixture it reports to.
  void TearDown() override {
    ProcessUntil([this] { return FRunning == 0; });
    ProcessUntil([] { return false; }, 50ms);
  }

  // A check that takes a while on its worker thread and answers what the test asks for.
  void Prepare(TUpdateChecker& checker, TUpdateOutcome outcome, TMs first = 50ms, TMs retry = 80ms) {
    checker.SetIntervals(first, retry);
    checker.SetCheck([this, outcome](const std::string& url, const std::string& version) {
      FUrl = url;
      FVersion = version;
      FOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
      const int running = ++FRunning;
      FMaxRunning = std::max(FMaxRunning.load(), running);
      std::this_thread::sleep_for(100ms);
      ++FCalls;
      --FRunning;
      return TUpdateCheck{outcome, "2.0.0.0"};
    });
  }
  std::atomic<int> FCalls{0};
  std::atomic<int> FRunning{0};
  std::atomic<int> FMaxRunning{0};
  std::atomic<bool> FOnUiThread{true};
  std::string FUrl, FVersion;
};

TEST_F(UpdateCheckerTest, ChecksOffTheUiThreadAndOffersANewerVersionOnce) {
  TUpdateChecker checker("https://zentrix.invalid/webupdate.html", "1.8.0.0");
  Prepare(checker, TUpdateOutcome::uoUpdateAvailable);
  QSignalSpy offers(&checker, &TUpdateChecker::UpdateAvailable);
  checker.Start(false);
  ASSERT_TRUE(ProcessUntil([&] { return offers.count() == 1; }));
  EXPECT_EQ(offers.at(0).at(0).toString(), "2.0.0.0");
  EXPECT_FALSE(FOnUiThread);
  EXPECT_EQ(FUrl, "https://zentrix.invalid/webupdate.html");
  EXPECT_EQ(FVersion, "1.8.0.0");
  // Well past several retry intervals: no second check, no second question.
  ProcessUntil([] { return false; }, 500ms);
  EXPECT_EQ(FCalls, 1);
  EXPECT_EQ(offers.count(), 1);
  EXPECT_FALSE(checker.Enabled());
}

TEST_F(UpdateCheckerTest, KeepsCheckingAfterNothingFoundButNeverTwoAtOnce) {
  TUpdateChecker checker("https://zentrix.invalid/webupdate.html", "1.8.0.0");
  // The retry interval is shorter than a check takes.
  Prepare(checker, TUpdateOutcome::uoNoUpdate, 20ms, 10ms);
  QSignalSpy offers(&checker, &TUpdateChecker::UpdateAvailable);
  QSignalSpy finished(&checker, &TUpdateChecker::CheckFinished);
  checker.Start(false);
  ASSERT_TRUE(ProcessUntil([&] { return finished.count() >= 3; }));
  EXPECT_EQ(FMaxRunning, 1);
  EXPECT_EQ(offers.count(), 0);
  EXPECT_TRUE(checker.Enabled());
}

TEST_F(UpdateCheckerTest, NucNeverChecks) {
  TUpdateChecker checker("https://zentrix.invalid/webupdate.html", "1.8.0.0");
  Prepare(checker, TUpdateOutcome::uoUpdateAvailable, 1ms, 1ms);
  checker.Start(true);
  ProcessUntil([] { return false; }, 300ms);
  EXPECT_EQ(FCalls, 0);
}

TEST_F(UpdateCheckerTest, AResultArrivingAfterTheCheckerIsGoneIsDropped) {
  {
    TUpdateChecker checker("https://zentrix.invalid/webupdate.html", "1.8.0.0");
    Prepare(checker, TUpdateOutcome::uoUpdateAvailable, 1ms, 1ms);
    checker.Start(false);
    ASSERT_TRUE(ProcessUntil([&] { return FRunning == 1; }));
  }
  // The worker finishes against a destroyed checker; nothing may touch it.
  ASSERT_TRUE(ProcessUntil([&] { return FCalls == 1; }));
  ProcessUntil([] { return false; }, 100ms);
}

}  // namespace
}  // namespace zentrix
