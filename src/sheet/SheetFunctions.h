#pragma once

#include <cstdint>
#include <string_view>

#include "sheet/Sheet.h"

namespace zentrix::sheet {

enum class TFunction : std::uint8_t {
  fnSum,
  fnAverage,  // AVG, AVERAGE, MEAN
  fnStdev,    // STD, STDEV
  fnMax,
  fnMin,
  fnCount,
  fnRand,
  fnRnd,
  fnRound,
  fnSign,  // SGN, SIGN
  fnInt,
  fnFrac,
  fnAbs,
  fnExp,
  fnE,
  fnLn,
  fnLog,
  fnSqr,
  fnSqrt,
  fnSin,
  fnCos,
  fnTan,
  fnAtan,  // ARCTAN, ATAN
  fnDeg,
  fnRad,
  fnIf,
  fnPower,
  fnMod,
  fnPi,
  fnUnknown,  // a name we do not know: #NAME?
};

struct TFunctionInfo {
  const char* Name;  // as typed, upper case
  TFunction Function;
  std::uint8_t MinArgs;
  std::uint8_t MaxArgs;
  const char* OfficeName;  // the same function in office suites; nullptr where it needs rewriting
};

// The known name, ignoring case; nullptr for an unknown one.
const TFunctionInfo* FindFunction(std::string_view name);
const TFunctionInfo& FunctionInfo(std::uint8_t index);
std::uint8_t FunctionIndex(const TFunctionInfo& info);

// SUM, AVERAGE, STDEV, MAX, MIN and COUNT take any number of values and ranges.
bool IsAggregate(TFunction function);

// Collects the numbers of an aggregate in one pass; the spread (Welford's running mean and
// sum of squares) only for STDEV, as its divisions cost more than the rest.
struct TAggregate {
  explicit TAggregate(TFunction function) : Function(function) {}
  TFunction Function;
  double Count = 0;
  double Sum = 0;
  double Min = 0;
  double Max = 0;
  double Mean = 0;
  double SquareSum = 0;  // of the differences from the mean
  void Add(double x) {
    Min = Count == 0 || x < Min ? x : Min;
    Max = Count == 0 || x > Max ? x : Max;
    Count += 1;
    Sum += x;
    if (Function == TFunction::fnStdev) AddToSpread(x);
  }
  void AddToSpread(double x);
  TCellValue Result() const;
};

// The functions of plain numbers; the result is a number or an error value. `random` is a draw
// in [0, 1) for RAND and RND.
TCellValue ApplyNumberFunction(TFunction function, const double* args, int count, double random);

// Rounds half away from zero to `digits` decimals (negative: tens, hundreds), first cutting
// the scaled value to 15 significant digits so that 1.005 rounds as written, to 1.01.
double RoundHalfAway(double x, double digits);

// x^y as office suites have it: 0^0 is #NUM!, 0^-1 #DIV/0!.
TCellValue PowerValue(double x, double y);
TCellValue NumberValue(double x);  // #NUM! when x is not finite
TCellValue ErrorValue(TSheetError error);

}  // namespace zentrix::sheet
