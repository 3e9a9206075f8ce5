/*
 * Reads formula text into a flat tree and prints a parsed tree back in the syntax of office
 * suites. TParser descends by precedence levels and appends every node to F.Nodes after its
 * children, keeping each node's children as a run of indexes in F.Kids, literal and name texts in
 * F.Strings, and referenced cells and ranges in F.Cells and F.Ranges for dependency tracking. Any
 * unreadable input throws ESyntax, which ParseFormula catches to return an unreadable formula;
 * after a successful parse the cell list is sorted and deduplicated. TPrinter walks the tree from
 * Root and rewrites our own function names into office equivalents.
 */
#include "sheet/SheetFormula.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <span>
#include <utility>

#include "sheet/SheetFunctions.h"
#include "sheet/SheetText.h"

namespace zentrix::sheet {
namespace {

using enum TNodeKind;

// Thrown for unreadable input at any depth; only ParseFormula catches it.
struct ESyntax {};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// '$' and '.' count so that "$A$1" and dotted names read as one word; what follows the word then
// decides whether it is a call, reference or name.
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '$' || c == '.'; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// A word shaped like a reference: '$'? letters '$'? digits. Inside the sheet or not.
struct TRefWord {
  bool Shaped = false;
  bool Inside = false;
  TCellRef Cell;
  bool AbsCol = false;
  bool AbsRow = false;
};

// Example: "$b$12" gives column 1, row 11, both absolute; "AA1" and "B0" are shaped but outside,
// so they become #REF!; "A1x" and "12" are not shaped. The row is capped at kRows + 1 while
// reading, so a long digit run cannot overflow and still counts as outside.
TRefWord ReadRefWord(std::string_view word) {
  TRefWord r;
  std::size_t i = 0;
  r.AbsCol = i < word.size() && word[i] == '$';
  if (r.AbsCol) ++i;
  const std::size_t letters = i;
  while (i < word.size() && IsLetter(word[i])) ++i;
  const std::size_t letterCount = i - letters;
  r.AbsRow = i < word.size() && word[i] == '$';
  if (r.AbsRow) ++i;
  const std::size_t digits = i;
  int row = 0;
  for (; i < word.size() && IsDigit(word[i]); ++i) row = std::min(row * 10 + (word[i] - '0'), kRows + 1);
  if (letterCount == 0 || i == digits || i != word.size()) return r;
  r.Shaped = true;
  r.Inside = letterCount == 1 && row >= 1 && row <= kRows;
  if (r.Inside) r.Cell = {AsciiUpper(word[letters]) - 'A', row - 1};
  return r;
}

// Each child is added before its parent, so a node's children always have smaller indexes than the
// node itself.
class TParser {
 public:
  TParser(std::string_view text, TFormula& formula) : FText(text), F(formula) {}

  void Run() {
    F.Root = Expression();
    SkipBlanks();
    // Leftover text makes the whole formula unreadable, e.g. "1 2" or "A1)".
    if (FPos != FText.size()) throw ESyntax{};
  }

 private:
  std::string_view FText;
  TFormula& F;
  std::size_t FPos = 0;
  int FNesting = 0;

  void SkipBlanks() {
    while (FPos < FText.size() && IsBlank(FText[FPos])) ++FPos;
  }
  // Blanks before a token are skipped and the match is exact; only symbols are taken this way.
  bool Take(std::string_view token) {
    SkipBlanks();
    if (FText.substr(FPos, token.size()) != token) return false;
    FPos += token.size();
    return true;
  }
  // FNesting counts the parentheses, signs and calls still open; each caller decrements it after
  // its inner parse, so kMaxNesting bounds the parser's own recursion.
  void Enter() {
    if (++FNesting > kMaxNesting) throw ESyntax{};
  }

