/*
 * Helpers shared by the command handlers: strict number and date parsers that raise EUsage, an
 * argument-count check, and the removal of flags and options from the argument list before the
 * positional arguments are read.
 */
#include "cli/CliArgs.h"

#include <charconv>
#include <cmath>

#include "cli/CliCommand.h"
#include "core/VersionInfo.h"
#include "platform/Environment.h"
#include "settings/DataFiles.h"

namespace zentrix::cli {

std::int64_t ParseInteger(const std::string& text, const char* what) {
  std::int64_t value = 0;
  const char* last = text.data() + text.size();
  // std::from_chars takes no leading spaces or '+', and the end check rejects trailing text, so
  // "12x" and " 12" both fail. A value beyond 64 bits sets ec and also fails.
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  if (text.empty() || ec != std::errc() || end != last)
    throw EUsage(std::string("invalid ") + what + ": '" + text + "'");
  return value;
}

double ParseReal(const std::string& text, const char* what) {
  double value = 0;
  const char* last = text.data() + text.size();
  // from_chars accepts "inf" and "nan", which the isfinite check then rejects.
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  if (text.empty() || ec != std::errc() || end != last || !std::isfinite(value))
    throw EUsage(std::string("invalid ") + what + ": '" + text + "'");
  return value;
}

std::filesystem::path BarDataFolder() { return DataFolderPath(platform::UserDataFolder(), BuildVersionInfo()); }

TDateTime ParseInstant(const std::string& text, const char* what) {
  TDateTime value = 0;
  if (!TryParseDateTime(text, value)) throw EUsage(std::string("invalid ") + what + ": '" + text + "'");
  return value;
}

void ExpectArgCount(const std::vector<std::string>& args, std::size_t min, std::size_t max) {
  if (args.size() < min) throw EUsage("missing arguments");
  if (args.size() > max) throw EUsage("too many arguments");
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
  bool found = false;
  for (auto it = args.begin(); it != args.end();) {
    if (*it == name) {
      // Every occurrence is erased, so a repeated flag leaves nothing behind for the positional
      // parsing.
      it = args.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  return found;
}

std::optional<std::string> TakeOption(std::vector<std::string>& args, const std::string& name) {
  std::optional<std::string> value;
  for (auto it = args.begin(); it != args.end();) {
    if (*it == name) {
      if (it + 1 == args.end()) throw EUsage(name + " needs a value");
      // The next token is taken as the value whatever it looks like, even another option. If the
      // option appears more than once, every occurrence is erased and the last value wins.
      value = *(it + 1);
      it = args.erase(it, it + 2);
    } else if (it->rfind(name + "=", 0) == 0) {
      value = it->substr(name.size() + 1);
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  return value;
}

}  // namespace zentrix::cli
