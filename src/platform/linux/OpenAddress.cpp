/*
 * Hands an address with an allowed scheme to xdg-open in a detached process and reports whether
 * the launcher could be started.
 */
#include "platform/OpenAddress.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <string_view>

extern char** environ;

namespace zentrix {

bool IsOpenableAddress(const std::string& url) {
  static constexpr std::array<std::string_view, 4> kSchemes = {"http://", "https://", "mailto:", "file://"};
  // Any control character or DEL rejects the address before any scheme is compared.
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return false;
  for (std::string_view scheme : kSchemes) {
    // Something must follow the scheme; only the address is lowercased, so the schemes stay
    // written in lowercase.
    if (url.size() <= scheme.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      same = same && std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
    if (same) return true;
  }
  return false;
}

bool OpenAddress(const std::string& url) {
  if (!IsOpenableAddress(url)) return false;
  // Double fork: the handler is adopted by init, so we neither wait for it nor leave a zombie.
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // A new session detaches the launcher from this program's terminal, and /dev/null stands in
    // for the inherited standard streams.
    setsid();
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    pid_t handler = -1;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    const int error = posix_spawnp(&handler, "xdg-open", nullptr, nullptr, argv, environ);
    // The intermediate child exits at once, with 127 when xdg-open could not be spawned; the
    // parent learns only that, not whether the handler opened the address.
    _exit(error == 0 ? 0 : 127);
  }
  int status = 0;
  // Retries only while a signal interrupts the wait.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // True only for a normal exit with status 0 from the intermediate child.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zentrix