  int Add(TNode node, std::initializer_list<int> kids = {}) { return AddWithKids(node, kids.begin(), kids.size()); }
  // A node's children sit consecutively in F.Kids: A becomes the position of the first and B the
  // count, while a leaf keeps its own A (a string or cell index). Depth is one more than the
  // deepest child, a leaf being 1; going past kMaxDepth makes the formula unreadable, which bounds
  // the recursion of evaluation and printing over the tree.
  int AddWithKids(TNode node, const int* kids, std::size_t count) {
    int depth = 0;
    node.A = count > 0 ? static_cast<int>(F.Kids.size()) : node.A;
    if (count > 0) node.B = static_cast<int>(count);
    for (std::size_t i = 0; i < count; ++i) {
      F.Kids.push_back(kids[i]);
      depth = std::max<int>(depth, F.Nodes[kids[i]].Depth);
    }
    if (depth + 1 > kMaxDepth) throw ESyntax{};
    node.Depth = static_cast<std::uint16_t>(depth + 1);
    F.Nodes.push_back(node);
    return static_cast<int>(F.Nodes.size()) - 1;
  }
  int Binary(TOperator op, int left, int right) {
    TNode n;
    n.Kind = nkBinary;
    n.Op = static_cast<std::uint8_t>(op);
    return Add(n, {left, right});
  }

  // The binary operators by precedence, loosest first; each level is left-associative, and
  // the sign binds tighter than the power: -2^2 is 4, 2^3^2 is 64.
  using TOperatorToken = std::pair<std::string_view, TOperator>;
  // Two-character tokens are tried before "<", ">" and "=", so "<>" is not read as "<" followed by
  // ">".
  static constexpr TOperatorToken kComparisons[] = {{"<>", TOperator::opNe}, {"<=", TOperator::opLe},
                                                    {">=", TOperator::opGe}, {"=", TOperator::opEq},
                                                    {"<", TOperator::opLt},  {">", TOperator::opGt}};
  static constexpr TOperatorToken kConcat[] = {{"&", TOperator::opConcat}};
  static constexpr TOperatorToken kAdditive[] = {{"+", TOperator::opAdd}, {"-", TOperator::opSub}};
  static constexpr TOperatorToken kMultiplicative[] = {{"*", TOperator::opMul}, {"/", TOperator::opDiv}};
  static constexpr TOperatorToken kPower[] = {{"^", TOperator::opPow}};
  static constexpr std::span<const TOperatorToken> kLevels[] = {kComparisons, kConcat, kAdditive, kMultiplicative,
                                                                kPower};

  // Example: "1-2-3" loops at the additive level into (1-2)-3, and the power level loops the same
  // way, so 2^3^2 is (2^3)^2. Past the last level, Unary reads the operand.
  int Expression(std::size_t level = 0) {
    if (level == std::size(kLevels)) return Unary();
    int left = Expression(level + 1);
    for (;;) {
      const auto op = std::find_if(kLevels[level].begin(), kLevels[level].end(),
                                   [this](const TOperatorToken& t) { return Take(t.first); });
      if (op == kLevels[level].end()) return left;
      left = Binary(op->second, left, Expression(level + 1));
    }
  }
  // Signs sit below the power level, so in -2^2 the sign takes only the 2 and the power then
  // applies to -2; repeated signs nest, "--1" being a negate of a negate.
  int Unary() {
    const bool minus = Take("-");
    if (!minus && !Take("+")) return Primary();
    Enter();
    const int operand = Unary();
    --FNesting;
    TNode n;
    n.Kind = minus ? nkNegate : nkPlus;
    return Add(n, {operand});
  }

  int Primary() {
    SkipBlanks();
    // Running out of text where an operand belongs, as in "1+", is unreadable.
    if (FPos >= FText.size()) throw ESyntax{};
    const char c = FText[FPos];
    if (c == '(') {
      ++FPos;
      Enter();
      const int inner = Expression();
      if (!Take(")")) throw ESyntax{};
      --FNesting;
      TNode n;
      // The parenthesis is kept as its own node so printing can reproduce it.
      n.Kind = nkParen;
      return Add(n, {inner});
    }
    if (c == '"') return Text();
    if (IsDigit(c) || c == '.') return Number();
    if (c == '#') return ErrorLiteral();
    if (IsLetter(c) || c == '$' || c == '_') return Word();
    throw ESyntax{};
  }

