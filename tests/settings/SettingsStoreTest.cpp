/*
 * Checks the settings store, which reads and writes typed values at section\key paths of an INI
 * file. Writes are held until Flush or TryFlush put them into the file, keeping what another
 * program saved meanwhile, and Modified tells whether any change still waits. The tests cover each
 * kind's text forms, values that cannot be read, files that are not regular or too large, failed
 * saves, and keeping a symbolic link and the file mode.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "settings/SettingsStore.h"
#include "support/TempDir.h"

namespace zentrix {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return FDir.Path() / "Zentrix.ini"; }
  std::string OnDisk() const { return test::TTempDir::Read(File()); }
  // A new store on the same file, as at the next start.
  TSettingsStore Reopen() const { return TSettingsStore(File()); }

  test::TTempDir FDir;
};

TEST(StoragePathTest, SectionIsBeforeTheLastBackslash) {
  // Only the last backslash splits, so a section may contain backslashes and either side may be
  // empty; a path without one goes to the default section 一般.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"主要\\WRI", "主要", "WRI"}, {"WRI", "一般", "WRI"}, {"a\\b\\c", "a\\b", "c"},
      {"计算器\\", "计算器", ""},   {"\\k", "", "k"},
  };
  for (const auto& [path, section, key] : cases) {
    const TStoragePath where = SplitStoragePath(path);
    EXPECT_EQ(where.Section, section) << path;
    EXPECT_EQ(where.Key, key) << path;
  }
}

TEST_F(SettingsStoreTest, EveryKindRoundTripsThroughTheFile) {
  TSettingsStore store(File());
  store.WriteBoolean("主要\\BL", true);
  store.WriteBoolean("主要\\AH", false);
  store.WriteInteger("主要\\WRI", 0);
  store.WriteInteger("主要\\RFC", 10930928);
  // The smallest 32-bit int is spelled -2147483647 - 1 because the literal 2147483648 does not fit
  // an int.
  store.WriteInteger("主要\\Neg", -2147483647 - 1);
  store.WriteString("主要\\WL", "Praha,CZ");
  store.WriteString("主要\\EN", "Narozeniny 生日");
  store.WriteReal("主要\\EDT", 41000.25);
  // denorm_min is the smallest positive double, so exact equality after reopening shows the stored
  // text loses no bits.
  store.WriteReal("主要\\Tiny", std::numeric_limits<double>::denorm_min());
  store.WriteString("NoSection", "in the default section");
  store.Flush();

  TSettingsStore again = Reopen();
  EXPECT_TRUE(again.ReadBoolean("主要\\BL", false));
  EXPECT_FALSE(again.ReadBoolean("主要\\AH", true));
  EXPECT_EQ(again.ReadInteger("主要\\WRI", 60), 0);
  EXPECT_EQ(again.ReadInteger("主要\\RFC", 0), 10930928);
  EXPECT_EQ(again.ReadInteger("主要\\Neg", 0), -2147483647 - 1);
  EXPECT_EQ(again.ReadString("主要\\WL", ""), "Praha,CZ");
  EXPECT_EQ(again.ReadString("主要\\EN", ""), "Narozeniny 生日");
  EXPECT_EQ(again.ReadReal("主要\\EDT", 0), 41000.25);
  EXPECT_EQ(again.ReadReal("主要\\Tiny", 0), std::numeric_limits<double>::denorm_min());
  // The value written without a section is found under 一般, as SplitStoragePath gives.
  EXPECT_EQ(again.ReadString("一般\\NoSection", ""), "in the default section");

  // The file is one a person can read: Chinese names and values as they are, UTF-8 bytes.
  const std::string disk = OnDisk();
  // The real is stored as a 20-digit hex text, not as a decimal.
  for (const char* line : {"[主要]\n", "BL=真的\n", "AH=错误的\n", "EN=Narozeniny 生日\n", "EDT=00000000004028A00E40\n",
                           "[一般]\nNoSection=in the default section\n"})
    EXPECT_NE(disk.find(line), std::string::npos) << line;
}

TEST_F(SettingsStoreTest, BooleansReadInEveryWrittenForm) {
  FDir.Write("Zentrix.ini", "[主要]\nA=Y\nB=N\nC=y\nD=n\nE=真的\nF=错误的\nG=是的\nH=不\nI=1\nJ=0\nK=-3\nL=$0\n");
  TSettingsStore store = Reopen();
  // Accepted forms: Y and N in either case, the pairs 真的/错误的 and 是的/不, and integers, where any
  // nonzero value such as -3 is true and $0 is hex zero.
  const std::pair<const char*, bool> cases[] = {{"A", true}, {"B", false}, {"C", true}, {"D", false},
                                                {"E", true}, {"F", false}, {"G", true}, {"H", false},
                                                {"I", true}, {"J", false}, {"K", true}, {"L", false}};
  for (const auto& [key, expected] : cases) {
    // The default is the opposite of the expected value, so a read that fell back to it fails.
    EXPECT_EQ(store.ReadBoolean(std::string("主要\\") + key, !expected), expected) << key;
  }
}

TEST_F(SettingsStoreTest, ValuesThatCannotBeReadRaise) {
  FDir.Write("Zentrix.ini",
             "[主要]\nWRI=sixty\nBig=2147483648\nEmpty=\nBL=maybe\nEDT=41000.5\nShort=0000000000000080FF3\n"
             "Hex=0x1F\nDollar=$FFFFFFFF\n");
  TSettingsStore store = Reopen();
  struct TCase {
    const char* Path;
    char Kind;  // i integer, b Boolean, r real
  };
  // Big is one past the largest 32-bit int, Empty is neither integer nor Boolean, EDT holds a
  // plain decimal that is not the stored real form, and Short has 19 hex digits where the written
  // form has 20.
  const TCase bad[] = {{"主要\\WRI", 'i'},   {"主要\\Big", 'i'}, {"主要\\Empty", 'i'}, {"主要\\BL", 'b'},
                       {"主要\\Empty", 'b'}, {"主要\\EDT", 'r'}, {"主要\\Short", 'r'}, {"主要\\WRI", 'r'}};
  for (const TCase& c : bad) {
    try {
      if (c.Kind == 'i') store.ReadInteger(c.Path, 0);
      if (c.Kind == 'b') store.ReadBoolean(c.Path, false);
      if (c.Kind == 'r') store.ReadReal(c.Path, 0);
      ADD_FAILURE() << c.Path << " read without error";
    } catch (const ESettingsError& e) {
      // The message names the value's place.
      EXPECT_NE(std::string(e.what()).find(c.Path), std::string::npos) << e.what();
    }
  }
  // Both 0x and $ mark hex; $FFFFFFFF is taken as a 32-bit pattern and reads as -1.
  EXPECT_EQ(store.ReadInteger("主要\\Hex", 0), 31);
  EXPECT_EQ(store.ReadInteger("主要\\Dollar", 0), -1);
}

TEST_F(SettingsStoreTest, MissingFileAndKeysGiveDefaultsAndWriteNothing) {
  TSettingsStore store = Reopen();
  EXPECT_EQ(store.ReadInteger("主要\\WRI", 60), 60);
  EXPECT_TRUE(store.ReadBoolean("主要\\DT", true));
  EXPECT_EQ(store.ReadString("主要\\WL", "Prague,CZ"), "Prague,CZ");
  EXPECT_EQ(store.ReadReal("主要\\EDT", 0), 0);
  EXPECT_FALSE(store.ValueExists("主要\\WRI"));
  // A flush with nothing modified creates no file, so reading defaults never writes them.
  store.Flush();
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(SettingsStoreTest, ValueThatWouldBreakTheFileIsRefused) {
  TSettingsStore store = Reopen();
  EXPECT_THROW(store.WriteString("主要\\EN", "two\nlines"), ESettingsError);
  EXPECT_THROW(store.WriteString("bad]section\\k", "v"), ESettingsError);
  EXPECT_FALSE(store.Modified());
}

TEST_F(SettingsStoreTest, KeepsLinesItDoesNotKnow) {
  FDir.Write("Zentrix.ini", "; edited by hand\n[主要]\nWRI=30\n# my weather\n[Other]\nX=1\n");
  TSettingsStore store = Reopen();
  store.WriteInteger("主要\\WRI", 45);
  store.Flush();
  // Comment lines and sections the store does not know come back byte for byte; only the WRI line
  // changes.
  EXPECT_EQ(OnDisk(), "; edited by hand\n[主要]\nWRI=45\n# my weather\n[Other]\nX=1\n");
}

// A file that cannot be read: every read says so at once, writes wait, and no flush replaces it.
TEST_F(SettingsStoreTest, UnreadableFileIsNeverOverwritten) {
  struct TCase {
    const char* Name;
    std::function<void(const fs::path&)> Make;
  };
  const TCase cases[] = {
      {"Folder", [](const fs::path& f) { fs::create_directory(f); }},
      {"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"TooLarge",
       [](const fs::path& f) { std::ofstream(f) << "[主要]\nEN=" << std::string(kMaxSettingsBytes, 'x') << "\n"; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(File());
    c.Make(File());
    // Type and, for a regular file, size are noted to show the failed flush left the entry alone.
    const auto before = fs::status(File());
    const auto size = fs::is_regular_file(before) ? fs::file_size(File()) : 0;
    TSettingsStore store = Reopen();
    try {
      store.ReadInteger("主要\\WRI", 60);
      ADD_FAILURE() << "read without error";
    } catch (const ESettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(File().string()), std::string::npos) << e.what();
    }
    // The write is held even though the file cannot be read; only the flush fails.
    store.WriteInteger("主要\\WRI", 1);
    EXPECT_TRUE(store.Modified());
    EXPECT_THROW(store.Flush(), ESettingsError);
    EXPECT_TRUE(store.Modified()) << "the change waits for the next flush";
    EXPECT_EQ(fs::status(File()).type(), before.type());
    if (size) {
      EXPECT_EQ(fs::file_size(File()), size);
    }
    EXPECT_EQ(test::FolderEntries(FDir.Path()), std::vector<std::string>{"Zentrix.ini"});
  }
}

// Another program (zentrix-cli, a person's editor) changes the file while this one runs: what
// this one did not change keeps the other's values, at the next save and at every later one.
TEST_F(SettingsStoreTest, ChangesOfOtherProgramsSurviveOurSaves) {
  FDir.Write("Zentrix.ini", "[主要]\nWRI=60\nEN=Old\n");
  TSettingsStore bar = Reopen();
  EXPECT_EQ(bar.ReadInteger("主要\\WRI", 0), 60);
  {
    TSettingsStore cli = Reopen();
    cli.WriteInteger("主要\\WRI", 30);
    cli.WriteString("日历\\NormPos", "1,2,3,4");
    cli.WriteInteger("主要\\RRI", 5);
    cli.Flush();
  }
  // The bar stores every value it has, changed or not, and defaults for the keys it did not see.
  for (int save = 0; save < 2; ++save) {
    // 60 is what the bar read, so writing it is no change and the other program's 30 stays; EN
    // differs from what the bar read and replaces it.
    bar.WriteInteger("主要\\WRI", 60);
    bar.WriteString("主要\\EN", "New");
    // RRI was absent when the bar loaded, so its 15 does not replace the other program's 5, while
    // RSI, absent from the file, is added.
    bar.WriteInteger("主要\\RRI", 15);
    bar.WriteInteger("主要\\RSI", 10);
    bar.Flush();
    EXPECT_EQ(OnDisk(), "[主要]\nWRI=30\nEN=New\nRRI=5\nRSI=10\n[日历]\nNormPos=1,2,3,4\n") << save;
  }
  // A value of its own replaces the other's.
  bar.WriteInteger("主要\\WRI", 45);
  // 45 differs from every value the bar read, so it now replaces 30.
  bar.Flush();
  EXPECT_EQ(Reopen().ReadInteger("主要\\WRI", 0), 45);
}

// What the program only assumed, and values it reads as the same, keep the user's text.
TEST_F(SettingsStoreTest, UnchangedValuesKeepTheirText) {
  const std::string text = "[主要]\nBL=perhaps\nDT=Y\nWRI=0x3C\nEDT=0000000000C028A00E40\n";
  FDir.Write("Zentrix.ini", text);
  TSettingsStore store = Reopen();
  EXPECT_THROW(store.ReadBoolean("主要\\BL", true), ESettingsError);
  // BL could not be read, so the assumed value is recorded; writing that same value is then no
  // change and perhaps stays.
  store.AssumeValue("主要\\BL", EncodeBoolean(true));
  store.WriteBoolean("主要\\BL", true);
  // DT=Y reads as true, 0x3C as 60 and the EDT text as 41000.75, so each of these writes equals
  // what is stored.
  store.WriteBoolean("主要\\DT", true);
  store.WriteInteger("主要\\WRI", 60);
  store.WriteReal("主要\\EDT", 41000.75);
  EXPECT_FALSE(store.Modified());
  store.Flush();
  EXPECT_EQ(OnDisk(), text);
  store.WriteBoolean("主要\\BL", false);
  store.Flush();
  // Only BL is rewritten, in the store's own Boolean form; the other lines keep their hand-written
  // text.
  EXPECT_EQ(OnDisk(), "[主要]\nBL=错误的\nDT=Y\nWRI=0x3C\nEDT=0000000000C028A00E40\n");
}

// A save that fails (here the folder is gone, as a full disk or a read-only folder would make
// it fail) keeps the changes; the failure is told once, and the next flush tries again.
TEST_F(SettingsStoreTest, FailedSaveIsReportedOnceAndTriedAgain) {
  const fs::path folder = FDir.Path() / "data";
  // The folder does not exist, so every save there fails.
  TSettingsStore store(folder / "Zentrix.ini");
  store.WriteInteger("主要\\WRI", 30);
  const std::optional<std::string> first = store.TryFlush();
  ASSERT_TRUE(first.has_value());
  EXPECT_NE(first->find((folder / "Zentrix.ini").string()), std::string::npos) << *first;
  store.WriteInteger("主要\\RRI", 5);
  // A further failure before any save that worked returns nothing, while Flush still throws.
  EXPECT_EQ(store.TryFlush(), std::nullopt) << "told once";
  EXPECT_THROW(store.Flush(), ESettingsError);

  fs::create_directory(folder);
  EXPECT_EQ(store.TryFlush(), std::nullopt);
  // Both held writes, including the one made after the failure, are saved together.
  EXPECT_EQ(test::TTempDir::Read(folder / "Zentrix.ini"), "[主要]\nWRI=30\nRRI=5\n");
  EXPECT_FALSE(store.Modified());

  // After a save that worked, a new failure is told again.
  fs::remove_all(folder);
  store.WriteInteger("主要\\WRI", 31);
  EXPECT_TRUE(store.TryFlush().has_value());
}

TEST_F(SettingsStoreTest, SymbolicLinkAndPrivateModeStay) {
  const fs::path real = FDir.Write("dotfiles/zentrix.ini", "[主要]\nWRI=60\n");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, File());
  TSettingsStore store = Reopen();
  store.WriteInteger("主要\\WRI", 30);
  store.Flush();
  // The save goes through the link to its target: the link stays a link and the target keeps
  // owner-only read and write.
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(test::TTempDir::Read(real), "[主要]\nWRI=30\n");
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace zentrix
