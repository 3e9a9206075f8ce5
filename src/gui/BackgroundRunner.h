#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace zentrix {

// Where work that may take long runs: threads of the program's own, never the interface thread.
// Work still running when the application object goes is waited for there, so no fetch outlives
// the libraries it uses. Tests may run the work inline instead.
class TBackgroundRunner {
 public:
  using TWork = std::function<void()>;
  virtual ~TBackgroundRunner() = default;
  virtual void Start(TWork work) = 0;

  // The program's threads.
  static TBackgroundRunner& Threads();
};

// One kind of request of one receiver: Run does the work off the interface thread and then calls
// done on the interface thread, only while the receiver and this task still live, and only for
// the newest request: an answer that a newer Run (or Drop) overtook is thrown away.
class TBackgroundTask {
 public:
  explicit TBackgroundTask(QObject* receiver, TBackgroundRunner& runner = TBackgroundRunner::Threads());
  ~TBackgroundTask();
  TBackgroundTask(const TBackgroundTask&) = delete;
  TBackgroundTask& operator=(const TBackgroundTask&) = delete;

  template <typename TWorkFn, typename TDoneFn>
  void Run(TWorkFn work, TDoneFn done) {
    using TResult = std::invoke_result_t<TWorkFn&>;
    auto result = std::make_shared<std::optional<TResult>>();
    Start([work = std::move(work), result]() mutable { result->emplace(work()); },
          [done = std::move(done), result]() mutable {
            if (*result) done(std::move(**result));
          });
  }

  // True from Run until its answer (or its dropping) reached the interface thread.
  bool Busy() const { return FRunning > 0; }
  // Answers of the requests under way will be thrown away.
  void Drop();

 private:
  struct TMailbox {
    std::mutex Lock;
    bool Open = true;
  };
  void Start(std::function<void()> work, std::function<void()> done);
  void Delivered(std::uint64_t generation, const std::function<void()>& done);

  QPointer<QObject> FReceiver;
  TBackgroundRunner& FRunner;
  std::shared_ptr<TMailbox> FMailbox;
  std::uint64_t FGeneration = 0;
  int FRunning = 0;
};

}  // namespace zentrix
