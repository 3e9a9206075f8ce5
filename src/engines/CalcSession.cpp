/*
 * Turns one typed calculator line into lines for the result list. The whole-line commands are
 * checked first and never reach the calculator. Any other line is echoed, evaluated, and its value
 * shown in binary, hexadecimal and general decimal form, in that order. The binary text comes from
 * the shared converter, switched to base 10 → 2 on each call. An EZentrixError during evaluation
 * cuts the reply back to the echo and one error line.
 */
#include "engines/CalcSession.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zentrix {
namespace {

// Folds only ASCII capitals in line, so command must be given in lower case. Returns true only
// when line has exactly the command's length: "LIST" matches "list", but "list " or "lists" do
// not.
bool IsCommand(const std::string& line, const char* command) {
  std::size_t i = 0;
  for (; command[i] != '\0'; ++i) {
    if (i >= line.size()) return false;
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != command[i]) return false;
  }
  return i == line.size();
}

std::string ReplaceSeparator(std::string text, char decimalSeparator) {
  for (char& c : text)
    if (c == '.') c = decimalSeparator;
  return text;
}

}  // namespace

std::optional<std::int64_t> CalcIntegerPart(double value) {
  const double t = std::trunc(value);
  // The range is half-open because -2^63 fits in int64 but 2^63 does not. The negated test also
  // rejects NaN, for which every comparison is false, and both infinities.
  if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) return std::nullopt;
  return static_cast<std::int64_t>(t);
}

std::string FormatCalcGeneral(double value, char decimalSeparator) {
  if (value == 0) return "0";  // also for -0
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  char buffer[40];
  // One digit before the point plus 14 after gives the 15 significant digits, already rounded by
  // snprintf.
  std::snprintf(buffer, sizeof buffer, "%.14e", value);  // [-]d.dddddddddddddde[+-]x
  const std::string scientific = buffer;
  const bool negative = scientific[0] == '-';
  const std::size_t first = negative ? 1 : 0;
  const std::size_t ePos = scientific.find('e');
  // Joins the leading digit with the 14 after the point and skips the point itself. For 2.5 the
  // text is "2.50000000000000e+00", so digits start as "250000000000000" and the exponent is 0;
  // after trailing zeros are cut, digits is "25".
  std::string digits = scientific.substr(first, 1) + scientific.substr(first + 2, ePos - first - 2);
  const int exponent = std::atoi(scientific.c_str() + ePos + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = negative ? "-" : "";
  // The number of digits left of the point: 12345 has exponent 4, so 5. For 0.0001 the exponent is
  // -4, giving -3, the smallest value still written in fixed form.
  const int integerDigits = exponent + 1;
  if (integerDigits > 15 || integerDigits < -3) {
    text += digits[0];
    if (digits.size() > 1) text += decimalSeparator + digits.substr(1);
    text += 'E';
    text += std::to_string(exponent);
  } else if (integerDigits <= 0) {
    text += '0';
    text += decimalSeparator;
    // For 0.0001, integerDigits is -3 and digits is "1", so the text becomes "0." + "000" + "1" =
    // "0.0001".
    text += std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
  } else {
    const auto whole = static_cast<std::size_t>(integerDigits);
    // Pads with zeros when the significant digits end before the point: 1000 gives digits "1" and
    // whole 4, so the text is "1000".
    if (digits.size() <= whole) {
      text += digits + std::string(whole - digits.size(), '0');
    } else {
      text += digits.substr(0, whole);
      text += decimalSeparator;
      text += digits.substr(whole);
    }
  }
  return text;
}

std::string FormatCalcFixed(double value, char decimalSeparator) {
  if (value == 0) value = 0;  // no "-0.00"
  // The first call only measures. The string gets one more byte for snprintf's terminator, which
  // pop_back removes afterwards.
  const int size = std::snprintf(nullptr, 0, "%.2f", value);
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.2f", value);
  text.pop_back();
  return ReplaceSeparator(text, decimalSeparator);
}

std::string FormatCalcHex(std::int64_t value) {
  char buffer[20];
  // The cast makes a negative value print as its 64-bit two's complement, at most 16 digits: -1
  // gives "FFFFFFFFFFFFFFFF".
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
  return buffer;
}

TCalcReply ProcessCalcInput(TCalculator& calculator, TNumConv& converter, const std::string& line,
                            const TInterfaceTexts& texts, char decimalSeparator) {
  TCalcReply reply;
  if (IsCommand(line, "list")) {
    for (std::size_t i = 0; i < calculator.VarCount(); ++i) {
      const auto var = calculator.VarRec(i);
      reply.Lines.push_back({clkVariable, var->Name + "=" + FormatCalcFixed(var->Value, decimalSeparator)});
    }
    // An empty variable table still yields one line, so `list` always shows something.
    if (reply.Lines.empty()) reply.Lines.push_back({clkVariable, texts.Get("lc_NoVarDefined", "No variable defined")});
    return reply;
  }
  if (IsCommand(line, "clear")) {
    calculator.ClearVars();
    return reply;
  }
  if (IsCommand(line, "cls")) {
    reply.ClearDisplay = true;
    return reply;
  }

  // The echo is always Lines[0]. The error path relies on this when it shrinks the list to one
  // entry.
  reply.Lines.push_back({clkInput, line});
  try {
    calculator.SetExpression(line);
    const double value = calculator.Result();
    // Binary and hex lines appear only when the integer part fits in int64. For 1e30 only the
    // decimal line is added.
    if (const auto n = CalcIntegerPart(value)) {
      converter.SetConvertFrom(10);
      converter.SetConvertTo(2);
      converter.SetValue(std::to_string(*n));
      reply.Lines.push_back({clkBinary, converter.Conversion() ? converter.Result() : converter.ErrorMessage()});
      reply.Lines.push_back({clkHex, FormatCalcHex(*n)});
    }
    reply.Lines.push_back({clkDecimal, FormatCalcGeneral(value, decimalSeparator)});
  } catch (const EZentrixError& e) {
    // Drops any lines added before the throw, so a failure shows just the echo and the message.
    reply.Lines.resize(1);
    reply.Lines.push_back({clkError, e.what()});
  }
  return reply;
}

}  // namespace zentrix
