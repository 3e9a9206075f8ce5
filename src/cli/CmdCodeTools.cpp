/*
 * Registers five command-line converters (sid, account, errtext, shortcut and serial) that hand
 * their argument text to the code-tool engines and print the answer through PrintPartner. Commands
 * that take one token check the count first. account and serial accept names with blanks by
 * joining all their arguments with single spaces. shortcut and serial choose a direction from the
 * input's shape: a decimal, 0x or $ number goes to the number-to-shortcut side, and text that
 * TryParseSerial accepts goes to the serial-to-date side.
 */
#include <cctype>
#include <iostream>
#include <string>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "engines/CodeTools.h"

namespace zentrix::cli {
namespace {

// The code tools' converters: each prints what the partner field shows, alone on a line. Where
// that field would stay empty, nothing is printed and the status is 1.
int PrintPartner(const std::string& text, TCliIo& io) {
  if (text.empty()) return 1;
  io.Out << text << '\n';
  return 0;
}

// Names with blanks ("Authenticated Users", a date and a time) may come as several arguments.
std::string Joined(const std::vector<std::string>& args) {
  if (args.empty()) throw EUsage("missing arguments");
  std::string text;
  // A space goes before each argument once text is non-empty, so "Authenticated" "Users" gives
  // "Authenticated Users".
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

// True only when the whole text is a number: decimal digits, or hex digits after "$" or "0x"/"0X".
// "$41" and "0x41" pass. "$" alone leaves nothing and fails. "0x" alone is too short for the
// prefix, so it is read as decimal and fails on 'x'. "-5" fails.
bool IsShortcutNumber(const std::string& text) {
  std::string_view digits = text;
  int base = 10;
  if (!digits.empty() && digits.front() == '$') {
    digits.remove_prefix(1);
    base = 16;
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  if (digits.empty()) return false;
  // Each char is cast to unsigned char because isdigit and isxdigit are undefined for negative
  // values.
  for (const char c : digits)
    if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  return true;
}

int RunSid(const std::vector<std::string>& args, TCliIo& io) {
  ExpectArgCount(args, 1, 1);
  return PrintPartner(SidToAccount(args[0]), io);
}

int RunAccount(const std::vector<std::string>& args, TCliIo& io) {
  return PrintPartner(AccountToSid(Joined(args)), io);
}

int RunErrText(const std::vector<std::string>& args, TCliIo& io) {
  ExpectArgCount(args, 1, 1);
  return PrintPartner(ErrorCodeText(args[0]), io);
}

int RunShortcut(const std::vector<std::string>& args, TCliIo& io) {
  ExpectArgCount(args, 1, 1);
  // Anything that is not a number, such as "Alt+Shift+C", is read as shortcut text.
  if (IsShortcutNumber(args[0])) return PrintPartner(ShortcutNumberText(args[0]), io);
  return PrintPartner(ShortcutCodeText(args[0]), io);
}

int RunSerial(const std::vector<std::string>& args, TCliIo& io) {
  const std::string text = Joined(args);
  // The locale format is read once and used by whichever direction the text takes.
  const TLocaleDateFormat format = LocaleDateFormat();
  // Text the serial parser accepts becomes a date-time; any other text is taken as a date-time
  // written in the locale's format.
  if (TryParseSerial(text)) return PrintPartner(DateTimeOfSerialText(text, format), io);
  return PrintPartner(SerialOfDateTimeText(text, format), io);
}

const TCliRegistrar kSid({"sid", "SID",
                          "The account name of a SID (S-1-5-32-544 Administrators, S-1-22-1-UID a user, S-1-22-2-GID "
                          "a group); status 1 when unknown.",
                          RunSid});
const TCliRegistrar kAccount({"account", "NAME", "The SID of an account name; status 1 when unknown.", RunAccount});
const TCliRegistrar kErrText({"errtext", "CODE", "The system's message for an errno value.", RunErrText});
const TCliRegistrar kShortcut({"shortcut", "TEXT|NUMBER",
                               "The code of a shortcut (Alt+Shift+C gives 0xA043), or the shortcut of a code given in "
                               "decimal, 0x or $ hexadecimal; status 1 when the code names no key.",
                               RunShortcut});
const TCliRegistrar kSerial({"serial", "NUMBER|DATETIME",
                             "The date-time of a serial number in the locale's format, or the serial number of a "
                             "date-time written that way.",
                             RunSerial});

}  // namespace
}  // namespace zentrix::cli
