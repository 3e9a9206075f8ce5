#pragma once

#include <filesystem>
#include <string>

namespace zentrix::platform {

// The user's folders and the running program, as the desktop defines them (XDG on Linux).
// Each gives an empty path when it cannot be found.

// Full path of the running program file.
std::filesystem::path ProgramPath();
// Per-user data ($XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path UserDataFolder();
// Per-user configuration ($XDG_CONFIG_HOME, else ~/.config).
std::filesystem::path UserConfigFolder();
// The system's data folders, as $XDG_DATA_DIRS lists them (colon-separated, may be empty).
std::string SystemDataFolders();
// Per-session runtime files: $XDG_RUNTIME_DIR, else zentrix-runtime-UID in the temporary folder
// when that is this user's own and no one else can write in it, else a fresh private folder
// beside it (the same one for the whole run).
std::filesystem::path UserRuntimeFolder();

// The user's interface language from LC_ALL, LC_MESSAGES or LANG (the first that is set and not
// empty), as the raw locale name ("cs_CZ.UTF-8"); empty when none is set.
std::string UserLocaleName();

}  // namespace zentrix::platform
