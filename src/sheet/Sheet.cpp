/*
 * Holds a fixed grid of kCellCount cells as parallel vectors indexed by CellIndex: input text,
 * input kind, value, parsed formula and cycle flag. Every edit goes through TImpl::Store, which
 * sorts the input by kind, keeps the dependency graph in step with the cell's formula and resets
 * the cell's value. The public setters then pass the changed indices to Recalculate, which gets an
 * evaluation order from the graph, evaluates each formula against the Values array and returns the
 * cells it touched so the caller can redraw them.
 */
#include "sheet/Sheet.h"

#include <algorithm>
#include <memory>
#include <random>
#include <utility>

#include "sheet/SheetEval.h"
#include "sheet/SheetFormula.h"
#include "sheet/SheetGraph.h"
#include "sheet/SheetText.h"

namespace zentrix::sheet {
namespace {

enum class TInputKind : std::uint8_t { ikEmpty, ikNumber, ikText, ikFormula };

const TCellValue kSyntaxError{TValueKind::vkError, 0, {}, TSheetError::seSyntax};
const TCellValue kCycleError{TValueKind::vkError, 0, {}, TSheetError::seCycle};

}  // namespace

struct TSheet::TImpl {
  std::vector<std::string> Inputs = std::vector<std::string>(kCellCount);
  std::vector<TInputKind> Kinds = std::vector<TInputKind>(kCellCount);
  std::vector<TCellValue> Values = std::vector<TCellValue>(kCellCount);
  std::vector<std::unique_ptr<TFormula>> Formulas = std::vector<std::unique_ptr<TFormula>>(kCellCount);
  std::vector<std::uint8_t> InCycle = std::vector<std::uint8_t>(kCellCount);
  TDependencyGraph Graph;
  // Seeded from std::random_device once per sheet; EvaluateFormula draws from this engine.
  TRandomEngine Random{std::random_device{}()};

  // Takes the new input; values of formulas wait for Recalculate.
  void Store(int cell, std::string_view input, char decimalPoint) {
    // Graph.Remove is given the old formula, so it must run before the formula is freed.
    if (Formulas[cell]) {
      Graph.Remove(cell, *Formulas[cell]);
      Formulas[cell].reset();
    }
    // The flag and the value are reset for every kind of input; a formula's value stays empty
    // until Recalculate computes it.
    InCycle[cell] = 0;
    Values[cell] = {};
    if (input.empty()) {
      Kinds[cell] = TInputKind::ikEmpty;
      Inputs[cell].clear();
    } else if (input.front() == '=') {
      Kinds[cell] = TInputKind::ikFormula;
      // A formula that does not parse still enters the graph; Calculate then gives it the syntax
      // error.
      Inputs[cell] = input;
      Formulas[cell] = std::make_unique<TFormula>(ParseFormula(input.substr(1)));
      Graph.Add(cell, *Formulas[cell]);
    } else if (const auto number = ParseNumber(input, decimalPoint)) {
      // Kept as shown, so that the value is what the input says to 15 digits.
      Kinds[cell] = TInputKind::ikNumber;
      // Example: with ',' as the decimal point, "1,50" becomes FormatNumber's text with '.', which
      // EntryText later turns back, and the value is read from that text so Value and Input agree.
      Inputs[cell] = FormatNumber(*number);
      Values[cell].Kind = TValueKind::vkNumber;
      Values[cell].Number = ParseNumber(Inputs[cell]).value_or(0);
    } else {
      Kinds[cell] = TInputKind::ikText;
      Inputs[cell] = input;
      Values[cell].Kind = TValueKind::vkText;
      Values[cell].Text = input;
    }
  }

  // Non-formula cells are skipped because Store already set their values; a cycle takes precedence
  // over a syntax error.
  void Calculate(int cell) {
    const TFormula* formula = Formulas[cell].get();
    if (formula == nullptr) return;
    if (InCycle[cell]) {
      Values[cell] = kCycleError;
    } else if (!formula->Readable) {
      Values[cell] = kSyntaxError;
    } else {
      Values[cell] = EvaluateFormula(*formula, Values.data(), Random);
    }
  }