  // Scans digits, an optional point, digits and an optional exponent, e.g. ".5" or "1.5e-3"; an
  // exponent mark without digits, as in "1e", is unreadable, as is any span ParseNumber rejects.
  int Number() {
    const std::size_t start = FPos;
    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    if (FPos < FText.size() && FText[FPos] == '.') ++FPos;
    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      ++FPos;
      if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
      if (FPos >= FText.size() || !IsDigit(FText[FPos])) throw ESyntax{};
      while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    }
    const auto value = ParseNumber(FText.substr(start, FPos - start));
    if (!value) throw ESyntax{};
    TNode n;
    n.Kind = nkNumber;
    n.Number = *value;
    return Add(n);
  }

  // A doubled quote stands for one: "a""b" holds a"b. A missing closing quote makes the formula
  // unreadable.
  int Text() {
    std::string text;
    ++FPos;
    for (;;) {
      if (FPos >= FText.size()) throw ESyntax{};
      const char c = FText[FPos++];
      if (c == '"') {
        if (FPos < FText.size() && FText[FPos] == '"') {
          ++FPos;
        } else {
          break;
        }
      }
      text += c;
    }
    TNode n;
    n.Kind = nkText;
    n.A = static_cast<int>(F.Strings.size());
    F.Strings.push_back(std::move(text));
    return Add(n);
  }

  // What office suites and our own printing write for an error, e.g. #REF! for a deleted cell.
  int ErrorLiteral() {
    // Tries each error text from #DIV/0! through #SYNTAX! ignoring case, so "#ref!" reads too;
    // seNone has no literal.
    for (auto e = static_cast<std::uint8_t>(TSheetError::seDiv0); e <= static_cast<std::uint8_t>(TSheetError::seSyntax);
         ++e) {
      const std::string_view text = ErrorText(static_cast<TSheetError>(e));
      if (SameWord(FText.substr(FPos, text.size()), text)) {
        FPos += text.size();
        TNode n;
        n.Kind = nkError;
        n.Op = e;
        return Add(n);
      }
    }
    throw ESyntax{};
  }

  std::string_view ReadWord() {
    const std::size_t start = FPos;
    while (FPos < FText.size() && IsWordChar(FText[FPos])) ++FPos;
    return FText.substr(start, FPos - start);
  }

  int Word() {
    const std::string_view word = ReadWord();
    // A word followed by '(' is always a call, even one shaped like a cell.
    if (Take("(")) return Call(word);
    const TRefWord first = ReadRefWord(word);
    if (first.Shaped) {
      // "A1:" followed by something not shaped like a reference, as in "A1:x", is unreadable; a
      // shaped corner outside the sheet gives #REF! for the whole range.
      if (!Take(":")) return Reference(first);
      SkipBlanks();
      const TRefWord last = ReadRefWord(ReadWord());
      if (!last.Shaped) throw ESyntax{};
      return Range(first, last);
    }
    TNode n;
    // TRUE and FALSE read in any case; any other word becomes a name, which evaluates to #NAME?,
    // unless it holds a '$', which is unreadable.
    if (SameWord(word, "TRUE") || SameWord(word, "FALSE")) {
      n.Kind = nkBool;
      n.Op = SameWord(word, "TRUE");
      return Add(n);
    }
    if (word.find('$') != std::string_view::npos) throw ESyntax{};
    n.Kind = nkName;
    n.A = static_cast<int>(F.Strings.size());
    F.Strings.emplace_back(word);
    return Add(n);
  }

  int RefError() {
    TNode n;
    n.Kind = nkError;
    n.Op = static_cast<std::uint8_t>(TSheetError::seRef);
    return Add(n);
  }

  // An outside reference becomes a #REF! literal and is not listed in F.Cells, so it adds no
  // dependency; Marks keep each '$' for printing.
  int Reference(const TRefWord& ref) {
    if (!ref.Inside) return RefError();
    TNode n;
    n.Kind = nkRef;
    n.A = CellIndex(ref.Cell);
    n.Marks = static_cast<std::uint8_t>((ref.AbsCol ? rmFirstCol : 0) | (ref.AbsRow ? rmFirstRow : 0));
    F.Cells.push_back(n.A);
    return Add(n);
  }

