#include "platform/Environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace zentrix::platform {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// An XDG base folder: the variable when it holds an absolute path, else HOME + fallback.
std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
  const std::string value = Env(variable);
  if (!value.empty() && value.front() == '/') return value;
  const std::string home = Env("HOME");
  if (home.empty()) return {};
  return std::filesystem::path(home) / fallback;
}

// A folder only this user can use: a real folder, not a link, ours, and no one else may write
// in it (and so plant a socket there or take its place).
bool IsPrivateFolder(const std::filesystem::path& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A fresh folder of our own under base, the same one for the whole run.
std::filesystem::path MadePrivateFolder(const std::filesystem::path& base, const std::string& prefix) {
  static std::mutex mutex;
  static std::filesystem::path made;
  std::lock_guard lock(mutex);
  if (!made.empty() && made.parent_path() == base && IsPrivateFolder(made)) return made;
  std::string name = (base / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr) return {};
  made = name;
  return made;
}

}  // namespace

std::filesystem::path ProgramPath() {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

std::filesystem::path UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
std::string SystemDataFolders() { return Env("XDG_DATA_DIRS"); }

std::filesystem::path UserRuntimeFolder() {
  const std::string value = Env("XDG_RUNTIME_DIR");
  if (!value.empty() && value.front() == '/') return value;
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  // The shared temporary folder: anyone may have made this name first.
  const std::string name = "zentrix-runtime-" + std::to_string(::getuid());
  const std::filesystem::path folder = temp / name;
  ::mkdir(folder.c_str(), 0700);
  if (IsPrivateFolder(folder)) return folder;
  return MadePrivateFolder(temp, name);
}

std::string UserLocaleName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string value = Env(name);
    if (!value.empty()) return value;
  }
  return {};
}

}  // namespace zentrix::platform