  // The graph decides the order and is also given InCycle; each cell in the order is evaluated
  // after the cells before it and reported once.
  std::vector<TCellRef> Recalculate(const std::vector<int>& changed) {
    const std::vector<int> order = Graph.CalculationOrder(changed, InCycle);
    std::vector<TCellRef> cells;
    cells.reserve(order.size());
    for (int cell : order) {
      Calculate(cell);
      cells.push_back(CellAt(cell));
    }
    return cells;
  }
};

TSheet::TSheet() : F(std::make_unique<TImpl>()) {}
TSheet::~TSheet() = default;

std::vector<TCellRef> TSheet::SetInput(TCellRef cell, std::string_view input, char decimalPoint) {
  const int index = CellIndex(cell);
  F->Store(index, input, decimalPoint);
  return F->Recalculate({index});
}

std::vector<TCellRef> TSheet::SetInputs(const std::vector<std::pair<TCellRef, std::string>>& inputs,
                                        char decimalPoint) {
  std::vector<int> changed;
  changed.reserve(inputs.size());
  // All inputs are stored before a single recalculation, so formulas within the batch are
  // evaluated once, in dependency order; a cell listed twice keeps its last input.
  for (const auto& [cell, input] : inputs) {
    changed.push_back(CellIndex(cell));
    F->Store(changed.back(), input, decimalPoint);
  }
  return F->Recalculate(changed);
}

std::vector<TCellRef> TSheet::ClearRange(const TCellRange& range) {
  std::vector<int> changed;
  for (int row = range.First.Row; row <= range.Last.Row; ++row) {
    for (int col = range.First.Col; col <= range.Last.Col; ++col) {
      const int index = CellIndex({col, row});
      // Cells that are already empty are neither stored again nor reported; the decimal point does
      // not matter for empty input.
      if (F->Kinds[index] == TInputKind::ikEmpty) continue;
      F->Store(index, {}, '.');
      changed.push_back(index);
    }
  }
  return F->Recalculate(changed);
}

// Empties cell by cell: cheaper than a new sheet, whose 26,000 slots cost milliseconds to map.
void TSheet::ClearAll() {
  // Nothing is recalculated, because once every cell is empty no formula remains to evaluate.
  for (int i = 0; i < kCellCount; ++i)
    if (F->Kinds[i] != TInputKind::ikEmpty) F->Store(i, {}, '.');
}

void TSheet::RecalculateAll() {
  std::vector<int> formulas;
  for (int i = 0; i < kCellCount; ++i)
    if (F->Formulas[i]) formulas.push_back(i);
  F->Recalculate(formulas);
}

const std::string& TSheet::Input(TCellRef cell) const { return F->Inputs[CellIndex(cell)]; }

std::string TSheet::EntryText(TCellRef cell, char decimalPoint) const {
  const int index = CellIndex(cell);
  std::string text = F->Inputs[index];
  // Only number inputs are localized; text and formulas keep their characters as typed, so "1.5"
  // shows as "1,5" with ','.
  if (F->Kinds[index] == TInputKind::ikNumber) std::replace(text.begin(), text.end(), '.', decimalPoint);
  return text;
}

bool TSheet::IsFormula(TCellRef cell) const { return F->Kinds[CellIndex(cell)] == TInputKind::ikFormula; }

const TCellValue& TSheet::Value(TCellRef cell) const { return F->Values[CellIndex(cell)]; }

std::string TSheet::ShownText(TCellRef cell, char decimalPoint) const {
  const TCellValue& v = Value(cell);
  switch (v.Kind) {
    case TValueKind::vkEmpty:
      return {};
    case TValueKind::vkNumber:
      return FormatNumber(v.Number, decimalPoint);
    case TValueKind::vkText:
      return v.Text;
    case TValueKind::vkBool:
      return v.Number != 0 ? "TRUE" : "FALSE";
    case TValueKind::vkError:
      return ErrorText(v.Error);
  }
  return {};
}

std::string TSheet::OfficeFormula(TCellRef cell) const {
  const TFormula* formula = F->Formulas[CellIndex(cell)].get();
  return formula != nullptr ? OfficeFormulaText(*formula) : std::string();
}

std::vector<TCellRef> TSheet::UsedCells() const {
  std::vector<TCellRef> cells;
  for (int i = 0; i < kCellCount; ++i)
    if (F->Kinds[i] != TInputKind::ikEmpty) cells.push_back(CellAt(i));
  return cells;
}

std::vector<TCellRef> TSheet::CycleCells() const {
  std::vector<TCellRef> cells;
  for (int i = 0; i < kCellCount; ++i)
    if (F->InCycle[i]) cells.push_back(CellAt(i));
  return cells;
}

// The search covers cells after `after` in index order without wrapping to the start, and compares
// the shown text ASCII-case-insensitively, so a formula is found by its result rather than by its
// input.
std::optional<TCellRef> FindCell(const TSheet& sheet, std::string_view text, std::optional<TCellRef> after,
                                 char decimalPoint) {
  if (text.empty()) return std::nullopt;
  const auto same = [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); };
  for (int i = after ? CellIndex(*after) + 1 : 0; i < kCellCount; ++i) {
    const TCellRef cell = CellAt(i);
    if (sheet.Input(cell).empty()) continue;
    const std::string shown = sheet.ShownText(cell, decimalPoint);
    if (std::search(shown.begin(), shown.end(), text.begin(), text.end(), same) != shown.end()) return cell;
  }
  return std::nullopt;
}

}  // namespace zentrix::sheet