  // The corners in any order; the range is kept top left to bottom right, each '$' going with
  // its column or row.
  int Range(const TRefWord& a, const TRefWord& b) {
    // Example: "$B3:A$1" has left and top A$1, right and bottom $B3, so the range is A1:B3 and
    // prints as A$1:$B3. Ranges go into F.Ranges, not F.Cells.
    if (!a.Inside || !b.Inside) return RefError();
    const TRefWord& left = a.Cell.Col <= b.Cell.Col ? a : b;
    const TRefWord& right = a.Cell.Col <= b.Cell.Col ? b : a;
    const TRefWord& top = a.Cell.Row <= b.Cell.Row ? a : b;
    const TRefWord& bottom = a.Cell.Row <= b.Cell.Row ? b : a;
    const TCellRange range{{left.Cell.Col, top.Cell.Row}, {right.Cell.Col, bottom.Cell.Row}};
    TNode n;
    n.Kind = nkRange;
    n.A = CellIndex(range.First);
    n.B = CellIndex(range.Last);
    n.Marks = static_cast<std::uint8_t>((left.AbsCol ? rmFirstCol : 0) | (top.AbsRow ? rmFirstRow : 0) |
                                        (right.AbsCol ? rmLastCol : 0) | (bottom.AbsRow ? rmLastRow : 0));
    F.Ranges.push_back(range);
    return Add(n);
  }

  // Arguments may be separated by ',' or ';'; "F()" has none.
  int Call(std::string_view name) {
    if (name.find('$') != std::string_view::npos) throw ESyntax{};
    Enter();
    std::vector<int> args;
    if (!Take(")")) {
      for (;;) {
        args.push_back(Expression());
        if (Take(",") || Take(";")) continue;
        if (Take(")")) break;
        throw ESyntax{};
      }
    }
    --FNesting;
    TNode n;
    n.Kind = nkCall;
    const TFunctionInfo* info = FindFunction(name);
    if (info != nullptr) {
      // Office suites refuse such a formula too, so it is unreadable rather than a #VALUE!.
      if (args.size() < info->MinArgs || args.size() > info->MaxArgs) throw ESyntax{};
      n.Op = FunctionIndex(*info);
    } else {
      n.Op = kUnknownFunction;
      // The name's string index goes in Name because A will hold the start of the arguments in
      // F.Kids.
      n.Name = static_cast<int>(F.Strings.size());
      F.Strings.emplace_back(name);
    }
    return AddWithKids(n, args.data(), args.size());
  }
};

// Printing follows the tree, which the parser built with the office suites' precedence, so the
// user's own parentheses are all it needs.
class TPrinter {
 public:
  explicit TPrinter(const TFormula& formula) : F(formula) {}
  std::string Out;

  void Print(const TNode& n) {
    switch (n.Kind) {
      case nkNumber: {
        char buffer[40];
        // to_chars without a format gives the shortest text that reads back as the same double;
        // 'e' is upper-cased, so 1e20 prints as 1E+20.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, n.Number).ptr;
        for (char* p = buffer; p != end; ++p) Out += *p == 'e' ? 'E' : *p;
        break;
      }
      case nkText:
        Out += '"';
        // Quotes are doubled again, the reverse of Text.
        for (char c : F.Strings[n.A]) Out += c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1);
        Out += '"';
        break;
      case nkBool:
        Out += n.Op ? "TRUE" : "FALSE";
        break;
      case nkRef:
        Ref(n.A, n.Marks & rmFirstCol, n.Marks & rmFirstRow);
        break;
      case nkRange:
        Ref(n.A, n.Marks & rmFirstCol, n.Marks & rmFirstRow);
        Out += ':';
        Ref(n.B, n.Marks & rmLastCol, n.Marks & rmLastRow);
        break;
      case nkError:
        Out += ErrorText(static_cast<TSheetError>(n.Op));
        break;
      case nkName:
        Out += F.Strings[n.A];
        break;
      case nkParen:
        Out += '(';
        Print(F.Kid(n, 0));
        Out += ')';
        break;
      case nkNegate:
      case nkPlus:
        Out += n.Kind == nkNegate ? '-' : '+';
        Print(F.Kid(n, 0));
        break;
      case nkBinary:
        Print(F.Kid(n, 0));
        // Indexed by the operator's value, so the order of kOperators must follow TOperator's.
        Out += kOperators[n.Op];
        Print(F.Kid(n, 1));
        break;
      case nkCall:
        Call(n);
        break;
    }
  }

