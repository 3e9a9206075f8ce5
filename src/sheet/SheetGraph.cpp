/*
 * Records which formula cells read which cells and, from that, the order in which cells must be
 * recalculated. Each cell has a list of the formula cells that reference it directly; each column
 * has a list of the ranges covering it, each with the cell that reads the range. Add and Remove
 * must be given the same formula, so that Remove finds exactly the entries Add made.
 * CalculationOrder walks dependents through NextDependent using Tarjan's algorithm with an
 * explicit call stack. It leaves FIndex all -1 afterwards, ready for the next run.
 */
#include "sheet/SheetGraph.h"

#include <algorithm>
#include <utility>

#include "sheet/SheetText.h"

namespace zentrix::sheet {

// FIndex -1 means not yet visited; every run of CalculationOrder relies on this at its start.
TDependencyGraph::TDependencyGraph()
    : FDependents(kCellCount),
      FRangeUses(kColumns),
      FIndex(kCellCount, -1),
      FLow(kCellCount),
      FOnStack(kCellCount),
      FSelfLoop(kCellCount) {}

void TDependencyGraph::Add(int cell, const TFormula& formula) {
  // Cells names each cell once, so the reading cell appears at most once in each list and Remove
  // needs to take out only one match.
  for (int read : formula.Cells) FDependents[read].push_back(cell);
  // A range C5:E9 is recorded in columns C, D and E; whether its rows cover a given cell is
  // checked later with Contains.
  for (const TCellRange& r : formula.Ranges)
    for (int col = r.First.Col; col <= r.Last.Col; ++col) FRangeUses[col].push_back({r, cell});
}

void TDependencyGraph::Remove(int cell, const TFormula& formula) {
  for (int read : formula.Cells) {
    std::vector<int>& list = FDependents[read];
    const auto it = std::find(list.begin(), list.end(), cell);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  }
  for (const TCellRange& r : formula.Ranges)
    for (int col = r.First.Col; col <= r.Last.Col; ++col)
      std::erase_if(FRangeUses[col], [cell](const TRangeUse& u) { return u.Cell == cell; });
}

void TDependencyGraph::Clear() {
  for (auto& list : FDependents) list.clear();
  for (auto& list : FRangeUses) list.clear();
}

int TDependencyGraph::NextDependent(int cell, std::size_t& position) const {
  const std::vector<int>& direct = FDependents[cell];
  if (position < direct.size()) return direct[position++];
  const TCellRef at = CellAt(cell);
  const std::vector<TRangeUse>& uses = FRangeUses[at.Col];
  // Position counts through the direct list and then on into the column's range uses. With 2
  // direct dependents, position 3 stands for uses[1].
  while (position - direct.size() < uses.size()) {
    const TRangeUse& use = uses[position++ - direct.size()];
    if (use.Range.Contains(at)) return use.Cell;
  }
  return -1;
}

// Tarjan's strongly connected components, iteratively. Components come out dependents first,
// so the order is their reverse.
std::vector<int> TDependencyGraph::CalculationOrder(const std::vector<int>& changed,
                                                    std::vector<std::uint8_t>& inCycle) {
  std::vector<int> order;
  std::vector<int> visited;
  std::vector<int> stack;
  std::vector<std::pair<int, std::size_t>> calls;
  int counter = 0;
  for (int root : changed) {
    // A root already reached from an earlier root belongs to an order that has already been
    // emitted.
    if (FIndex[root] != -1) continue;
    auto visit = [&](int v) {
      FIndex[v] = FLow[v] = counter++;
      FOnStack[v] = 1;
      FSelfLoop[v] = 0;
      stack.push_back(v);
      visited.push_back(v);
      calls.emplace_back(v, 0);
    };
    visit(root);
    while (!calls.empty()) {
      const int v = calls.back().first;
      const int w = NextDependent(v, calls.back().second);
      // A cell reading itself is only noted, not descended into, so that even a one-member
      // component can count as a cycle.
      if (w == v) {
        FSelfLoop[v] = 1;
      } else if (w != -1) {
        if (FIndex[w] == -1) {
          visit(w);
        } else if (FOnStack[w]) {
          FLow[v] = std::min(FLow[v], FIndex[w]);
        }
      } else {
        calls.pop_back();
        // Passes the low link up to the caller, as a recursive return would.
        if (!calls.empty()) FLow[calls.back().first] = std::min(FLow[calls.back().first], FLow[v]);
        // Only the root of a component, where low equals index, pops that component.
        if (FLow[v] != FIndex[v]) continue;
        const std::size_t begin = order.size();
        int member;
        do {
          member = stack.back();
          stack.pop_back();
          FOnStack[member] = 0;
          order.push_back(member);
        } while (member != v);
        const bool cycle = order.size() - begin > 1 || FSelfLoop[v];
        for (std::size_t i = begin; i < order.size(); ++i) inCycle[order[i]] = cycle;
      }
    }
  }
  // Resets only the visited cells, so that a small edit costs little.
  for (int v : visited) FIndex[v] = -1;
  std::reverse(order.begin(), order.end());
  return order;
}

}  // namespace zentrix::sheet
