#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zentrix::platform {

// Where the log-on entry named after title lives ("Valtri Zentrix" gives
// <config>/autostart/Valtri-Zentrix.desktop on Linux).
std::filesystem::path AutostartEntryPath(const std::string& title);

// The entry that runs command at log-on under the name title. Exec holds the command quoted as
// the desktop entry format asks, so blanks, quotes and % in a path survive.
std::string AutostartEntryText(const std::string& title, const std::filesystem::path& command);

// True when the user switched the entry off without removing it: Hidden=true or
// X-GNOME-Autostart-enabled=false in its [Desktop Entry] group (what session settings write).
bool AutostartEntryDisabled(std::string_view text);

enum class TAutostartStep { asKeep, asWrite, asRemove };

// What to do with the entry. wanted is the bar's setting; userChoice says the user has just
// set it in the preferences. existing is the entry's text (nullopt: no entry), desired the
// text AutostartEntryText gives. An entry the user switched off is kept as it is, unless he
// now chooses otherwise in the bar's own preferences.
TAutostartStep PlanAutostart(bool wanted, bool userChoice, const std::optional<std::string>& existing,
                             const std::string& desired);

// The program the entry runs: the installed one when it is there, else the running one, so an
// entry never points into a build tree that an installed copy replaces.
std::filesystem::path AutostartCommand(const std::filesystem::path& running, const std::filesystem::path& installed);

// Reads the entry, plans and writes or removes it. Nothing is reported when the entry's folder
// cannot be created or written: the program runs on without it. Returns whether the entry now
// is as planned.
bool ApplyRunAtStartup(bool wanted, bool userChoice, const std::string& title, const std::filesystem::path& command);

// Registers command to run at log-on under the name title (enable), or removes that entry,
// whatever the entry held. Returns whether the entry now is as asked.
bool SetRunAtStartup(bool enable, const std::string& title, const std::filesystem::path& command);

}  // namespace zentrix::platform
