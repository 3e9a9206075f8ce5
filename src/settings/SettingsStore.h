#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniFile.h"
#include "settings/SettingsValues.h"

namespace zentrix {

// Where a storage path points: the section is everything before the last "\", the key the rest;
// a path without "\" lies in the default section "一般".
struct TStoragePath {
  std::string Section;
  std::string Key;
};
TStoragePath SplitStoragePath(std::string_view path);

inline constexpr std::string_view kDefaultSection = "一般";

// The largest settings file that is read.
inline constexpr std::size_t kMaxSettingsBytes = 16u << 20;

// The settings file held in memory. The file is read at the first access; a missing file or key
// gives the caller's default; a value that is there but cannot be read in its kind, and a file
// that cannot be read (too large, no permission, not a regular file), raise ESettingsError
// naming the value's path and the file.
//
// Several programs share the file (the bar, zentrix-cli, a person's editor), so the store
// writes only what this program changed: a write that gives a key the value it already has here
// is no change (also when the text differs, as "Y" for a Boolean true), and Flush merges the
// changes into the file as it is on disk at that moment. Keys and sections this program did not
// change keep whatever the file has; a key this program never saw gets its value only when no
// other program has put one there meanwhile; and a file that cannot be read is never written
// over.
class TSettingsStore {
 public:
  TSettingsStore() = default;
  explicit TSettingsStore(std::filesystem::path fileName) : FFileName(std::move(fileName)) {}

  // Set once, before the first access; a later change starts again from the new file.
  void SetFileName(std::filesystem::path fileName);
  const std::filesystem::path& FileName() const { return FFileName; }

  bool ValueExists(std::string_view path);
  std::string ReadString(std::string_view path, std::string_view defaultValue);
  int ReadInteger(std::string_view path, int defaultValue);
  bool ReadBoolean(std::string_view path, bool defaultValue);
  double ReadReal(std::string_view path, double defaultValue);

  // Raise ESettingsError for a path or string that cannot be stored on one line. A file that
  // cannot be read does not stop them: the change waits for a flush that can merge it.
  void WriteString(std::string_view path, std::string_view value);
  void WriteInteger(std::string_view path, int value);
  void WriteBoolean(std::string_view path, bool value);
  void WriteReal(std::string_view path, double value);
  void EraseSection(std::string_view section);

  // For a value the program could not read and went on without, with a default: writing that
  // default later (as text, the way the Write functions encode it) is no change, so the file
  // keeps the user's text until the program stores a value of its own there.
  void AssumeValue(std::string_view path, std::string_view value);

  // Merges the changes since the last successful flush into the file as it is on disk and
  // writes it whole (atomically). Raises ESettingsError when the file cannot be read or
  // written; the changes are then kept for the next flush.
  void Flush();
  // Flush for a program that goes on after a failure: never raises. Gives the error text of the
  // first failure after a successful flush (or since the start), so that it is reported once,
  // and nothing otherwise; the changes wait for the next flush.
  std::optional<std::string> TryFlush();
  // Something was changed that the file does not have yet.
  bool Modified() const { return !FChanges.empty(); }

  // The whole document as this program sees it, read-only (the CLI lists it).
  const TIniFile& Document();

 private:
  // A change to replay onto the file at the next flush: a key's new value, or a section erased.
  struct TChange {
    std::string Section;
    std::string Key;  // empty: the section is erased
    std::string Value;
    bool OnlyWhenMissing;  // a key this program never saw: another program's value stays
  };

  using TSameValue = std::function<bool(std::string_view text)>;
  void Write(std::string_view path, std::string_view value, const TSameValue& sameValue);
  void Load();
  TIniFile ReadFile() const;
  static void Apply(TIniFile& ini, const TChange& change);
  void Record(TChange change);
  const std::string* Lookup(std::string_view path, std::string& holder);

  std::filesystem::path FFileName;
  TIniFile FIni;  // the file as read, with this program's changes
  bool FLoaded = false;
  std::vector<TChange> FChanges;
  std::map<std::string, std::string, std::less<>> FAssumed;  // by storage path
  bool FFailureReported = false;
};

}  // namespace zentrix
