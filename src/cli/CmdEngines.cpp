/*
 * Registers the calc, numconv, encode and hash commands, each a thin wrapper that feeds arguments
 * or standard input to an engine and prints its answer. calc keeps one calculator and one
 * converter across all of its argument lines, so a variable set in one line is seen by later
 * lines, and it maps each reply line's kind to a printed prefix. Engine failures go to the error
 * stream with status 1, while bad arguments throw EUsage. FormatId limits encode and hash to their
 * own format names.
 */
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "engines/CalcSession.h"
#include "engines/NumConv.h"
#include "engines/Valtri_CRC.h"
#include "engines/Valtri_StrFormat.h"

namespace zentrix::cli {
namespace {

// Converter messages end each text with a carriage return; on a terminal, one text a line.
std::string MessageLines(std::string message) {
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n')) message.pop_back();
  // Trailing CRs and LFs are dropped before the rest become newlines, so "a\rb\r" gives "a\nb"
  // with no blank last line.
  for (char& c : message)
    if (c == '\r') c = '\n';
  return message;
}

// Prints the result list as the window shows it: ">" before the input, "=" and a tag before
// each value line.
int RunCalc(const std::vector<std::string>& args, TCliIo& io) {
  if (args.empty()) throw EUsage("missing arguments");
  TCalculator calculator;
  TNumConv converter;
  int status = 0;
  for (const std::string& line : args) {
    const TCalcReply reply = ProcessCalcInput(calculator, converter, line);
    for (const TCalcLine& l : reply.Lines) {
      switch (l.Kind) {
        case clkInput:
          io.Out << "> " << l.Text << '\n';
          break;
        case clkVariable:
          io.Out << l.Text << '\n';
          break;
        case clkBinary:
          io.Out << "= [bin] " << MessageLines(l.Text) << '\n';
          break;
        case clkHex:
          io.Out << "= [hex] " << l.Text << '\n';
          break;
        case clkDecimal:
          io.Out << "= [dec] " << l.Text << '\n';
          break;
        case clkError:
          // Flushing standard output before the error line keeps the two streams in order when
          // both reach one terminal.
          io.Out.flush();
          io.Err << l.Text << '\n';
          // Later lines still run; a single error line makes the whole command end with status 1.
          status = 1;
          break;
      }
    }
  }
  return status;
}

int RunNumConv(const std::vector<std::string>& args, TCliIo& io) {
  ExpectArgCount(args, 3, 3);
  const std::int64_t from = ParseInteger(args[0], "FROM");
  const std::int64_t to = ParseInteger(args[1], "TO");
  TNumConv converter;
  converter.SetConvertFrom(from);
  converter.SetConvertTo(to);
  converter.SetValue(args[2]);
  // When Conversion fails, the converter's message is printed one text per line, and nothing goes
  // to standard output.
  if (!converter.Conversion()) {
    io.Err << MessageLines(converter.ErrorMessage()) << '\n';
    return 1;
  }
  io.Out << converter.Result() << '\n';
  return 0;
}

// Looks the name up in the command's own table, so "hexl" is accepted by encode but is a usage
// error for hash.
int FormatId(const std::string& name, const std::map<std::string, int>& formats) {
  const auto it = formats.find(name);
  if (it == formats.end()) throw EUsage("unknown format '" + name + "'");
  return it->second;
}

int RunEncode(const std::vector<std::string>& args, TCliIo& io) {
  ExpectArgCount(args, 1, 1);
  const int id = FormatId(args[0], {{"hex", kFormatHex},
                                    {"hexl", kFormatHexLower},
                                    {"mime64", kFormatMime64},
                                    {"uu", kFormatUU},
                                    {"xx", kFormatXX}});
  // Reads all of standard input as raw bytes up to end of file. Empty input is still encoded, and
  // a line is printed.
  const std::string input{std::istreambuf_iterator<char>(io.In), std::istreambuf_iterator<char>()};
  io.Out << EncodeBytes(input, id) << '\n';
  return 0;
}

int RunHash(const std::vector<std::string>& arguments, TCliIo& io) {
  std::vector<std::string> args = arguments;
  // Options are taken out of a copy of the arguments, so any argument left over is reported as
  // unexpected.
  const auto format = TakeOption(args, "--format");
  const auto text = TakeOption(args, "--text");
  const auto file = TakeOption(args, "--file");
  if (!args.empty()) throw EUsage("unexpected argument '" + args[0] + "'");
  // Exactly one of the two options must be present: giving both, or neither, throws.
  if (text.has_value() == file.has_value()) throw EUsage("give either --text or --file");
  // Without --format, hex is used.
  const int id = FormatId(format.value_or("hex"),
                          {{"hex", kFormatHex}, {"mime64", kFormatMime64}, {"uu", kFormatUU}, {"xx", kFormatXX}});
  const THashTexts hashes = text ? HashText(*text, id) : HashFile(*file, id);
  io.Out << "CRC32: " << hashes.Crc32 << "\nMD5: " << hashes.Md5 << "\nSHA-1: " << hashes.Sha1 << '\n';
  return 0;
}

const TCliRegistrar kCalc({"calc", "LINE...",
                           "Evaluates each line in one calculator (variables carry over), as the calculator "
                           "window lists it; list, clear and cls are its commands.",
                           RunCalc});
const TCliRegistrar kNumConv({"numconv", "FROM TO VALUE", "Converts VALUE from base FROM to base TO (2 to 36).",
                              RunNumConv});
const TCliRegistrar kEncode({"encode", "hex|hexl|mime64|uu|xx", "Encodes standard input.", RunEncode});
const TCliRegistrar kHash({"hash", "[--format hex|mime64|uu|xx] (--text TEXT | --file PATH)",
                           "CRC32, MD5 and SHA-1 of a text (as UTF-16LE) or of a file's bytes.", RunHash});

}  // namespace
}  // namespace zentrix::cli
