// Work off the interface thread: the answer comes back on the interface thread, only for the
// newest request, and never to a receiver or task that is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gui/BackgroundRunner.h"

namespace zentrix {
namespace {

using namespace std::chrono_literals;

// Answers reach the test only through the Qt event loop, so tests pump events in 10 ms slices
// instead of sleeping. The loop stops once pred holds or the timeout runs out, and pred is asked
// once more at the end so a condition met on the last pass still counts.
template <typename TPred>
bool ProcessUntil(TPred pred, std::chrono::milliseconds timeout = 5s) {
  QElapsedTimer clock;
  clock.start();
  while (!pred() && clock.elapsed() < timeout.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return pred();
}

// Lets a test hold a piece of work until it says so.
struct TGate {
  std::promise<void> Open;
  std::shared_future<void> Opened = Open.get_future().share();
};

class BackgroundTaskTest : public ::testing::Test {
 protected:
  // Work still held by a test must not outlive it.
  void TearDown() override {
    // Each HeldWork lambda captures this and decrements FWorkers on its worker thread. Pumping
    // events until the count reaches zero keeps the fixture alive until every held lambda has
    // returned, and lets any answer they post be delivered meanwhile.
    ProcessUntil([this] { return FWorkers == 0; });
  }

  // Work that waits for gate, then answers value.
  auto HeldWork(const std::shared_ptr<TGate>& gate, int value) {
    // Counted when the work is built, not when it starts, so TearDown also waits for work that is
    // queued but not yet running.
    ++FWorkers;
    return [this, gate, value] {
      gate->Opened.wait();
      --FWorkers;
      return value;
    };
  }
  // Atomic because it is decremented on worker threads and read on the test thread.
  std::atomic<int> FWorkers = 0;
};

TEST_F(BackgroundTaskTest, WorkRunsOffTheInterfaceThreadAndTheAnswerComesBackOnIt) {
  QObject receiver;
  TBackgroundTask task(&receiver);
  std::thread::id workThread, doneThread;
  int answer = 0;
  task.Run(
      [&] {
        workThread = std::this_thread::get_id();
        return 42;
      },
      [&](int value) {
        doneThread = std::this_thread::get_id();
        answer = value;
      });
  // Busy is already true straight after Run, before any event has been processed.
  EXPECT_TRUE(task.Busy());
  ASSERT_TRUE(ProcessUntil([&] { return answer != 0; }));
  EXPECT_EQ(answer, 42);
  // The work ran on some other thread, but the done callback ran on this one, the thread that
  // pumps the events.
  EXPECT_NE(workThread, std::this_thread::get_id());
  EXPECT_EQ(doneThread, std::this_thread::get_id());
  EXPECT_FALSE(task.Busy());
}

// The first request's work is held at its gate until the second request's answer has arrived. Only
// then is the gate opened, so the older answer comes in last and must be dropped.
TEST_F(BackgroundTaskTest, ANewerRequestDropsTheOlderAnswer) {
  QObject receiver;
  TBackgroundTask task(&receiver);
  std::vector<int> answers;
  auto slow = std::make_shared<TGate>();
  task.Run(HeldWork(slow, 1), [&](int value) { answers.push_back(value); });
  task.Run([] { return 2; }, [&](int value) { answers.push_back(value); });
  ASSERT_TRUE(ProcessUntil([&] { return !answers.empty(); }));
  slow->Open.set_value();
  ASSERT_TRUE(ProcessUntil([&] { return !task.Busy(); }));
  // Pumps a further 50 ms with a predicate that never holds, giving a stale answer the chance to
  // arrive before the check.
  ProcessUntil([] { return false; }, 50ms);
  EXPECT_EQ(answers, std::vector<int>{2});
}

TEST_F(BackgroundTaskTest, DropThrowsAwayTheAnswerUnderWay) {
  QObject receiver;
  TBackgroundTask task(&receiver);
  bool answered = false;
  task.Run([] { return 1; }, [&](int) { answered = true; });
  // Dropping right after Run lets the work still finish and Busy clear, but the done callback must
  // never run.
  task.Drop();
  ASSERT_TRUE(ProcessUntil([&] { return !task.Busy(); }));
  EXPECT_FALSE(answered);
}

// In one case the receiver is deleted and then the task, in the other only the task. Either way
// the work stays held at its gate until both deletions are over.
TEST_F(BackgroundTaskTest, NoAnswerReachesAGoneReceiverOrAGoneTask) {
  struct TCase {
    const char* Name;
    bool DeleteReceiver;
  };
  for (const TCase c : {TCase{"receiver gone", true}, TCase{"task gone, receiver alive", false}}) {
    SCOPED_TRACE(c.Name);
    auto receiver = std::make_unique<QObject>();
    auto task = std::make_unique<TBackgroundTask>(receiver.get());
    auto gate = std::make_shared<TGate>();
    bool answered = false;
    task->Run(HeldWork(gate, 7), [&](int) { answered = true; });
    if (c.DeleteReceiver) receiver.reset();
    task.reset();
    gate->Open.set_value();
    // Waits on FWorkers rather than Busy, because the task no longer exists to ask.
    ASSERT_TRUE(ProcessUntil([this] { return FWorkers == 0; }));
    ProcessUntil([] { return false; }, 50ms);
    EXPECT_FALSE(answered);
  }
}

TEST_F(BackgroundTaskTest, WorkThatThrowsEndsWithoutAnAnswer) {
  QObject receiver;
  TBackgroundTask task(&receiver);
  bool answered = false;
  // The work throws on the worker thread. Busy must still clear, and the done callback is skipped.
  task.Run([]() -> int { throw std::runtime_error("disk gone"); }, [&](int) { answered = true; });
  ASSERT_TRUE(ProcessUntil([&] { return !task.Busy(); }));
  EXPECT_FALSE(answered);
}

// Tests may put the work on the interface thread; the answer still arrives from the event loop.
TEST_F(BackgroundTaskTest, ARunnerOfTheCallersChoiceDoesTheWork) {
  // Runs the work synchronously inside Start on the calling thread. Started counts the calls, so
  // the test can see that Run used this runner.
  struct TInline final : TBackgroundRunner {
    void Start(TWork work) override {
      ++Started;
      work();
    }
    int Started = 0;
  } runner;
  QObject receiver;
  // The task keeps using runner. Declaring runner first means it is destroyed after the task.
  TBackgroundTask task(&receiver, runner);
  int answer = 0;
  task.Run([] { return 5; }, [&](int value) { answer = value; });
  EXPECT_EQ(runner.Started, 1);
  // The work has already run inside Start, yet the answer is still 0, because delivery is posted
  // to the event loop instead of being called directly.
  EXPECT_EQ(answer, 0) << "the answer waits for the event loop";
  ASSERT_TRUE(ProcessUntil([&] { return answer != 0; }));
  EXPECT_EQ(answer, 5);
}

}  // namespace
}  // namespace zentrix
