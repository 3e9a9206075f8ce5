#include "sheet/SheetFunctions.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <numbers>

namespace zentrix::sheet {
namespace {

using enum TFunction;

// The formula language's functions. Names shared with office suites give their results, since
// those suites recalculate what we write out; the others are our own.
//
//   SUM(v...)             the sum of the numbers
//   AVG, AVERAGE, MEAN    the arithmetic mean; no numbers: #DIV/0!
//   STD, STDEV            the sample standard deviation (n-1); fewer than 2 numbers: #DIV/0!
//   MAX, MIN              the largest, smallest number; no numbers: 0
//   COUNT(v...)           how many numbers; errors are not counted
//   RAND()                uniform in [0, 1)
//   RND(n)                a whole number from 0 to n-1 (INT(RAND()*n)); RND() is RAND()
//   ROUND(x[, d])         half away from zero to d decimals (0 by default; negative d: tens...)
//   SGN, SIGN             -1, 0 or 1
//   INT(x)                rounds down: INT(-2.5) is -3
//   FRAC(x)               x - INT(x): FRAC(-2.25) is 0.75
//   ABS, EXP, LN, SQRT, SIN, COS, TAN (radians), ARCTAN and ATAN
//   E()                   the number e
//   LOG(x[, base])        base 10 by default; base 1: #DIV/0!
//   SQR(x)                the square x*x
//   DEG, DEGREES          radians to degrees
//   RAD, RADIANS          degrees to radians
//   IF(c, t[, f])         t when c is true (not 0), else f (FALSE when missing); only the
//                         branch taken is calculated
//   POWER(x, y)           x^y; 0^0: #NUM!, 0^-1: #DIV/0!
//   MOD(x, y)             remainder with the sign of y: MOD(-3, 2) is 1; y = 0: #DIV/0!
//   PI()
//
// Aggregates take numbers, ranges and references; in ranges and references they skip text,
// booleans and empty cells, but an error there is the result. A wrong number of arguments
// makes the formula unreadable (#SYNTAX!); an unknown name is #NAME?.
constexpr std::uint8_t kMany = 255;
constexpr TFunctionInfo kFunctions[] = {
    {"SUM", fnSum, 1, kMany, "SUM"},
    {"AVG", fnAverage, 1, kMany, "AVERAGE"},
    {"AVERAGE", fnAverage, 1, kMany, "AVERAGE"},
    {"MEAN", fnAverage, 1, kMany, "AVERAGE"},
    {"STD", fnStdev, 1, kMany, "STDEV"},
    {"STDEV", fnStdev, 1, kMany, "STDEV"},
    {"MAX", fnMax, 1, kMany, "MAX"},
    {"MIN", fnMin, 1, kMany, "MIN"},
    {"COUNT", fnCount, 1, kMany, "COUNT"},
    {"RAND", fnRand, 0, 0, "RAND"},
    {"RND", fnRnd, 0, 1, nullptr},
    {"ROUND", fnRound, 1, 2, "ROUND"},
    {"SGN", fnSign, 1, 1, "SIGN"},
    {"SIGN", fnSign, 1, 1, "SIGN"},
    {"INT", fnInt, 1, 1, "INT"},
    {"FRAC", fnFrac, 1, 1, nullptr},
    {"ABS", fnAbs, 1, 1, "ABS"},
    {"EXP", fnExp, 1, 1, "EXP"},
    {"E", fnE, 0, 0, nullptr},
    {"LN", fnLn, 1, 1, "LN"},
    {"LOG", fnLog, 1, 2, "LOG"},
    {"SQR", fnSqr, 1, 1, nullptr},
    {"SQRT", fnSqrt, 1, 1, "SQRT"},
    {"SIN", fnSin, 1, 1, "SIN"},
    {"COS", fnCos, 1, 1, "COS"},
    {"TAN", fnTan, 1, 1, "TAN"},
    {"ARCTAN", fnAtan, 1, 1, "ATAN"},
    {"ATAN", fnAtan, 1, 1, "ATAN"},
    {"DEG", fnDeg, 1, 1, "DEGREES"},
    {"DEGREES", fnDeg, 1, 1, "DEGREES"},
    {"RAD", fnRad, 1, 1, "RADIANS"},
    {"RADIANS", fnRad, 1, 1, "RADIANS"},
    {"IF", fnIf, 2, 3, "IF"},
    {"POWER", fnPower, 2, 2, "POWER"},
    {"MOD", fnMod, 2, 2, "MOD"},
    {"PI", fnPi, 0, 0, "PI"},
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const TFunctionInfo* FindFunction(std::string_view name) {
  for (const TFunctionInfo& f : kFunctions) {
    const std::string_view known = f.Name;
    if (known.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = Upper(name[i]) == known[i];
    if (same) return &f;
  }
  return nullptr;
}

const TFunctionInfo& FunctionInfo(std::uint8_t index) { return kFunctions[index]; }

std::uint8_t FunctionIndex(const TFunctionInfo& info) { return static_cast<std::uint8_t>(&info - kFunctions); }

bool IsAggregate(TFunction function) {
  return function == fnSum || function == fnAverage || function == fnStdev || function == fnMax || function == fnMin ||
         function == fnCount;
}

void TAggregate::AddToSpread(double x) {
  const double delta = x - Mean;
  Mean += delta / Count;
  SquareSum += delta * (x - Mean);
}

TCellValue TAggregate::Result() const {
  switch (Function) {
    case fnSum:
      return NumberValue(Sum);
    case fnAverage:
      // The sum over the count, as office suites do, so that AVERAGE(0.1,0.2,0.3) is 0.2 there too.
      return Count == 0 ? ErrorValue(TSheetError::seDiv0) : NumberValue(Sum / Count);
    case fnStdev:
      return Count < 2 ? ErrorValue(TSheetError::seDiv0) : NumberValue(std::sqrt(SquareSum / (Count - 1)));
    case fnMax:
      return NumberValue(Count == 0 ? 0 : Max);
    case fnMin:
      return NumberValue(Count == 0 ? 0 : Min);
    case fnCount:
      return NumberValue(Count);
    default:
      return ErrorValue(TSheetError::seValue);
  }
}

double RoundHalfAway(double x, double digits) {
  const double d = std::trunc(digits);
  if (!std::isfinite(x) || d > 400) return x;
  if (d < -400) return 0;
  const double scale = std::pow(10.0, std::fabs(d));
  double scaled = d >= 0 ? x * scale : x / scale;
  if (!std::isfinite(scaled)) return x;
  char buffer[40];
  const auto printed = std::to_chars(buffer, buffer + sizeof buffer, scaled, std::chars_format::general, 15);
  std::from_chars(buffer, printed.ptr, scaled);
  const double rounded = std::round(scaled);
  return d >= 0 ? rounded / scale : rounded * scale;
}

TCellValue PowerValue(double x, double y) {
  if (x == 0 && y < 0) return ErrorValue(TSheetError::seDiv0);
  if (x == 0 && y == 0) return ErrorValue(TSheetError::seNum);
  return NumberValue(std::pow(x, y));
}

TCellValue NumberValue(double x) {
  if (!std::isfinite(x)) return ErrorValue(TSheetError::seNum);
  TCellValue v;
  v.Kind = TValueKind::vkNumber;
  v.Number = x == 0 ? 0 : x;  // never -0
  return v;
}

TCellValue ErrorValue(TSheetError error) {
  TCellValue v;
  v.Kind = TValueKind::vkError;
  v.Error = error;
  return v;
}

TCellValue ApplyNumberFunction(TFunction function, const double* args, int count, double random) {
  const double x = count > 0 ? args[0] : 0;
  const double y = count > 1 ? args[1] : 0;
  constexpr double pi = std::numbers::pi;
  switch (function) {
    case fnRand:
      return NumberValue(random);
    case fnRnd:
      return NumberValue(count == 0 ? random : std::floor(random * x));
    case fnRound:
      return NumberValue(RoundHalfAway(x, y));
    case fnSign:
      return NumberValue(x > 0 ? 1 : x < 0 ? -1 : 0);
    case fnInt:
      return NumberValue(std::floor(x));
    case fnFrac:
      return NumberValue(x - std::floor(x));
    case fnAbs:
      return NumberValue(std::fabs(x));
    case fnExp:
      return NumberValue(std::exp(x));
    case fnE:
      return NumberValue(std::numbers::e);
    case fnLn:
      return x <= 0 ? ErrorValue(TSheetError::seNum) : NumberValue(std::log(x));
    case fnLog:
      if (x <= 0 || (count > 1 && y <= 0)) return ErrorValue(TSheetError::seNum);
      if (count > 1 && y == 1) return ErrorValue(TSheetError::seDiv0);
      return NumberValue(count == 1 || y == 10 ? std::log10(x) : std::log(x) / std::log(y));
    case fnSqr:
      return NumberValue(x * x);
    case fnSqrt:
      return x < 0 ? ErrorValue(TSheetError::seNum) : NumberValue(std::sqrt(x));
    case fnSin:
      return NumberValue(std::sin(x));
    case fnCos:
      return NumberValue(std::cos(x));
    case fnTan:
      return NumberValue(std::tan(x));
    case fnAtan:
      return NumberValue(std::atan(x));
    case fnDeg:
      return NumberValue(x * 180 / pi);
    case fnRad:
      return NumberValue(x * pi / 180);
    case fnPower:
      return PowerValue(x, y);
    case fnMod:
      return y == 0 ? ErrorValue(TSheetError::seDiv0) : NumberValue(x - y * std::floor(x / y));
    case fnPi:
      return NumberValue(pi);
    default:
      return ErrorValue(TSheetError::seValue);
  }
}

}  // namespace zentrix::sheet
