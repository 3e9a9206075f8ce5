/*
 * Tests the platform layer against the real process environment: the XDG data and config folders,
 * the locale name, the program's own path, the autostart desktop entry and the per-display
 * single-instance lock. TEnvironment changes variables for one scope and puts them back when it is
 * destroyed, so each table row starts from exactly the values it set. AutostartTest points
 * XDG_CONFIG_HOME into a temporary folder, so the entries are written there and not into the
 * user's real config. The lock test forks a child that takes the lock and reports through a pipe,
 * then kills the child to show that the lock is freed when its holder dies.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/Autostart.h"
#include "platform/Environment.h"
#include "platform/InstanceLock.h"
#include "support/TempDir.h"

namespace zentrix::platform {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back.
class TEnvironment {
 public:
  // Records the variable's current value before changing it. A nullopt value unsets the variable
  // instead of setting it empty, which the tables need in order to tell "unset" apart from
  // "empty".
  void Set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    // One name may be saved more than once. The destructor restores in reverse, so it ends on the
    // first record, which is the value from before the test.
    FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // Walks the saved list backwards. If HOME was set to "/a" and then to "/b", the last restore
  // puts back whatever HOME held before "/a".
  ~TEnvironment() {
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  // Pairs of variable name and prior value, where nullopt means the variable was unset.
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// The rows show that an XDG variable is used only when it holds an absolute path. An unset, empty
// or relative value falls back to HOME plus .local/share or .config, and with no HOME both folders
// are the empty path.
TEST(EnvironmentTest, XdgFoldersWithTheirFallbacks) {
  struct TCase {
    const char* Name;
    std::optional<std::string> Home, DataHome, ConfigHome;
    fs::path Data, Config;
  };
  const TCase cases[] = {
      {"Set", "/home/u", "/xdg/data", "/xdg/config", "/xdg/data", "/xdg/config"},
      {"Unset", "/home/u", std::nullopt, std::nullopt, "/home/u/.local/share", "/home/u/.config"},
      {"Empty", "/home/u", "", "", "/home/u/.local/share", "/home/u/.config"},
      {"RelativeIsIgnored", "/home/u", "data", "config", "/home/u/.local/share", "/home/u/.config"},
      {"NoHome", std::nullopt, std::nullopt, std::nullopt, "", ""},
  };
  for (const TCase& c : cases) {
    // A fresh TEnvironment for each row restores the variables at the end of the iteration, so one
    // row cannot leak into the next.
    TEnvironment env;
    env.Set("HOME", c.Home);
    env.Set("XDG_DATA_HOME", c.DataHome);
    env.Set("XDG_CONFIG_HOME", c.ConfigHome);
    EXPECT_EQ(UserDataFolder(), c.Data) << c.Name;
    EXPECT_EQ(UserConfigFolder(), c.Config) << c.Name;
  }
}

// The rows give the precedence LC_ALL, then LC_MESSAGES, then LANG, with an empty value counted as
// unset. In the third row the empty LC_ALL and LC_MESSAGES are skipped and LANG wins; with none
// set the result is empty.
TEST(EnvironmentTest, LocaleNameByPrecedence) {
  struct TCase {
    std::optional<std::string> All, Messages, Lang;
    std::string Expected;
  };
  const TCase cases[] = {
      {"cs_CZ.UTF-8", "de_DE", "fr_FR", "cs_CZ.UTF-8"},
      {std::nullopt, "de_DE", "fr_FR", "de_DE"},
      {"", "", "zh_CN.UTF-8", "zh_CN.UTF-8"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const TCase& c : cases) {
    TEnvironment env;
    env.Set("LC_ALL", c.All);
    env.Set("LC_MESSAGES", c.Messages);
    env.Set("LANG", c.Lang);
    EXPECT_EQ(UserLocaleName(), c.Expected);
  }
}

TEST(EnvironmentTest, ProgramPathIsThisTest) {
  // Depends on the test binary being built under the name test_platform.
  EXPECT_EQ(ProgramPath().filename(), "test_platform");
  EXPECT_TRUE(ProgramPath().is_absolute());
}

class AutostartTest : public ::testing::Test {
 protected:
  // SetUp runs after the members are built, so FDir already exists here. FEnv is declared after
  // FDir and so is destroyed first, which restores XDG_CONFIG_HOME before the temporary folder
  // goes away.
  void SetUp() override { FEnv.Set("XDG_CONFIG_HOME", (FDir.Path() / "config").string()); }
  test::TTempDir FDir;
  TEnvironment FEnv;
};

TEST_F(AutostartTest, WritesAnEntryNamedAfterTheTitleAndRemovesIt) {
  struct TCase {
    const char* Name;
    std::string Command;
    std::string Exec;
  };
  const TCase cases[] = {
      {"Plain", "/opt/zentrix/zentrix", "Exec=\"/opt/zentrix/zentrix\"\n"},
      {"Blanks", "/home/u/my apps/zentrix", "Exec=\"/home/u/my apps/zentrix\"\n"},
      // Inside quotes ", `, $ and \ get a backslash, which the string escaping doubles; % doubles.
      {"Specials", "/a\"b/c$d/100%/e\\f", "Exec=\"/a\\\\\"b/c\\\\$d/100%%/e\\\\\\\\f\"\n"},
  };
  // The blank in the title becomes a hyphen in the file name, and the entry lands in an autostart
  // folder under XDG_CONFIG_HOME.
  const fs::path entry = FDir.Path() / "config" / "autostart" / "Valtri-Zentrix.desktop";
  EXPECT_EQ(AutostartEntryPath("Valtri Zentrix"), entry);
  for (const TCase& c : cases) {
    // Every row writes over the same entry, which shows that an existing entry is replaced and not
    // appended to.
    ASSERT_TRUE(SetRunAtStartup(true, "Valtri Zentrix", c.Command)) << c.Name;
    const std::string text = test::TTempDir::Read(entry);
    // rfind from position 0 is a prefix test: the file must begin with these three lines, in this
    // order.
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\nName=Valtri Zentrix\n", 0), 0u) << text;
    EXPECT_NE(text.find(c.Exec), std::string::npos) << c.Name << "\n" << text;
  }
  // Turning the setting off needs no command; the entry file is deleted.
  EXPECT_TRUE(SetRunAtStartup(false, "Valtri Zentrix", ""));
  EXPECT_FALSE(fs::exists(entry));
}

TEST_F(AutostartTest, UnwritableFolderIsQuietlySkipped) {
  // A regular file placed at config/autostart makes creating the folder fail. The call returns
  // false and leaves that file's contents untouched.
  FDir.Write("config/autostart", "a file where the folder belongs");
  EXPECT_FALSE(SetRunAtStartup(true, "Valtri Zentrix", "/opt/zentrix/zentrix"));
  EXPECT_EQ(test::TTempDir::Read(FDir.Path() / "config" / "autostart"), "a file where the folder belongs");
}

// What the bar's start and the preferences do with an entry that is there or not.
TEST(AutostartPlanTest, UserChoicesAreKept) {
  // ours is the text SetRunAtStartup would write now. It goes to PlanAutostart as the wanted text,
  // to compare against whatever already exists.
  const std::string ours = AutostartEntryText("Valtri Zentrix", "/usr/bin/zentrix");
  const std::string moved = AutostartEntryText("Valtri Zentrix", "/home/u/src/build/src/app/zentrix");
  const std::string hidden = ours + "Hidden=true\n";
  // An entry switched off through X-GNOME-Autostart-enabled counts as the user's choice, just like
  // Hidden=true.
  const std::string gnomeOff = "[Desktop Entry]\nExec=zentrix\nX-GNOME-Autostart-enabled=false\n";
  // CRLF line ends, blanks around '=' and a capitalised value are still read as Hidden being true.
  const std::string spaced = "[Desktop Entry]\r\nExec=zentrix\r\nHidden = True\r\n";
  // Only the main group counts; an action's Hidden key is not the user's choice.
  const std::string otherGroup = "[Desktop Entry]\nExec=zentrix\n[Desktop Action x]\nHidden=true\n";
  const std::string hiddenFalse = "[Desktop Entry]\nExec=zentrix\nHidden=false\n";
  using enum TAutostartStep;
  struct TCase {
    const char* Name;
    bool Wanted, UserChoice;
    std::optional<std::string> Existing;
    TAutostartStep Expected;
  };
  // With UserChoice false, an entry the user disabled is kept whatever Wanted says, and a
  // differing enabled entry is rewritten. Turning off with no entry keeps things as they are. With
  // UserChoice true the setting wins, so a disabled entry is written over or removed.
  const TCase cases[] = {
      {"FirstStart", true, false, std::nullopt, asWrite},
      {"AlreadyAsWanted", true, false, ours, asKeep},
      {"ProgramMoved", true, false, moved, asWrite},
      {"HiddenByUser", true, false, hidden, asKeep},
      {"GnomeSwitchedOff", true, false, gnomeOff, asKeep},
      {"CaseAndBlanks", true, false, spaced, asKeep},
      {"HiddenInAnotherGroup", true, false, otherGroup, asWrite},
      {"HiddenFalse", true, false, hiddenFalse, asWrite},
      {"SettingOffRemoves", false, false, ours, asRemove},
      {"SettingOffNothingThere", false, false, std::nullopt, asKeep},
      {"SettingOffUserDisabledStays", false, false, hidden, asKeep},
      {"TickedInPreferencesEnablesAgain", true, true, hidden, asWrite},
      {"UntickedInPreferencesRemoves", false, true, gnomeOff, asRemove},
  };
  for (const TCase& c : cases) EXPECT_EQ(PlanAutostart(c.Wanted, c.UserChoice, c.Existing, ours), c.Expected) << c.Name;
}

// ApplyRunAtStartup acts on the step planned for the file on disk; the test reads the file after
// each call.
TEST_F(AutostartTest, StartLeavesADisabledEntryAloneAndFollowsTheSetting) {
  const fs::path entry = FDir.Path() / "config" / "autostart" / "Valtri-Zentrix.desktop";
  const std::string disabled = "[Desktop Entry]\nType=Application\nExec=/old/zentrix\nHidden=true\n";
  FDir.Write("config/autostart/Valtri-Zentrix.desktop", disabled);
  // The call returns true even when it only keeps the entry, so true means nothing failed, not
  // that something was written.
  EXPECT_TRUE(ApplyRunAtStartup(true, false, "Valtri Zentrix", "/usr/bin/zentrix"));
  EXPECT_EQ(test::TTempDir::Read(entry), disabled);
  EXPECT_TRUE(ApplyRunAtStartup(false, false, "Valtri Zentrix", "/usr/bin/zentrix"));
  EXPECT_EQ(test::TTempDir::Read(entry), disabled);

  // Ticked in the preferences: the bar's own entry replaces it; unticked: it goes.
  EXPECT_TRUE(ApplyRunAtStartup(true, true, "Valtri Zentrix", "/usr/bin/zentrix"));
  EXPECT_EQ(test::TTempDir::Read(entry), AutostartEntryText("Valtri Zentrix", "/usr/bin/zentrix"));
  EXPECT_TRUE(ApplyRunAtStartup(false, true, "Valtri Zentrix", "/usr/bin/zentrix"));
  EXPECT_FALSE(fs::exists(entry));
  // Off and nothing there: nothing is made.
  fs::remove(entry.parent_path());
  EXPECT_TRUE(ApplyRunAtStartup(false, false, "Valtri Zentrix", "/usr/bin/zentrix"));
  EXPECT_FALSE(fs::exists(entry.parent_path()));
}

// AutostartCommand uses the installed path only when that file exists and has the owner execute
// bit. Otherwise, or when the installed path is empty, it uses the running program's path.
TEST_F(AutostartTest, TheEntryRunsTheInstalledProgramWhenThereIsOne) {
  const fs::path running = FDir.Path() / "build" / "zentrix";
  const fs::path installed = FDir.Path() / "prefix" / "bin" / "zentrix";
  EXPECT_EQ(AutostartCommand(running, installed), running);
  FDir.Write("prefix/bin/zentrix", "#!/bin/sh\n");
  EXPECT_EQ(AutostartCommand(running, installed), running);  // not executable
  fs::permissions(installed, fs::perms::owner_exec, fs::perm_options::add);
  EXPECT_EQ(AutostartCommand(running, installed), installed);
  EXPECT_EQ(AutostartCommand(running, ""), running);
}

// The rows show that the screen number after the display's last '.' is dropped only when digits
// follow it. A '/' becomes '_', and an empty display gives the bare title.
TEST(InstanceNameTest, TheDisplayWithoutItsScreen) {
  struct TCase {
    const char* Display;
    const char* Expected;
  };
  const TCase cases[] = {
      {"", "Valtri Zentrix"},
      {":0", "Valtri Zentrix :0"},
      {":0.1", "Valtri Zentrix :0"},
      {":10.0", "Valtri Zentrix :10"},
      {"localhost:11.0", "Valtri Zentrix localhost:11"},
      {"host.example.org:2", "Valtri Zentrix host.example.org:2"},
      {"unix/tmp/x:3.0", "Valtri Zentrix unix_tmp_x:3"},
      {":0.", "Valtri Zentrix :0."},
  };
  for (const TCase& c : cases) EXPECT_EQ(InstanceName("Valtri Zentrix", c.Display), c.Expected) << c.Display;
}

TEST(InstanceLockTest, OneHolderAndReleasedWhenTheHolderDies) {
  test::TTempDir dir;
  const fs::path file = dir.Path() / "Valtri Zentrix.lock";
  {
    TInstanceLock first, second;
    EXPECT_EQ(first.TryAcquire(file), TInstanceLock::TResult::lrAcquired);
    // The modification time is taken so the refused second attempt can be shown not to have
    // written to the file.
    const auto stamp = fs::last_write_time(file);
    // A second lock object in the same process is refused as well.
    EXPECT_EQ(second.TryAcquire(file), TInstanceLock::TResult::lrHeldElsewhere);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(fs::last_write_time(file), stamp);  // the second start changed nothing
  }
  // A holder that crashes: the next start gets the lock.
  int ready[2];
  // The pipe lets the parent wait until the child has tried for the lock before probing it.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TInstanceLock lock;
    const char c = lock.TryAcquire(file) == TInstanceLock::TResult::lrAcquired ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    // The child holds the lock until it is killed. SIGKILL ends it without any cleanup, the way a
    // crash would.
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  TInstanceLock later;
  EXPECT_EQ(later.TryAcquire(file), TInstanceLock::TResult::lrHeldElsewhere);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // After waitpid the child is gone, and the same object that was refused before now gets the
  // lock.
  EXPECT_EQ(later.TryAcquire(file), TInstanceLock::TResult::lrAcquired);
  close(ready[0]);
  close(ready[1]);

  TInstanceLock nowhere;
  // A lock file whose folder does not exist gives lrFailed, which is distinct from the lock being
  // held elsewhere.
  EXPECT_EQ(nowhere.TryAcquire(dir.Path() / "missing" / "x.lock"), TInstanceLock::TResult::lrFailed);
}

}  // namespace
}  // namespace zentrix::platform
