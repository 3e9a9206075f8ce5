#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/FileUtils.h"
#include "support/TempDir.h"

namespace zentrix {
namespace {

namespace fs = std::filesystem;

TEST(WriteFileAtomicTest, ReplacesWholeAndLeavesNoTemporaryFile) {
  test::TTempDir dir;
  const fs::path file = dir.Write("Zentrix.ini", "old content\n");
  WriteFileAtomic(file, "[主要]\nBL=真的\n");
  EXPECT_EQ(test::TTempDir::Read(file), "[主要]\nBL=真的\n");
  EXPECT_EQ(test::FolderEntries(dir.Path()), std::vector<std::string>{"Zentrix.ini"});
}

TEST(WriteFileAtomicTest, MissingFolderRaisesAndWritesNothing) {
  test::TTempDir dir;
  EXPECT_THROW(WriteFileAtomic(dir.Path() / "absent" / "Zentrix.ini", "x"), EFileError);
  EXPECT_TRUE(test::FolderEntries(dir.Path()).empty());
}

// A write that fails half-way (here: the file-size limit is hit, as on a full disk) must leave
// the previous file complete. Run in a child so the limit does not touch the test process.
TEST(WriteFileAtomicTest, FailedWriteKeepsTheOldFile) {
  test::TTempDir dir;
  const std::string old = "[主要]\nWRI=60\n";
  const fs::path file = dir.Write("Zentrix.ini", old);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      WriteFileAtomic(file, std::string(4096, 'x'));
    } catch (const EFileError&) {
      _exit(3);  // the expected outcome: raised
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the failed write was reported as success";
  EXPECT_EQ(test::TTempDir::Read(file), old);
  EXPECT_EQ(test::FolderEntries(dir.Path()), std::vector<std::string>{"Zentrix.ini"});
}

// Each save keeps the file it replaces as the backup; a save that fails on the way (the size
// limit again) leaves the file and the backup as they were.
TEST(WriteFileAtomicWithBackupTest, KeepsThePreviousFileAndNothingOnFailure) {
  test::TTempDir dir;
  const fs::path file = dir.Path() / "notes.txt";
  const fs::path backup = dir.Path() / "notes.~txt";
  WriteFileAtomicWithBackup(file, "first", backup);
  EXPECT_EQ(test::FolderEntries(dir.Path()), std::vector<std::string>{"notes.txt"});
  WriteFileAtomicWithBackup(file, "second", backup);
  WriteFileAtomicWithBackup(file, "third", backup);
  EXPECT_EQ(test::TTempDir::Read(file), "third");
  EXPECT_EQ(test::TTempDir::Read(backup), "second");
  // The backup is a file of its own: the next save does not change it through a shared link.
  WriteFileAtomicWithBackup(file, "fourth", backup);
  EXPECT_EQ(test::TTempDir::Read(backup), "third");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      WriteFileAtomicWithBackup(file, std::string(4096, 'x'), backup);
    } catch (const EFileError&) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the failed write was reported as success";
  EXPECT_EQ(test::TTempDir::Read(file), "fourth");
  EXPECT_EQ(test::TTempDir::Read(backup), "third");
  EXPECT_EQ(test::FolderEntries(dir.Path()), (std::vector<std::string>{"notes.txt", "notes.~txt"}));
}

TEST(CopyFileContentsTest, CopiesBytesOrReportsFailure) {
  test::TTempDir dir;
  std::string big;
  for (int i = 0; i < 200000; ++i) big += static_cast<char>(i * 7);  // spans several chunks
  struct TCase {
    const char* Name;
    std::string Source;  // empty: no source file
    std::string Target;  // relative to the folder
    bool Expected;
  };
  const TCase cases[] = {
      {"Small", "1=Nový rok\n", "a.dat", true},
      {"SeveralChunks", big, "b.dat", true},
      {"EmptySource", std::string(), "c.dat", false},
      {"TargetFolderMissing", "x", "missing/d.dat", false},
  };
  for (const TCase& c : cases) {
    fs::path source = dir.Path() / "no-such-file";
    if (!c.Source.empty()) source = dir.Write(std::string("src-") + c.Name, c.Source);
    const fs::path target = dir.Path() / c.Target;
    EXPECT_EQ(CopyFileContents(source, target), c.Expected) << c.Name;
    if (c.Expected)
      EXPECT_EQ(test::TTempDir::Read(target), c.Source) << c.Name;
    else
      EXPECT_FALSE(fs::exists(target)) << c.Name;
  }
}

fs::perms Mode(const fs::path& file) { return fs::status(file).permissions(); }

TEST(WriteFileAtomicTest, WritesThroughSymbolicLinksAndKeepsTheMode) {
  test::TTempDir dir;
  const fs::path real = dir.Write("dotfiles/Zentrix.ini", "old\n");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directory(dir.Path() / "data");
  // Relative and absolute links, and a link to a link.
  fs::create_symlink("../dotfiles/Zentrix.ini", dir.Path() / "data" / "Zentrix.ini");
  fs::create_symlink(dir.Path() / "data" / "Zentrix.ini", dir.Path() / "second");

  for (const fs::path& name : {dir.Path() / "data" / "Zentrix.ini", dir.Path() / "second"}) {
    const std::string content = "[主要]\nWL=" + name.filename().string() + "\n";
    WriteFileAtomic(name, content);
    EXPECT_TRUE(fs::is_symlink(name)) << name << " was replaced by a file";
    EXPECT_EQ(test::TTempDir::Read(real), content);
    EXPECT_EQ(Mode(real), fs::perms::owner_read | fs::perms::owner_write) << "a private file stays private";
  }
  EXPECT_EQ(test::FolderEntries(dir.Path() / "data"), std::vector<std::string>{"Zentrix.ini"});
  EXPECT_EQ(test::FolderEntries(dir.Path() / "dotfiles"), std::vector<std::string>{"Zentrix.ini"});

  // Other modes are kept as they are; a new file is an ordinary user file.
  const fs::path shared = dir.Write("shared.ini", "x");
  fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFileAtomic(shared, "y");
  EXPECT_EQ(Mode(shared), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFileAtomic(dir.Path() / "new.ini", "z");
  EXPECT_EQ(Mode(dir.Path() / "new.ini"),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

  // A link to a file that is not there yet creates the file and keeps the link.
  fs::create_symlink("later.ini", dir.Path() / "dangling");
  WriteFileAtomic(dir.Path() / "dangling", "now");
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "dangling"));
  EXPECT_EQ(test::TTempDir::Read(dir.Path() / "later.ini"), "now");
}

// Runs work on a thread; a FIFO that blocks it is opened for writing so that the thread ends
// and the test fails instead of hanging.
template <typename F>
bool EndsSoon(F work, const fs::path& fifo) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  const int writer = ::open(fifo.c_str(), O_WRONLY);
  if (writer >= 0) ::close(writer);
  done.wait();
  return false;
}

