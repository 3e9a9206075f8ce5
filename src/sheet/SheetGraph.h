#pragma once

#include <cstdint>
#include <vector>

#include "sheet/Sheet.h"
#include "sheet/SheetFormula.h"

namespace zentrix::sheet {

// Which formula cells read which cells. Single references are kept per cell; a range is kept
// once per column it covers, so that SUM(A1:Z1000) costs 26 entries, not 26,000.
class TDependencyGraph {
 public:
  TDependencyGraph();
  void Add(int cell, const TFormula& formula);
  void Remove(int cell, const TFormula& formula);
  void Clear();

  // The cells to calculate after `changed` changed: those and everything that depends on them,
  // each once, every cell after the cells it reads. Cells of a reference cycle (two or more
  // cells reading each other, or one reading itself) are marked in `inCycle`, all others
  // reached are unmarked. No recursion: a chain of 26,000 cells is one loop.
  std::vector<int> CalculationOrder(const std::vector<int>& changed, std::vector<std::uint8_t>& inCycle);

 private:
  struct TRangeUse {
    TCellRange Range;
    int Cell;
  };
  std::vector<std::vector<int>> FDependents;
  std::vector<std::vector<TRangeUse>> FRangeUses;  // by column
  // Tarjan's bookkeeping, kept between runs so that a small edit allocates little.
  std::vector<int> FIndex;
  std::vector<int> FLow;
  std::vector<std::uint8_t> FOnStack;
  std::vector<std::uint8_t> FSelfLoop;

  // The dependent of `cell` at `position` or later; advances position; -1 after the last.
  int NextDependent(int cell, std::size_t& position) const;
};

}  // namespace zentrix::sheet
