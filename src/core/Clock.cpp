/*
 * Provides the real-time TClock. UTC comes from std::chrono's system clock, converted from Unix
 * seconds to a day number, and local time is derived from that UTC reading through the process's
 * time zone.
 */
#include "core/Clock.h"

#include <chrono>

namespace zentrix {
namespace {

class TSystemClock final : public TClock {
 public:
  TDateTime NowUtc() const override {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return UnixToDateTime(std::chrono::duration<double>(now).count());
  }
  TDateTime NowLocal() const override { return UtcToLocal(NowUtc()); }
};

}  // namespace

const TClock& SystemClock() {
  // A single shared instance, created on the first call.
  static const TSystemClock clock;
  return clock;
}

}  // namespace zentrix