TEST(FifoTest, OnlyRegularFilesAreOpened) {
  test::TTempDir dir;
  const fs::path fifo = dir.Path() / "Zentrix.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(EndsSoon(
      [&] {
        try {
          ReadFileBytes(fifo);
          ADD_FAILURE() << "a FIFO was read";
        } catch (const EFileError& e) {
          EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
        }
      },
      fifo))
      << "reading a FIFO blocked";
  EXPECT_TRUE(EndsSoon([&] { EXPECT_FALSE(CopyFileContents(fifo, dir.Path() / "copy")); }, fifo));
  EXPECT_FALSE(fs::exists(dir.Path() / "copy"));
  // Nor is a FIFO replaced by a write.
  EXPECT_THROW(WriteFileAtomic(fifo, "x"), EFileError);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(test::FolderEntries(dir.Path()), std::vector<std::string>{"Zentrix.ini"});
}

TEST(WriteFileAtomicTest, StaleTemporaryFilesOfTheTargetAreRemoved) {
  test::TTempDir dir;
  const fs::path file = dir.Write("Zentrix.ini", "old");
  for (const char* name : {".Zentrix.ini.tmp-a1B2c3", ".Zentrix.ini.tmp-ZZZZZZ"})
    dir.Write(name, std::string(1000, 'x'));
  // Not ours, or not stale: kept.
  const std::vector<std::string> others = {".Zentrix.dat.tmp-a1B2c3", ".Zentrix.ini.tmp-a1B2c34",
                                           "Zentrix.ini.tmp-a1B2c3", ".Zentrix.ini.tmp-a1B2c",
                                           ".Zentrix.ini.tmp-locked"};
  for (const std::string& name : others) dir.Write(name, "keep");
  // A writer at work holds its lock.
  const int busy = ::open((dir.Path() / ".Zentrix.ini.tmp-locked").c_str(), O_RDONLY);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);
  WriteFileAtomic(file, "new");
  ::close(busy);

  std::vector<std::string> expected = others;
  expected.push_back("Zentrix.ini");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(test::FolderEntries(dir.Path()), expected);
  EXPECT_EQ(test::TTempDir::Read(file), "new");
}

// Writers killed in the middle of a save leave their temporary files; the next save clears them.
TEST(WriteFileAtomicTest, SavesKilledHalfWayLeaveNothingAfterTheNextSave) {
  test::TTempDir dir;
  const fs::path file = dir.Write("Zentrix.ini", "old");
  const std::string big(4u << 20, 's');
  int killedWhileWriting = 0;
  for (int round = 0; round < 12; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        for (;;) WriteFileAtomic(file, big);
      } catch (...) {
      }
      _exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (test::FolderEntries(dir.Path()).size() > 1) ++killedWhileWriting;
  }
  ASSERT_GT(killedWhileWriting, 0) << "no kill came in the middle of a save";
  WriteFileAtomic(file, "after");
  EXPECT_EQ(test::FolderEntries(dir.Path()), std::vector<std::string>{"Zentrix.ini"});
  EXPECT_EQ(test::TTempDir::Read(file), "after");
}

TEST(ReadFileBytesTest, RefusesMissingAndOversizedFiles) {
  test::TTempDir dir;
  const fs::path file = dir.Write("f", "12345");
  EXPECT_EQ(ReadFileBytes(file), "12345");
  EXPECT_THROW(ReadFileBytes(file, 4), EFileError);
  EXPECT_THROW(ReadFileBytes(dir.Path() / "missing"), EFileError);
  EXPECT_THROW(ReadFileBytes(dir.Path()), EFileError);
}

}  // namespace
}  // namespace zentrix
