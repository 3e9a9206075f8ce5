/*
 * Checks dependency tracking through TSheet. SetInput and ClearRange return the edited cells and
 * their dependents in calculation order. Cycles show #CYCLE! and are listed by CycleCells until
 * broken. FindCell searches shown values. Small helpers turn cell names into TCellRef values and
 * load inputs in one SetInputs call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sheet/Sheet.h"

namespace zentrix::sheet {
namespace {

// Dereferences the parsed optional without a check, so tests may pass only valid names between
// "A1" and "Z1000".
TCellRef Cell(const char* name) { return *ParseCellName(name); }

std::vector<TCellRef> Cells(std::initializer_list<const char*> names) {
  std::vector<TCellRef> cells;
  for (const char* n : names) cells.push_back(Cell(n));
  return cells;
}

// All inputs go in one SetInputs call, so the sheet must order the calculation itself whatever the
// list order is.
void Load(TSheet& sheet, std::initializer_list<std::pair<const char*, const char*>> inputs) {
  std::vector<std::pair<TCellRef, std::string>> list;
  for (const auto& [name, input] : inputs) list.emplace_back(Cell(name), input);
  sheet.SetInputs(list);
}

std::string Shown(const TSheet& sheet, const char* name) { return sheet.ShownText(Cell(name)); }

TEST(SheetRecalc, AnEditRecalculatesEachDependentOnceInOrderAndNothingElse) {
  TSheet sheet;
  // A diamond (B1 and C1 both read A1, D1 reads both) next to cells that do not depend on A1.
  Load(sheet, {{"D1", "=C1+B1"},
               {"C1", "=B1+A1"},
               {"B1", "=A1*2"},
               {"A1", "1"},
               {"E1", "5"},
               {"F1", "=E1+1"},
               {"A2", "=SUM(A3:A5)"}});
  EXPECT_EQ(Shown(sheet, "D1"), "5");
  // A1 starts at 1, giving B1=2, C1=3 and D1=5. After A1 becomes 2, D1 appears once in the order
  // even though it reads A1 along two paths.
  EXPECT_EQ(sheet.SetInput(Cell("A1"), "2"), Cells({"A1", "B1", "C1", "D1"}));
  EXPECT_EQ(Shown(sheet, "B1"), "4");
  EXPECT_EQ(Shown(sheet, "C1"), "6");
  EXPECT_EQ(Shown(sheet, "D1"), "10");
  EXPECT_EQ(sheet.SetInput(Cell("F1"), "=E1*3"), Cells({"F1"}));
  EXPECT_EQ(Shown(sheet, "F1"), "15");
  // A range depends on its empty cells too.
  EXPECT_EQ(Shown(sheet, "A2"), "0");
  // A2 reads A3:A5, all empty, yet setting A4 still recalculates A2.
  EXPECT_EQ(sheet.SetInput(Cell("A4"), "7"), Cells({"A4", "A2"}));
  EXPECT_EQ(Shown(sheet, "A2"), "7");
  // A formula that no longer reads a cell no longer follows it.
  sheet.SetInput(Cell("B1"), "=E1");
  // With B1 now reading E1, A1=3 gives C1=5+3=8 and D1=8+5=13, and B1 is left out of the order.
  EXPECT_EQ(sheet.SetInput(Cell("A1"), "3"), Cells({"A1", "C1", "D1"}));
  EXPECT_EQ(Shown(sheet, "D1"), "13");
}

TEST(SheetRecalc, InputsLoadedTogetherAreCalculatedInDependencyOrder) {
  TSheet sheet;
  Load(sheet, {{"B1", "=A1*2"}, {"C1", "=B1&\"!\""}, {"A1", "3"}});
  EXPECT_EQ(Shown(sheet, "C1"), "6!");
  EXPECT_EQ(sheet.UsedCells(), Cells({"A1", "B1", "C1"}));
  const std::vector<TCellRef> cleared = sheet.ClearRange({Cell("A1"), Cell("A2")});
  // ClearRange returns the cleared cell followed by its dependents. B1 becomes 0*2=0, so C1 shows
  // "0!".
  EXPECT_EQ(cleared, Cells({"A1", "B1", "C1"}));
  EXPECT_EQ(Shown(sheet, "C1"), "0!");
  EXPECT_EQ(sheet.Value(Cell("A1")).Kind, TValueKind::vkEmpty);
  sheet.ClearAll();
  EXPECT_TRUE(sheet.UsedCells().empty());
  EXPECT_EQ(sheet.Value(Cell("C1")).Kind, TValueKind::vkEmpty);
  // After ClearAll no dependency remains, so editing A1 recalculates A1 alone.
  EXPECT_EQ(sheet.SetInput(Cell("A1"), "1"), Cells({"A1"}));
}

TEST(SheetRecalc, CyclesAreMarkedAndRecoverWhenBroken) {
  TSheet sheet;
  // Cycles of several shapes: a pair (A1, B1), a self-reference (D1), loops closed through a range
  // (A3 sums A2; E1 sums E3), and one through IF's untaken branch (F1).
  Load(sheet, {{"A1", "=B1+1"},
               {"B1", "=A1+1"},
               {"C1", "=A1*2"},
               {"D1", "=D1"},
               {"A2", "=A3"},
               {"A3", "=SUM(A1:A2)"},
               {"E1", "=SUM(E2:E3)"},
               {"E3", "=E1"},
               {"F1", "=IF(0,F1,1)"}});
  for (const char* name : {"A1", "B1", "C1", "D1", "A2", "A3", "E1", "E3", "F1"})
    EXPECT_EQ(Shown(sheet, name), "#CYCLE!") << name;
  // C1 only reads a cycle: its error flows, it is not part of one.
  EXPECT_EQ(sheet.CycleCells(), Cells({"A1", "B1", "D1", "E1", "F1", "A2", "A3", "E3"}));

  // Breaking the A1–B1 pair makes A1 5+1=6 and C1 6*2=12, while A3 still sums A2, which reads A3.
  sheet.SetInput(Cell("B1"), "5");
  EXPECT_EQ(Shown(sheet, "A1"), "6");
  EXPECT_EQ(Shown(sheet, "C1"), "12");
  EXPECT_EQ(Shown(sheet, "A3"), "#CYCLE!");  // A2 and A3 still read each other
  // With A2 constant, A3 = SUM(A1:A2) = 6+1 = 7.
  sheet.SetInput(Cell("A2"), "1");
  EXPECT_EQ(Shown(sheet, "A3"), "7");
  sheet.SetInput(Cell("D1"), "=1");
  sheet.ClearRange({Cell("E3"), Cell("E3")});
  sheet.SetInput(Cell("F1"), "=IF(0,1,2)");
  EXPECT_EQ(Shown(sheet, "D1"), "1");
  EXPECT_EQ(Shown(sheet, "E1"), "0");
  EXPECT_TRUE(sheet.CycleCells().empty());
}

// The whole sheet as one chain, A1 to Z1 then A2 onwards, with no recursion to overflow.
TEST(SheetRecalc, AChainThroughTheWholeSheetCalculatesAndCycles) {
  std::vector<std::pair<TCellRef, std::string>> inputs;
  TCellRef previous{0, 0};
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const TCellRef cell{col, row};
      // A1 holds 1 and every other cell adds 1 to the cell before it in row-major order, so Z1000,
      // the 26000th cell, shows 26000.
      inputs.emplace_back(cell, row == 0 && col == 0 ? "1" : "=" + CellName(previous) + "+1");
      previous = cell;
    }
  }
  TSheet sheet;
  sheet.SetInputs(inputs);
  EXPECT_EQ(sheet.ShownText({25, 999}), "26000");
  const std::vector<TCellRef> order = sheet.SetInput({0, 0}, "2");
  ASSERT_EQ(order.size(), 26000u);
  for (std::size_t i = 0; i < order.size(); ++i)
    ASSERT_EQ(order[i], (TCellRef{static_cast<int>(i) % kColumns, static_cast<int>(i) / kColumns}));
  EXPECT_EQ(sheet.ShownText({25, 999}), "26001");

  // Pointing A1 at Z1000 closes a loop through all 26000 cells.
  sheet.SetInput({0, 0}, "=Z1000");
  EXPECT_EQ(sheet.CycleCells().size(), 26000u);
  EXPECT_EQ(sheet.ShownText({12, 500}), "#CYCLE!");
  // With A1=0 the last cell becomes 0+25999.
  sheet.SetInput({0, 0}, "0");
  EXPECT_TRUE(sheet.CycleCells().empty());
  EXPECT_EQ(sheet.ShownText({25, 999}), "25999");
}

TEST(SheetFind, FindsShownTextRowByRowAfterTheGivenCell) {
  TSheet sheet;
  Load(sheet, {{"B1", "xABCx"}, {"A2", "abc"}, {"C1", "=B1"}, {"A3", "1,5"}, {"B3", "1.5"}, {"C3", "=1=1"}});
  // Matching ignores case and finds text inside longer shown values; C1 matches because it shows
  // B1's value.
  EXPECT_EQ(FindCell(sheet, "abc", std::nullopt), Cell("B1"));
  EXPECT_EQ(FindCell(sheet, "abc", Cell("B1")), Cell("C1"));
  EXPECT_EQ(FindCell(sheet, "abc", Cell("C1")), Cell("A2"));
  // The search starts after the given cell and does not wrap back to B1.
  EXPECT_EQ(FindCell(sheet, "abc", Cell("A2")), std::nullopt);
  // Z1 is the last cell of row 1, so the search continues at A2.
  EXPECT_EQ(FindCell(sheet, "abc", Cell("Z1")), Cell("A2"));
  EXPECT_EQ(FindCell(sheet, "1,5", std::nullopt), Cell("A3"));
  // With ',' as the point, B3's 1.5 shows as "1,5"; A3 is skipped because the search starts after
  // it.
  EXPECT_EQ(FindCell(sheet, "1,5", Cell("A3"), ','), Cell("B3"));
  EXPECT_EQ(FindCell(sheet, "true", std::nullopt), Cell("C3"));
  EXPECT_EQ(FindCell(sheet, "=B1", std::nullopt), std::nullopt);  // the value is searched, not the formula
  EXPECT_EQ(FindCell(sheet, "abc", Cell("Z1000")), std::nullopt);
  EXPECT_EQ(FindCell(TSheet(), "abc", std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace zentrix::sheet
