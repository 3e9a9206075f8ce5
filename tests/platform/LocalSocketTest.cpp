#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/Environment.h"
#include "platform/LocalSocket.h"
#include "support/TempDir.h"

namespace zentrix::platform {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;  // nobody

// Runs body in a child process as another user; the child's exit code is body's result.
pid_t RunAsOtherUser(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(90);
    _exit(body());
  }
  return pid;
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// True when a connection waits at the listener within timeoutMs.
bool ConnectionWaits(const TLocalListener& listener, int timeoutMs) {
  pollfd p{listener.Fd(), POLLIN, 0};
  return poll(&p, 1, timeoutMs) > 0;
}

class LocalSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // The other user must reach the folder and the socket: only the peer check keeps it out.
    chmod(FDir.Path().c_str(), 0777);
  }
  fs::path Socket() const { return FDir.Path() / "Zentrix"; }
  test::TTempDir FDir;
};

TEST_F(LocalSocketTest, HandOverFromAnotherUserIsRefused) {
  TLocalListener listener;
  ASSERT_TRUE(listener.Listen(Socket()));
  chmod(Socket().c_str(), 0666);
  const pid_t sender = RunAsOtherUser([this] { return SendToLocalListener(Socket(), "--steal", 2000) ? 0 : 1; });
  ASSERT_TRUE(ConnectionWaits(listener, 5000));
  EXPECT_EQ(listener.Accept(), -1);
  ExitCode(sender);

  // A process of our own still gets through.
  ASSERT_TRUE(SendToLocalListener(Socket(), "--mine", 2000));
  ASSERT_TRUE(ConnectionWaits(listener, 5000));
  const int fd = listener.Accept();
  ASSERT_GE(fd, 0);
  std::string message;
  EXPECT_EQ(ReadLocalConnection(fd, message, 1024), TLocalRead::lrEnd);
  EXPECT_EQ(message, "--mine");
  CloseLocalConnection(fd);
}

TEST_F(LocalSocketTest, ArgumentsAreNotHandedToAnotherUsersListener) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t listener = RunAsOtherUser([this, &ready] {
    TLocalListener theirs;
    const char state = theirs.Listen(Socket()) ? 'y' : 'n';
    if (write(ready[1], &state, 1) != 1) return 1;
    sleep(5);  // until killed
    return 0;
  });
  close(ready[1]);
  char state = 0;
  ASSERT_EQ(read(ready[0], &state, 1), 1);
  close(ready[0]);
  EXPECT_EQ(state, 'y');
  EXPECT_FALSE(SendToLocalListener(Socket(), "--secret-argument", 1000));
  kill(listener, SIGTERM);
  ExitCode(listener);
}

// Sets TMPDIR and clears XDG_RUNTIME_DIR for one test.
class RuntimeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
      const char* old = std::getenv(name);
      FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    setenv("TMPDIR", FTemp.Path().c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override {
    for (const auto& [name, value] : FSaved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  fs::path Usual() const { return FTemp.Path() / ("zentrix-runtime-" + std::to_string(getuid())); }
  test::TTempDir FTemp;
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// The usual name in the shared temporary folder is used only when it is a private folder of
// ours; whoever made it first otherwise gets nothing from us.
TEST_F(RuntimeFolderTest, FallbackFolderMustBeOurOwn) {
  struct TCase {
    const char* Name;
    std::function<void(const fs::path&)> Plant;
    bool UsualUsed;
  };
  test::TTempDir elsewhere;
  const TCase cases[] = {
      {"Fresh", [](const fs::path&) {}, true},
      {"OursAlready", [](const fs::path& p) { mkdir(p.c_str(), 0700); }, true},
      {"WritableByOthers",
       [](const fs::path& p) {
         mkdir(p.c_str(), 0700);
         chmod(p.c_str(), 0777);
       },
       false},
      {"LinkToAnotherFolder", [&elsewhere](const fs::path& p) { fs::create_directory_symlink(elsewhere.Path(), p); },
       false},
      {"PlainFile", [](const fs::path& p) { std::ofstream(p) << "x"; }, false},
      // Only root can give a folder away; as anyone else this case plants a folder of our own.
      {"AnotherUsers",
       [](const fs::path& p) {
         mkdir(p.c_str(), 0700);
         (void)!chown(p.c_str(), kOtherUser, kOtherUser);
       },
       geteuid() != 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(FTemp.Path());
    fs::create_directory(FTemp.Path());
    c.Plant(Usual());
    const fs::path folder = UserRuntimeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder == Usual(), c.UsualUsed);
    EXPECT_EQ(folder.parent_path(), FTemp.Path());
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, getuid());
    EXPECT_EQ(info.st_mode & 077, 0u);
    // Asked again within the run, the same folder.
    EXPECT_EQ(UserRuntimeFolder(), folder);
  }
}

}  // namespace
}  // namespace zentrix::platform
