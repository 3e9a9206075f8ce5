/*
 * Supplies the proposals of the calculator's completion list. A fixed table pairs each text to
 * insert with an interface-text key and its English default. CalcCompletions turns the table into
 * localized entries in table order, and CalcWordBefore takes the word left of the caret.
 * CalcCompletionMatches returns the indexes of the entries whose insert text begins with that
 * word.
 */
#include "engines/CalcCompletion.h"

#include <iterator>

namespace zentrix {
namespace {

// Insert is what goes into the line; Key and English are passed to TInterfaceTexts::Get for the
// description shown.
struct TEntry {
  const char* Insert;
  const char* Key;
  const char* English;
};

// The binary operators + - * / are left out: nobody needs them proposed.
constexpr TEntry kEntries[] = {
    {"**", "calc_Power", "Power (2**8)"},
    {"~", "calc_Complement", "Binary complement"},
    {"!", "calc_Not", "Logical/Binary NOT"},
    {"%", "calc_Mod", "Modulo (MOD)"},
    {"%%", "calc_Percent", "Percentage (Example: 200%%50 (50% of 200))"},
    {"<", "calc_Less", "Less than"},
    {"<=", "calc_LessEqual", "Less or equal to"},
    {"==", "calc_Equal", "Equal to"},
    {"<>", "calc_NotEqual", "Not equal to"},
    {"!=", "calc_NotEqual", "Not equal to"},
    {">=", "calc_GreaterEqual", "Greater or equal than"},
    {">", "calc_Greater", "Greater than"},
    {"|", "calc_Or", "OR"},
    {"&", "calc_And", "AND"},
    {"^", "calc_Xor", "XOR"},
    {">>", "calc_Shr", "Binary Shift Right (SHR)"},
    {"<<", "calc_Shl", "Binary Shift Left (SHL)"},
    {"sin(", "calc_Sin", "Sinus"},
    {"asin(", "calc_ASin", "Arcus sinus"},
    {"sinh(", "calc_SinH", "Hyperbolic sinus"},
    {"asinh(", "calc_ASinH", "Hyperbolic arcus sinus"},
    {"cos(", "calc_Cos", "Cosinus"},
    {"acos(", "calc_ACos", "Arcus cosinus"},
    {"cosh(", "calc_CosH", "Hyperbolic cosinus"},
    {"acosh(", "calc_ACosH", "Hyperbolic arcus cosinus"},
    {"tan(", "calc_Tan", "Tangens"},
    {"atan(", "calc_ATan", "Arcus tangens"},
    {"tanh(", "calc_TanH", "Hyperbolic tangens"},
    {"atanh(", "calc_ATanH", "Hyperbolic arcus tangens"},
    {"cotan(", "calc_CoTan", "Cotangens"},
    {"ln(", "calc_Ln", "Natural logarithm"},
    {"exp(", "calc_Exp", "e^x"},
    {"log(", "calc_Log", "Decimal logaritmus"},
    {"rnd(", "calc_Rnd", "Returns a random number (Returns a random number within the range 0 <= X < Range)"},
    {"deg(", "calc_Deg", "Converts radians to degrees"},
    {"rad(", "calc_Rad", "Converts degrees to radians"},
    {"ctof(", "calc_CToF", "Converts Celsius to Fahrenheit"},
    {"ftoc(", "calc_FToC", "Converts Fahrenheit to Celsius"},
    {"list", "calc_List", "Lists defined variables"},
    {"clear", "calc_Clear", "Clears defined variables"},
    {"cls", "calc_Cls", "Clear display"},
    {"pi", "calc_Pi", "Ludolf number (3,14159265358979)"},
    {"e", "calc_E", "Natural logarithm base (2,71828182845904)"},
    {"c", "calc_C", "Light speed (299792458 m/s)"},
    {"h", "calc_H", "Planck constant (6,6260755 x 10^-34 J·s)"},
    {"g", "calc_G", "Gravitation on Earth (9.80665 m/s2)"},
    {"au", "calc_AU", "Astronomical unit (149597870691 m)"},
    {"ly", "calc_LY", "Light year (9460730472580800 m)"},
    {"pc", "calc_PC", "Parsec (3.08568 x 10^16 m)"},
    {"a", "calc_A", "Avogadro constant (6.0221367 x 10^23 1/mol)"},
    {"b", "calc_B", "Boltzmann constant (1.380658 x 10^-23 J/K)"},
    {"ec", "calc_EC", "Electron charge (1.60217733 x 10^-19 C)"},
    {"em", "calc_EM", "Electron weight (9.1093897 x 10^-31 kg)"},
};

// Operator characters are not word characters, so operators such as "**" are matched only by an
// empty word.
bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// ASCII letters only; every other byte compares as it is.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// An empty prefix matches any text.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

}  // namespace

std::vector<TCalcCompletion> CalcCompletions(const TInterfaceTexts& texts) {
  std::vector<TCalcCompletion> entries;
  entries.reserve(std::size(kEntries));
  // Entries that share a key, as "<>" and "!=" do, get the same description.
  for (const TEntry& entry : kEntries) entries.push_back({entry.Insert, texts.Get(entry.Key, entry.English)});
  return entries;
}

// The heading shown over the list, localized like the entries.
std::string CalcCompletionTitle(const TInterfaceTexts& texts) {
  return texts.Get("calc_Title", "Operators, Functions and Constants");
}

// Walks left from position over word characters; a position past the end is taken as the end. In
// "2*si" with position 4 the word is "si"; with the caret right after "*" it is empty.
std::string_view CalcWordBefore(std::string_view line, std::size_t position) {
  if (position > line.size()) position = line.size();
  std::size_t start = position;
  while (start > 0 && IsWordChar(line[start - 1])) --start;
  return line.substr(start, position - start);
}

// Indexes follow the entries' order; "SI" matches "sin(" and "sinh(" but not "asin(", and an empty
// word matches every entry.
std::vector<std::size_t> CalcCompletionMatches(const std::vector<TCalcCompletion>& entries, std::string_view word) {
  std::vector<std::size_t> matches;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (StartsWithIgnoringCase(entries[i].Insert, word)) matches.push_back(i);
  return matches;
}

}  // namespace zentrix