 private:
  static constexpr const char* kOperators[] = {"=", "<>", "<", ">", "<=", ">=", "&", "+", "-", "*", "/", "^"};
  const TFormula& F;

  void Ref(int index, bool absCol, bool absRow) {
    const TCellRef cell = CellAt(index);
    if (absCol) Out += '$';
    // One letter is enough because references inside the sheet have one-letter columns; rows print
    // one-based.
    Out += static_cast<char>('A' + cell.Col);
    if (absRow) Out += '$';
    Out += std::to_string(cell.Row + 1);
  }

  // tail goes in before ')' to add an argument office suites need, e.g. SQR(x) becomes POWER(x,2)
  // and FRAC(x) becomes MOD(x,1).
  void Args(const TNode& n, const char* tail = "") {
    Out += '(';
    for (int i = 0; i < n.B; ++i) {
      if (i > 0) Out += ',';
      Print(F.Kid(n, i));
    }
    Out += tail;
    Out += ')';
  }

  void Call(const TNode& n) {
    if (n.Op == kUnknownFunction) {
      // An unknown name prints upper-cased with its arguments as parsed.
      for (char c : F.Strings[n.Name]) Out += AsciiUpper(c);
      Args(n);
      return;
    }
    const TFunctionInfo& info = FunctionInfo(n.Op);
    switch (info.Function) {
      case TFunction::fnSqr:
        Out += "POWER";
        Args(n, ",2");
        return;
      case TFunction::fnFrac:
        Out += "MOD";
        Args(n, ",1");
        return;
      case TFunction::fnE:
        // Prints EXP(1) and no arguments.
        Out += "EXP(1)";
        return;
      case TFunction::fnRnd:
        if (n.B == 0) {
          Out += "RAND()";
        } else {
          // RND(n) becomes INT(RAND()*(n)); the inner parentheses keep n whole when it is an
          // expression such as 1+2.
          Out += "INT(RAND()*(";
          Print(F.Kid(n, 0));
          Out += "))";
        }
        return;
      case TFunction::fnRound:  // office suites want the digits
        Out += "ROUND";
        // ROUND(x) becomes ROUND(x,0); with two arguments nothing is added.
        Args(n, n.B == 1 ? ",0" : "");
        return;
      default:
        Out += info.OfficeName;
        Args(n);
        return;
    }
  }
};

}  // namespace

TFormula ParseFormula(std::string_view text) {
  TFormula formula;
  // Text longer than kMaxFormulaLength is unreadable without parsing.
  if (text.size() > kMaxFormulaLength) return formula;
  try {
    TParser(text, formula).Run();
  } catch (const ESyntax&) {
    // A fresh TFormula discards the nodes built before the error.
    return TFormula{};
  }
  formula.Readable = true;
  std::sort(formula.Cells.begin(), formula.Cells.end());
  // A cell referenced more than once, as in A1+A1, appears once in Cells.
  formula.Cells.erase(std::unique(formula.Cells.begin(), formula.Cells.end()), formula.Cells.end());
  return formula;
}

std::string OfficeFormulaText(const TFormula& formula) {
  // An unreadable formula prints as empty text.
  if (!formula.Readable) return {};
  TPrinter printer(formula);
  printer.Print(formula.Nodes[formula.Root]);
  return std::move(printer.Out);
}

}  // namespace zentrix::sheet
