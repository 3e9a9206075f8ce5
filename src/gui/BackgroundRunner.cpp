#include "gui/BackgroundRunner.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <exception>
#include <iostream>

#include "platform/Memory.h"

namespace zentrix {

namespace {

// Fetches wait on the network for up to a minute: far more threads than cores are fine, and one
// slow feed must not hold back the weather.
constexpr int kMaxThreads = 16;

class TThreadPoolRunner final : public TBackgroundRunner {
 public:
  TThreadPoolRunner() { FPool.setMaxThreadCount(kMaxThreads); }
  void Start(TWork work) override { FPool.start(std::move(work)); }
  void WaitForAll() { FPool.waitForDone(); }

 private:
  QThreadPool FPool;
};

TThreadPoolRunner* ThreadsInstance() {
  // Never destroyed: work may still run while static objects go.
  static auto* runner = new TThreadPoolRunner;
  return runner;
}

}  // namespace

TBackgroundRunner& TBackgroundRunner::Threads() {
  static const bool waitAtExit = [] {
    // The application object's end waits for the work under way (a fetch ends within its time-outs).
    qAddPostRoutine([] { ThreadsInstance()->WaitForAll(); });
    return true;
  }();
  static_cast<void>(waitAtExit);
  return *ThreadsInstance();
}

TBackgroundTask::TBackgroundTask(QObject* receiver, TBackgroundRunner& runner)
    : FReceiver(receiver), FRunner(runner), FMailbox(std::make_shared<TMailbox>()) {}

TBackgroundTask::~TBackgroundTask() {
  // A worker that finishes later finds the mailbox closed and posts nothing.
  std::lock_guard lock(FMailbox->Lock);
  FMailbox->Open = false;
}

void TBackgroundTask::Drop() { ++FGeneration; }

void TBackgroundTask::Start(std::function<void()> work, std::function<void()> done) {
  const std::uint64_t generation = ++FGeneration;
  ++FRunning;
  FRunner.Start([this, mailbox = FMailbox, receiver = FReceiver.data(), work = std::move(work), done = std::move(done),
                 generation]() mutable {
    bool ok = true;
    try {
      work();
    } catch (const std::exception& e) {
      // Work reports its own failures in its answer; this one has nothing to answer with.
      std::cerr << "zentrix: background work failed: " << e.what() << '\n';
      ok = false;
    }
    platform::ReleaseFreeMemory();
    std::lock_guard lock(mailbox->Lock);
    if (!mailbox->Open || !receiver) return;
    // Posted to the receiver: Qt drops the call when the receiver is deleted before it runs.
    QMetaObject::invokeMethod(
        receiver,
        [this, mailbox, generation, ok, done = std::move(done)] {
          if (!mailbox->Open) return;
          Delivered(generation, ok ? done : std::function<void()>());
        },
        Qt::QueuedConnection);
  });
}

void TBackgroundTask::Delivered(std::uint64_t generation, const std::function<void()>& done) {
  --FRunning;
  if (generation == FGeneration && done) done();
}

}  // namespace zentrix
