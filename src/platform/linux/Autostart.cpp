/*
 * Manages the log-on entry in the user's autostart folder. ApplyRunAtStartup finds the entry's
 * path, reads any entry already there up to kMaxEntryBytes, and builds the wanted text.
 * PlanAutostart then chooses to keep, write or remove the entry, and an entry the user switched
 * off stays as it is unless the call comes from a user choice. SetRunAtStartup is that same path
 * with userChoice set.
 */
#include "platform/Autostart.h"

#include <unistd.h>

#include <system_error>

#include "core/FileUtils.h"
#include "platform/Environment.h"

namespace zentrix::platform {
namespace {

// A user's autostart entry is a few hundred bytes; anything far larger is not one to read.
constexpr std::size_t kMaxEntryBytes = 256 * 1024;

// Exec values are quoted as the desktop entry format asks: inside double quotes, backslash
// before ", `, $ and \; a literal % is written %%.
std::string QuoteExec(const std::string& command) {
  // /a b/50%$x becomes "/a b/50%%\$x", quotes included.
  std::string quoted = "\"";
  for (const char c : command) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

// Desktop entry values escape backslash and line breaks.
std::string EscapeValue(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// A "/" in the title turns into "-" as well, so "a/b" gives a-b.desktop inside the autostart
// folder and not a subfolder.
std::string FileNameOf(const std::string& title) {
  std::string name;
  for (const char c : title) name += (c == ' ' || c == '/') ? '-' : c;
  return name + ".desktop";
}

// Dropping a trailing \r lets entries with CRLF line ends parse like the rest.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Folds ASCII letters only and does not depend on the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// An empty path here means no config folder, and ApplyRunAtStartup fails on it.
std::filesystem::path AutostartEntryPath(const std::string& title) {
  const std::filesystem::path config = UserConfigFolder();
  if (config.empty()) return {};
  return config / "autostart" / FileNameOf(title);
}

// The Exec value is first quoted and then escaped, so each backslash the quoting adds is doubled
// in the file: a"b is written as "a\\"b".
std::string AutostartEntryText(const std::string& title, const std::filesystem::path& command) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         EscapeValue(title) +
         "\n"
         "Exec=" +
         EscapeValue(QuoteExec(command.string())) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

// Reads line by line and looks only at keys in the [Desktop Entry] group, whose names must match
// exactly. The first key that switches the entry off decides, even if a later line sets it back
// on: "Hidden = TRUE" gives true.
bool AutostartEntryDisabled(std::string_view text) {
  bool inMainGroup = false;
  while (!text.empty()) {
    // A last line without a newline runs to the end of the text.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    const std::size_t eq = line.find('=');
    if (!inMainGroup || eq == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, eq));
    const std::string_view value = Trimmed(line.substr(eq + 1));
    // Booleans are "true" and "false"; older tools wrote them in other cases.
    if (key == "Hidden" && EqualsIgnoringCase(value, "true")) return true;
    if (key == "X-GNOME-Autostart-enabled" && EqualsIgnoringCase(value, "false")) return true;
  }
  return false;
}

// The checks run in order: a switched-off entry wins unless the user chose now; an unwanted entry
// is removed only if it exists; a wanted one is written only when its text differs, so an
// unchanged entry is not written again at each start.
TAutostartStep PlanAutostart(bool wanted, bool userChoice, const std::optional<std::string>& existing,
                             const std::string& desired) {
  if (existing && !userChoice && AutostartEntryDisabled(*existing)) return TAutostartStep::asKeep;
  if (!wanted) return existing ? TAutostartStep::asRemove : TAutostartStep::asKeep;
  return existing && *existing == desired ? TAutostartStep::asKeep : TAutostartStep::asWrite;
}

// The installed path must be a regular file this process may execute; when it is not, or is empty,
// the running program is used.
std::filesystem::path AutostartCommand(const std::filesystem::path& running, const std::filesystem::path& installed) {
  std::error_code ec;
  if (!installed.empty() && std::filesystem::is_regular_file(installed, ec) && ::access(installed.c_str(), X_OK) == 0)
    return installed;
  return running;
}

// When the entry's existence cannot be checked, the entry counts as missing.
bool ApplyRunAtStartup(bool wanted, bool userChoice, const std::string& title, const std::filesystem::path& command) {
  const std::filesystem::path entry = AutostartEntryPath(title);
  if (entry.empty()) return false;
  std::error_code ec;
  std::optional<std::string> existing;
  if (std::filesystem::exists(entry, ec)) {
    try {
      existing = ReadFileBytes(entry, kMaxEntryBytes);
    } catch (const EFileError&) {
      // Unreadable (a folder, a FIFO, no permission): not ours to replace.
      return false;
    }
  }
  const std::string desired = AutostartEntryText(title, command);
  switch (PlanAutostart(wanted, userChoice, existing, desired)) {
    case TAutostartStep::asKeep:
      return true;
    // A failed removal leaves the entry in place and returns false.
    case TAutostartStep::asRemove:
      std::filesystem::remove(entry, ec);
      return !ec;
    case TAutostartStep::asWrite:
      break;
  }
  // The autostart folder may not exist yet on a fresh account.
  std::filesystem::create_directories(entry.parent_path(), ec);
  if (ec) return false;
  try {
    WriteFileAtomic(entry, desired);
  } catch (const EFileError&) {
    return false;
  }
  return true;
}

// userChoice is always true here, so an entry the user switched off is still replaced or removed.
bool SetRunAtStartup(bool enable, const std::string& title, const std::filesystem::path& command) {
  return ApplyRunAtStartup(enable, true, title, command);
}

}  // namespace zentrix::platform
