/*
 * Calculates a parsed formula's value by walking its node tree from the root over an array of cell
 * values indexed row by row. TEvaluator::Eval turns each node into a TOperand; references and
 * ranges stay as cell index spans until a consumer decides what they mean. Scalar and Single
 * collapse a span to one value, and a span of more than one cell is #VALUE!, while Aggregate walks
 * every cell of it. Errors are ordinary values and are handed back as soon as an operand holds
 * one, and each random draw advances the engine the caller passes in.
 */
#include "sheet/SheetEval.h"

#include <cmath>
#include <string>
#include <utility>

#include "sheet/SheetFunctions.h"
#include "sheet/SheetText.h"

namespace zentrix::sheet {
namespace {

using enum TNodeKind;
using enum TValueKind;

// A value, or cells: a reference is a range of one cell, so that aggregates skip the text of a
// referenced cell but take a typed "2", as office suites do.
struct TOperand {
  // Meaningful only when IsRange is false.
  TCellValue Value;
  bool IsRange = false;
  // Cell indexes (row * kColumns + col) of the top left and bottom right corners; a single
  // reference has First == Last.
  int First = 0;
  int Last = 0;
};

TOperand Operand(TCellValue value) { return {std::move(value)}; }

// A boolean keeps 1 or 0 in Number, so arithmetic and ordering can read it directly.
TCellValue BoolValue(bool b) {
  TCellValue v;
  v.Kind = vkBool;
  v.Number = b ? 1 : 0;
  return v;
}

TCellValue TextValue(std::string text) {
  TCellValue v;
  v.Kind = vkText;
  v.Text = std::move(text);
  return v;
}

// Empty cells count as 0, booleans as 1 and 0, text only when it is a number.
bool ToNumber(const TCellValue& v, double& x, TSheetError& error) {
  switch (v.Kind) {
    case vkEmpty:
      x = 0;
      return true;
    case vkNumber:
    case vkBool:
      x = v.Number;
      return true;
    case vkText:
      if (const auto n = ParseNumber(v.Text)) {
        x = *n;
        return true;
      }
      error = TSheetError::seValue;
      return false;
    case vkError:
      error = v.Error;
      return false;
  }
  return false;
}

// Errors and empty values give "", so concatenating an empty cell adds nothing; numbers are
// formatted with '.'.
std::string ToText(const TCellValue& v) {
  switch (v.Kind) {
    case vkNumber:
      return FormatNumber(v.Number);
    case vkBool:
      return v.Number != 0 ? "TRUE" : "FALSE";
    case vkText:
      return v.Text;
    default:
      return {};
  }
}

// Office suites take numbers equal when they differ only beyond the 15th digit or so: 0.1+0.2=0.3.
bool NearlyEqual(double a, double b) {
  // Worked: 0.1+0.2 is 0.30000000000000004, about 5.6e-17 away from 0.3, while the allowed gap is
  // 0.3 * 2^-48, about 1.1e-15, so they compare equal. The exact test first covers infinities,
  // whose difference would be NaN.
  return a == b || std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * 0x1p-48;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares byte by byte, folding only A-Z; when one text is a prefix of the other the shorter
// sorts first, so "ab" < "ABC".
int CompareText(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
    const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Numbers before text before booleans; an empty cell is 0, "" or FALSE as the other side asks.
int Compare(const TCellValue& a, const TCellValue& b) {
  auto rank = [](TValueKind k) { return k == vkNumber ? 0 : k == vkText ? 1 : 2; };
  // Example: empty against text "x" compares "" with "x" (less), empty against 3 compares 0 with 3
  // (less), and two empties are equal numbers; this relies on an empty value's Text being "" and
  // Number 0.
  const TValueKind ka = a.Kind == vkEmpty ? (b.Kind == vkEmpty ? vkNumber : b.Kind) : a.Kind;
  const TValueKind kb = b.Kind == vkEmpty ? ka : b.Kind;
  if (rank(ka) != rank(kb)) return rank(ka) < rank(kb) ? -1 : 1;
  if (ka == vkText) return CompareText(a.Text, b.Text);
  if (NearlyEqual(a.Number, b.Number)) return 0;
  return a.Number < b.Number ? -1 : 1;
}

class TEvaluator {
 public:
  TEvaluator(const TFormula& formula, const TCellValue* values, TRandomEngine& random)
      : F(formula), FValues(values), FRandom(random) {}

  // References and ranges come back unread as index spans; only Single and Aggregate look into
  // FValues.
  TOperand Eval(const TNode& n) {
    switch (n.Kind) {
      case nkNumber:
        return Operand(NumberValue(n.Number));
      case nkText:
        return Operand(TextValue(F.Strings[n.A]));
      case nkBool:
        return Operand(BoolValue(n.Op != 0));
      case nkRef:
        return {{}, true, n.A, n.A};
      case nkRange:
        return {{}, true, n.A, n.B};
      case nkError:
        return Operand(ErrorValue(static_cast<TSheetError>(n.Op)));
      case nkName:
        return Operand(ErrorValue(TSheetError::seName));
      case nkParen:
      case nkPlus:
        // The operand passes through untouched, so (A1:B2) stays a range and a unary plus converts
        // nothing.
        return Eval(F.Kid(n, 0));
      case nkNegate: {
        double x = 0;
        TSheetError error{};
        if (!ToNumber(Scalar(F.Kid(n, 0)), x, error)) return Operand(ErrorValue(error));
        return Operand(NumberValue(-x));
      }
      case nkBinary:
        return Operand(Binary(static_cast<TOperator>(n.Op), Scalar(F.Kid(n, 0)), Scalar(F.Kid(n, 1))));
      case nkCall:
        return Call(n);
    }
    return Operand(ErrorValue(TSheetError::seValue));
  }

  // A single value; a range of more than one cell is #VALUE! where one value belongs.
  TCellValue Scalar(const TNode& n) { return Single(Eval(n)); }

  TCellValue Single(TOperand o) {
    if (!o.IsRange) return std::move(o.Value);
    if (o.First != o.Last) return ErrorValue(TSheetError::seValue);
    return FValues[o.First];
  }

 private:
  const TFormula& F;
  const TCellValue* FValues;
  TRandomEngine& FRandom;

  // The top 53 bits of a 64-bit draw scaled by 2^-53, so every result is a multiple of 2^-53.
  double Draw() { return static_cast<double>(FRandom() >> 11) * 0x1p-53; }  // [0, 1)

  static TCellValue Binary(TOperator op, const TCellValue& a, const TCellValue& b) {
    // Comparisons and & check for errors left side first and never convert text to numbers, so
    // "2"=2 is FALSE because text ranks after numbers.
    if (op == TOperator::opConcat || op <= TOperator::opGe) {
      if (a.Kind == vkError) return a;
      if (b.Kind == vkError) return b;
      if (op == TOperator::opConcat) return TextValue(ToText(a) + ToText(b));
      const int c = Compare(a, b);
      switch (op) {
        case TOperator::opEq:
          return BoolValue(c == 0);
        case TOperator::opNe:
          return BoolValue(c != 0);
        case TOperator::opLt:
          return BoolValue(c < 0);
        case TOperator::opGt:
          return BoolValue(c > 0);
        case TOperator::opLe:
          return BoolValue(c <= 0);
        default:
          return BoolValue(c >= 0);
      }
    }
    double x = 0;
    double y = 0;
    TSheetError error{};
    // The || stops at the first failure, so when both sides fail the left side's error is the one
    // reported.
    if (!ToNumber(a, x, error) || !ToNumber(b, y, error)) return ErrorValue(error);
    switch (op) {
      case TOperator::opAdd:
        return NumberValue(x + y);
      case TOperator::opSub:
        return NumberValue(x - y);
      case TOperator::opMul:
        return NumberValue(x * y);
      case TOperator::opDiv:
        // An empty cell counts as 0 here too, so dividing by it gives #DIV/0!.
        return y == 0 ? ErrorValue(TSheetError::seDiv0) : NumberValue(x / y);
      default:
        return PowerValue(x, y);
    }
  }

  TOperand Call(const TNode& n) {
    // An unknown function is only an error once evaluated; the parser keeps the formula readable.
    if (n.Op == kUnknownFunction) return Operand(ErrorValue(TSheetError::seName));
    const TFunction function = FunctionInfo(n.Op).Function;
    if (IsAggregate(function)) return Operand(Aggregate(n, function));
    if (function == TFunction::fnIf) return If(n);
    // The remaining functions take numbers only, at most two; arguments convert left to right and
    // the first that fails gives the result's error. n.B is the argument count.
    double args[2] = {0, 0};
    TSheetError error{};
    for (int i = 0; i < n.B && i < 2; ++i)
      if (!ToNumber(Scalar(F.Kid(n, i)), args[i], error)) return Operand(ErrorValue(error));
    const bool random = function == TFunction::fnRand || function == TFunction::fnRnd;
    // Draw runs only for the random functions, so other formulas never advance the engine.
    return Operand(ApplyNumberFunction(function, args, n.B, random ? Draw() : 0));
  }

  // Only the branch taken is calculated.
  TOperand If(const TNode& n) {
    double condition = 0;
    TSheetError error{};
    if (!ToNumber(Scalar(F.Kid(n, 0)), condition, error)) return Operand(ErrorValue(error));
    // Any non-zero number is true, numeric text such as "1" too; the taken branch returns its
    // operand as is, so IF(...,A1:B2) stays a range for an enclosing aggregate.
    if (condition != 0) return Eval(F.Kid(n, 1));
    if (n.B > 2) return Eval(F.Kid(n, 2));
    return Operand(BoolValue(false));
  }

  // Cells of ranges and references give their numbers only; values given directly count
  // when they are numbers, booleans or numeric text. COUNT counts and never fails.
  TCellValue Aggregate(const TNode& n, TFunction function) {
    const bool counting = function == TFunction::fnCount;
    TAggregate numbers(function);
    for (int i = 0; i < n.B; ++i) {
      TOperand o = Eval(F.Kid(n, i));
      if (o.IsRange) {
        // Relies on ranges being stored top left first, as the parser keeps them.
        const TCellRef first = CellAt(o.First);
        const TCellRef last = CellAt(o.Last);
        for (int row = first.Row; row <= last.Row; ++row) {
          for (int col = first.Col; col <= last.Col; ++col) {
            const TCellValue& v = FValues[row * kColumns + col];
            // Only number cells count; text, booleans and empty cells in a range are skipped, and
            // the first error cell ends the aggregate with that error unless counting.
            if (v.Kind == vkNumber) {
              numbers.Add(v.Number);
            } else if (v.Kind == vkError && !counting) {
              return v;
            }
          }
        }
        continue;
      }
      double x = 0;
      TSheetError error{};
      // Example: SUM(A1,"2",TRUE) with text in A1 gives 3: A1 is skipped, the literal "2" converts
      // and TRUE is 1. COUNT simply leaves an unconvertible value uncounted.
      if (o.Value.Kind == vkEmpty) continue;
      if (ToNumber(o.Value, x, error)) {
        numbers.Add(x);
      } else if (!counting) {
        return ErrorValue(error);
      }
    }
    return numbers.Result();
  }
};

}  // namespace

TCellValue EvaluateFormula(const TFormula& formula, const TCellValue* values, TRandomEngine& random) {
  TEvaluator evaluator(formula, values, random);
  // Single makes =A1:B2 a #VALUE! while =A1 gives that cell's value, and an empty result then
  // becomes 0.
  TCellValue v = evaluator.Single(evaluator.Eval(formula.Nodes[formula.Root]));
  if (v.Kind == vkEmpty) return NumberValue(0);
  return v;
}

}  // namespace zentrix::sheet
