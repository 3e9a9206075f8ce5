/*
 * Registers two commands that print the magnifier's rows without its window. colour turns three
 * channel numbers into constant, HTML and RGB notations, and process looks up a process id's
 * executable and the package information of that file. Both parse numbers with std::from_chars,
 * which rejects signs, blanks and trailing text, and they report bad input as a usage error.
 */
#include <charconv>
#include <iostream>
#include <string>

#include "cli/CliCommand.h"
#include "engines/DeskExp.h"
#include "platform/DesktopInspector.h"

namespace zentrix::cli {
namespace {

// Accepts only a whole decimal text from 0 to 255. "256", "12a", "" and "-1" all throw, and so
// does a value too large for unsigned, which from_chars reports as an error.
std::uint8_t Channel(const std::string& text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > 255)
    throw EUsage("a colour channel is a number from 0 to 255: " + text);
  return static_cast<std::uint8_t>(value);
}

// The magnifier's colour rows for a colour.
int RunColour(const std::vector<std::string>& args, TCliIo& io) {
  if (args.size() != 3) throw EUsage("colour needs RED GREEN BLUE");
  const std::uint8_t r = Channel(args[0]), g = Channel(args[1]), b = Channel(args[2]);
  io.Out << ColourConstantText(r, g, b) << '\n' << HtmlColourText(r, g, b) << '\n' << RgbColourText(r, g, b) << '\n';
  return 0;
}

// The magnifier's process rows for a process id.
int RunProcessInfo(const std::vector<std::string>& args, TCliIo& io) {
  if (args.size() != 1) throw EUsage("process needs PID");
  unsigned pid = 0;
  const std::string& text = args[0];
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  // Zero is refused along with non-numbers, so only a positive whole number reaches the lookup.
  if (error != std::errc() || end != text.data() + text.size() || pid == 0) throw EUsage("not a process id: " + text);
  const std::string file = ProcessExecutable(pid);
  // An empty path is taken to mean there is no such process: status 1, with nothing printed.
  if (file.empty()) return 1;
  const TPackageInfo info = PackageInfoOfFile(file);
  io.Out << "File: " << file << "\nDescription: " << info.Description << "\nCompany: " << info.Company
         << "\nVersion: " << info.Version << '\n';
  return 0;
}

const TCliRegistrar kColour({"colour", "RED GREEN BLUE",
                             "The magnifier's colour notations: named constant or $00BBGGRR, HTML, RGB.", RunColour});
const TCliRegistrar kProcess({"process", "PID",
                              "The magnifier's process rows: executable, and the description, maintainer and "
                              "version of the Debian package owning it; status 1 when there is no such process.",
                              RunProcessInfo});

}  // namespace
}  // namespace zentrix::cli
