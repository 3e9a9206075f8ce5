#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/Sheet.h"

namespace zentrix::sheet {

enum class TNodeKind : std::uint8_t {
  nkNumber,
  nkText,
  nkBool,
  nkRef,
  nkRange,
  nkError,  // a reference outside the sheet (#REF!)
  nkName,   // a name that is neither a reference nor a function (#NAME?)
  nkParen,  // the user's own parentheses, kept for printing
  nkNegate,
  nkPlus,
  nkBinary,
  nkCall,
};

// In precedence order within groups: comparisons, &, + -, * /, ^.
enum class TOperator : std::uint8_t { opEq, opNe, opLt, opGt, opLe, opGe, opConcat, opAdd, opSub, opMul, opDiv, opPow };

// The '$' marks of a reference as typed, kept for printing.
enum TRefMark : std::uint8_t { rmFirstCol = 1, rmFirstRow = 2, rmLastCol = 4, rmLastRow = 8 };

// nkCall's Op for a function we do not know.
constexpr std::uint8_t kUnknownFunction = 255;

// One node of a parsed formula. Operands and arguments are indices into TFormula::Kids, so a
// formula is three flat vectors, cheap to walk and to keep for 26,000 cells.
struct TNode {
  TNodeKind Kind = TNodeKind::nkNumber;
  std::uint8_t Op = 0;     // TOperator, function index, TSheetError, or the boolean
  std::uint8_t Marks = 0;  // TRefMark
  std::uint16_t Depth = 1;
  std::int32_t A = 0;      // nkRef, nkRange: first cell index; nkText, nkName: string; else first kid
  std::int32_t B = 0;      // nkRange: last cell index; else the number of kids
  std::int32_t Name = -1;  // nkCall of an unknown function: its name (string index)
  double Number = 0;
};

struct TFormula {
  bool Readable = false;
  std::int32_t Root = -1;
  std::vector<TNode> Nodes;
  std::vector<std::int32_t> Kids;
  std::vector<std::string> Strings;
  // What the formula reads, for the dependency graph: single cells (each once) and ranges.
  std::vector<std::int32_t> Cells;
  std::vector<TCellRange> Ranges;

  const TNode& Kid(const TNode& node, int i) const { return Nodes[Kids[node.A + i]]; }
};

// Formula text without its leading '=' (at most kMaxFormulaLength bytes). An unreadable one
// comes back with Readable false and no nodes.
TFormula ParseFormula(std::string_view text);

// The formula in office suites' syntax, our own function names rewritten; empty when unreadable.
std::string OfficeFormulaText(const TFormula& formula);

constexpr std::size_t kMaxFormulaLength = 8192;  // as office suites allow
constexpr int kMaxNesting = 100;                 // parentheses, calls and signs inside each other
constexpr int kMaxDepth = 1000;                  // the tree's height, which the evaluator recurses

}  // namespace zentrix::sheet
