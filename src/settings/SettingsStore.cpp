/*
 * Keeps a settings file in memory and records this program's writes as a list of changes, which
 * are replayed onto the file as it is on disk at each flush. Load reads the file once and applies
 * any changes recorded before that read succeeded. The Read functions look up and decode values in
 * FIni. Write compares the new text with the assumed or current value, updates FIni and records
 * the change. Flush reads the file again, applies the changes, writes the result atomically and
 * forgets the changes only after the write succeeds.
 */
#include "settings/SettingsStore.h"

#include <cmath>
#include <system_error>

#include "core/FileUtils.h"

namespace zentrix {

// The split is at the last backslash, so a section name may contain backslashes: "A\B\C" gives
// section "A\B" and key "C", and "C" alone goes to kDefaultSection.
TStoragePath SplitStoragePath(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) return {std::string(kDefaultSection), std::string(path)};
  return {std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

namespace {

std::string JoinStoragePath(const TStoragePath& where) { return where.Section + "\\" + where.Key; }

// Stored text that does not decode in the value's kind counts as different, so writing over it
// records a change and raises nothing.
bool ReadsAsSameValue(std::string_view text, const std::function<bool(std::string_view)>& sameValue) {
  try {
    return sameValue(text);
  } catch (const ESettingsError&) {
    return false;
  }
}

}  // namespace

// Unflushed changes and assumptions belong to the old file and are dropped, so none of them is
// ever written into the new one.
void TSettingsStore::SetFileName(std::filesystem::path fileName) {
  FFileName = std::move(fileName);
  FIni = TIniFile();
  FLoaded = false;
  FChanges.clear();
  FAssumed.clear();
  FFailureReported = false;
}

// An empty file name or a missing file reads as an empty document; a failure to check or read the
// file raises instead, so "no file" can be told apart from "cannot read".
TIniFile TSettingsStore::ReadFile() const {
  if (FFileName.empty()) return {};
  std::error_code ec;
  const bool there = std::filesystem::exists(FFileName, ec);
  if (ec) throw ESettingsError("Cannot read \"" + FFileName.string() + "\": " + ec.message());
  if (!there) return {};
  try {
    return TIniFile::Parse(ReadFileBytes(FFileName, kMaxSettingsBytes));
  } catch (const EFileError& e) {
    throw ESettingsError(e.what());
  }
}

// A change without a key erases its section; an OnlyWhenMissing write is skipped when the merged
// document already has the key.
void TSettingsStore::Apply(TIniFile& ini, const TChange& change) {
  if (change.Key.empty())
    ini.EraseSection(change.Section);
  else if (!change.OnlyWhenMissing || !ini.Read(change.Section, change.Key))
    ini.Write(change.Section, change.Key, change.Value);
}

void TSettingsStore::Load() {
  if (FLoaded) return;
  // Not loaded while the file cannot be read: the next access tries again.
  TIniFile ini = ReadFile();
  for (const TChange& change : FChanges) Apply(ini, change);
  FIni = std::move(ini);
  FLoaded = true;
}

void TSettingsStore::Record(TChange change) {
  // A key's last value is all the file needs.
  if (!change.Key.empty())
    std::erase_if(FChanges, [&](const TChange& c) { return c.Section == change.Section && c.Key == change.Key; });
  // Section erasures stay in order among key writes, so on replay an erase removes earlier writes
  // to that section and a later write creates the key again.
  FChanges.push_back(std::move(change));
}

const TIniFile& TSettingsStore::Document() {
  Load();
  return FIni;
}

const std::string* TSettingsStore::Lookup(std::string_view path, std::string& holder) {
  Load();
  const TStoragePath where = SplitStoragePath(path);
  std::optional<std::string> value = FIni.Read(where.Section, where.Key);
  if (!value) return nullptr;
  holder = std::move(*value);
  return &holder;
}

namespace {

// A value's path and the file it is in, for the messages of values that cannot be read.
std::string ValuePlace(std::string_view path, const std::filesystem::path& file) {
  if (file.empty()) return std::string(path);
  return std::string(path) + " in \"" + file.string() + "\"";
}

}  // namespace

bool TSettingsStore::ValueExists(std::string_view path) {
  std::string holder;
  return Lookup(path, holder) != nullptr;
}

std::string TSettingsStore::ReadString(std::string_view path, std::string_view defaultValue) {
  std::string holder;
  const std::string* text = Lookup(path, holder);
  return text ? *text : std::string(defaultValue);
}

int TSettingsStore::ReadInteger(std::string_view path, int defaultValue) {
  std::string holder;
  const std::string* text = Lookup(path, holder);
  return text ? DecodeInteger(*text, ValuePlace(path, FFileName)) : defaultValue;
}

bool TSettingsStore::ReadBoolean(std::string_view path, bool defaultValue) {
  std::string holder;
  const std::string* text = Lookup(path, holder);
  return text ? DecodeBoolean(*text, ValuePlace(path, FFileName)) : defaultValue;
}

double TSettingsStore::ReadReal(std::string_view path, double defaultValue) {
  std::string holder;
  const std::string* text = Lookup(path, holder);
  return text ? DecodeReal(*text, ValuePlace(path, FFileName)) : defaultValue;
}

void TSettingsStore::WriteString(std::string_view path, std::string_view value) { Write(path, value, nullptr); }

void TSettingsStore::WriteInteger(std::string_view path, int value) {
  // The old text is decoded for the comparison, so a stored "0x10" equals 16 and stays as written;
  // the decode error message is discarded, so path alone names the value.
  Write(path, EncodeInteger(value), [&](std::string_view text) { return DecodeInteger(text, path) == value; });
}

void TSettingsStore::WriteBoolean(std::string_view path, bool value) {
  Write(path, EncodeBoolean(value), [&](std::string_view text) { return DecodeBoolean(text, path) == value; });
}

void TSettingsStore::WriteReal(std::string_view path, double value) {
  Write(path, EncodeReal(value), [&](std::string_view text) {
    const double old = DecodeReal(text, path);
    // NaN compares unequal to itself, so without this check a NaN would be recorded again on every
    // write.
    return old == value || (std::isnan(old) && std::isnan(value));
  });
}

void TSettingsStore::Write(std::string_view path, std::string_view value, const TSameValue& sameValue) {
  try {
    Load();
  } catch (const ESettingsError&) {
    // Compared with what this program knows; the flush merges with the file or keeps waiting.
  }
  const TStoragePath where = SplitStoragePath(path);
  const std::string joined = JoinStoragePath(where);
  bool onlyWhenMissing = false;
  // An assumed value takes precedence over the file: only the exact assumed text counts as no
  // change, and any other value replaces the user's text without OnlyWhenMissing.
  if (const auto assumed = FAssumed.find(joined); assumed != FAssumed.end()) {
    if (assumed->second == value) return;
  } else if (const std::optional<std::string> old = FIni.Read(where.Section, where.Key)) {
    // "Y" stays "Y" when the bar stores true.
    if (*old == value || (sameValue && ReadsAsSameValue(*old, sameValue))) return;
  } else {
    // A key this program never saw (a default stored for the first time): what another program
    // put there meanwhile stays.
    onlyWhenMissing = true;
  }
  if (!FIni.Write(where.Section, where.Key, value))
    throw ESettingsError("Cannot store \"" + std::string(value.substr(0, 64)) + "\" under " + std::string(path) +
                         ": a settings value must fit on one line");
  // Once the program stores its own value, the assumption is dropped, so later writes compare
  // against the stored text.
  FAssumed.erase(joined);
  Record({where.Section, where.Key, std::string(value), onlyWhenMissing});
}

void TSettingsStore::EraseSection(std::string_view section) {
  try {
    Load();
  } catch (const ESettingsError&) {
    // As for a write: the flush merges.
  }
  // When the file has not been read, the erase is recorded anyway because the section may exist on
  // disk; when the file has been read and lacks the section, nothing is recorded.
  if (FIni.EraseSection(section) || !FLoaded) Record({std::string(section), {}, {}, false});
}

void TSettingsStore::AssumeValue(std::string_view path, std::string_view value) {
  FAssumed[JoinStoragePath(SplitStoragePath(path))] = std::string(value);
}

void TSettingsStore::Flush() {
  if (FChanges.empty()) return;
  if (FFileName.empty()) throw ESettingsError("The settings store has no file name");
  // What other programs wrote since the file was read stays; a file that cannot be read is
  // never replaced.
  TIniFile ini = ReadFile();
  for (const TChange& change : FChanges) Apply(ini, change);
  try {
    WriteFileAtomic(FFileName, ini.Serialize());
  } catch (const EFileError& e) {
    throw ESettingsError(e.what());
  }
  // An exception from ReadFile or WriteFileAtomic skips these lines, so the changes stay for the
  // next attempt.
  FChanges.clear();
  FFailureReported = false;
  // When the file had not been loaded before, the merged document becomes FIni; a loaded FIni
  // already has these changes applied and is kept.
  if (!FLoaded) {
    FIni = std::move(ini);
    FLoaded = true;
  }
}

// After the first reported failure, each failure returns nothing until a successful Flush resets
// FFailureReported; any EZentrixError is caught here.
std::optional<std::string> TSettingsStore::TryFlush() {
  try {
    Flush();
  } catch (const EZentrixError& e) {
    if (FFailureReported) return std::nullopt;
    FFailureReported = true;
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace zentrix
