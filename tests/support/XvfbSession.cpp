/*
 * Launches a headless X server and openbox as child processes for the tests, and ends them again.
 * Start spawns Xvfb with a pipe on which it reports its display number, then spawns openbox on
 * that display. It then connects over xcb and waits until openbox lists a mapped probe window as
 * its client. Any failure sets FError and stops whatever already runs. Stop and the destructor end
 * openbox before Xvfb, each first with SIGTERM and after five seconds with SIGKILL, and all
 * children run with their stdio on /dev/null.
 */
#include "support/XvfbSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace zentrix::test {
namespace {

using TClock = std::chrono::steady_clock;

// Spawns argv[0], found through PATH, with the caller's variables first and then each inherited
// variable they do not override. Returns the child's pid, or -1 when spawning fails. The strings
// behind args and env stay alive until posix_spawnp returns.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envStrings(extraEnv);
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const std::string& x : extraEnv)
      if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
    if (!replaced) envStrings.push_back(entry);
  }
  std::vector<char*> env;
  for (std::string& e : envStrings) env.push_back(e.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Quiet children: their chatter is not the test's output.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Ends a child and reaps it: SIGTERM, then a check every 10 ms for up to 5 s before SIGKILL and a
// blocking wait. Resetting pid to -1 makes a later call, such as the destructor's Stop after a
// failed Start, do nothing.
void StopProcess(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = TClock::now() + std::chrono::seconds(5);
  // waitpid gives 0 while the child still runs; the reaped pid, or -1 on error, ends the loop.
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (TClock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid = -1;
}

// Reaps the child when it has exited, so that pid must not be waited on again afterwards.
bool Exited(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; }

// Interns the name and creates the atom if the server lacks it; gives XCB_ATOM_NONE when no reply
// comes.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The window manager is at work once it takes on a window: it lists a mapped probe window as
// its client. (It announces itself on the root before its event loop runs.)
bool ManagesAWindow(xcb_connection_t* c, std::chrono::steady_clock::time_point deadline, pid_t& wm) {
  // Uses the first screen of the connection; the probe is a 10x10 window at the top-left corner of
  // its root.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t clientList = Atom(c, "_NET_CLIENT_LIST");
  const xcb_window_t probe = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  xcb_map_window(c, probe);
  xcb_flush(c);
  bool managed = false;
  while (!managed && !xcb_connection_has_error(c) && TClock::now() < deadline) {
    if (Exited(wm)) {
      wm = -1;  // reaped: nothing left to stop
      break;
    }
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr);
    // A missing property, or one of another type, leaves managed false, so the loop tries again
    // after 20 ms.
    if (reply && reply->type == XCB_ATOM_WINDOW) {
      const auto* w = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
      // The value length is in bytes and each window id takes 4, so 12 bytes hold 3 ids; at most
      // 1024 ids are read.
      const int n = xcb_get_property_value_length(reply) / 4;
      managed = std::find(w, w + n, probe) != w + n;
    }
    std::free(reply);
    if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The probe is destroyed whether or not it was managed, so it does not stay behind as a client.
  xcb_destroy_window(c, probe);
  xcb_flush(c);
  return managed;
}

}  // namespace

TXvfbSession::~TXvfbSession() { Stop(); }

// Looks for an executable Xvfb in each PATH entry, or in /usr/bin and /bin when PATH is unset.
bool TXvfbSession::XvfbInstalled() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // For "/a:/b" this tries "/a/Xvfb" and then "/b/Xvfb", after which start is past the end. The <=
  // also tries the empty entry after a trailing ':', which means "/Xvfb".
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (access((dirs.substr(start, end - start) + "/Xvfb").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool TXvfbSession::Start(int width, int height, int timeoutSeconds) {
  // Xvfb picks a free display itself and writes its number to the pipe once it listens.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    FError = "pipe failed";
    return false;
  }
  // F_DUPFD makes a copy at the lowest free descriptor from 10 up, and that copy lacks
  // close-on-exec.
  const int writeFd = fcntl(fds[1], F_DUPFD, 10);  // without close-on-exec, for Xvfb to inherit
  close(fds[1]);
  FXvfb = Spawn({"Xvfb", "-displayfd", std::to_string(writeFd), "-screen", "0",
                 std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"},
                {});
  // Closing our copy right after the spawn means that once Xvfb exits, the read end sees end of
  // file and read gives 0.
  close(writeFd);
  if (FXvfb < 0) {
    close(fds[0]);
    FError = "Xvfb could not be started";
    return false;
  }
  std::string number;
  const auto deadline = TClock::now() + std::chrono::seconds(timeoutSeconds);
  // Reads until a newline ends the number. The time left is recomputed before each poll, so all
  // the waiting stays within timeoutSeconds.
  while (number.empty() || number.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    pollfd p{fds[0], POLLIN, 0};
    // Time used up, a poll timeout or a poll error all leave the number unfinished.
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  // Nothing read, or text without its final newline, counts as failure; Stop then ends the Xvfb
  // that did start.
  if (number.empty() || number.back() != '\n') {
    FError = "Xvfb did not report its display in time";
    Stop();
    return false;
  }
  // "5\n" becomes the display ":5".
  number.pop_back();
  FDisplay = ":" + number;

  FOpenbox = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + FDisplay});
  if (FOpenbox < 0) {
    FError = "openbox could not be started";
    Stop();
    return false;
  }
  // A connection that fails to open is in an error state, which ends the wait in ManagesAWindow at
  // once.
  xcb_connection_t* c = xcb_connect(FDisplay.c_str(), nullptr);
  // FOpenbox is passed by reference, so a window manager that died and was reaped there is not
  // signalled again.
  const bool ready = ManagesAWindow(c, TClock::now() + std::chrono::seconds(timeoutSeconds), FOpenbox);
  xcb_disconnect(c);
  if (!ready) {
    FError = "openbox did not take over the display in time";
    Stop();
    return false;
  }
  return true;
}

void TXvfbSession::Stop() {
  // openbox is ended first, while its display still exists.
  StopProcess(FOpenbox);
  StopProcess(FXvfb);
}

}  // namespace zentrix::test
