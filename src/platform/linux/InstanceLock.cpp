/*
 * Builds the per-display instance name and holds a non-blocking exclusive flock on a lock file for
 * as long as the object lives. A second TryAcquire on a held lock returns at once.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace zentrix::platform {

// "host/unix:0.0" gives "title host_unix:0"; ":0.x" keeps its suffix, since the part after the dot
// must be all digits.
std::string InstanceName(std::string_view title, std::string_view display) {
  std::string name(title);
  const std::size_t colon = display.rfind(':');
  if (colon != std::string_view::npos) {
    const std::size_t dot = display.find('.', colon);
    if (dot != std::string_view::npos && display.find_first_not_of("0123456789", dot + 1) == std::string_view::npos &&
        dot + 1 < display.size())
      display = display.substr(0, dot);
  }
  if (display.empty()) return name;
  name += ' ';
  for (const char c : display) name += c == '/' ? '_' : c;
  return name;
}

TInstanceLock::~TInstanceLock() { Release(); }

TInstanceLock::TResult TInstanceLock::TryAcquire(const std::filesystem::path& file) {
  if (FFd >= 0) return TResult::lrAcquired;
  // Opened without O_TRUNC and never written: a second instance leaves the file as it is.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return TResult::lrFailed;
  // Only EWOULDBLOCK means another holder; any other error counts as a failure.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? TResult::lrHeldElsewhere : TResult::lrFailed;
  }
  FFd = fd;
  return TResult::lrAcquired;
}

void TInstanceLock::Release() {
  if (FFd < 0) return;
  ::flock(FFd, LOCK_UN);
  ::close(FFd);
  FFd = -1;
}

}  // namespace zentrix::platform
