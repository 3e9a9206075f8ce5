#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "sheet/Sheet.h"

namespace {

using zentrix::sheet::CellName;
using zentrix::sheet::kColumns;
using zentrix::sheet::kRows;
using zentrix::sheet::TCellRef;
using zentrix::sheet::TSheet;

using TInputs = std::vector<std::pair<TCellRef, std::string>>;

// Every cell of the sheet in one chain: A1 is 1, each next cell (row by row) the previous + 1.
TInputs WholeSheetChain() {
  TInputs inputs;
  TCellRef previous{0, 0};
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      inputs.emplace_back(TCellRef{col, row}, row == 0 && col == 0 ? "1" : "=" + CellName(previous) + "+1");
      previous = {col, row};
    }
  }
  return inputs;
}

void BM_RecalculateAllChainOf26000(benchmark::State& state) {
  TSheet sheet;
  sheet.SetInputs(WholeSheetChain());
  for (auto _ : state) sheet.RecalculateAll();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kColumns * kRows);
}
BENCHMARK(BM_RecalculateAllChainOf26000)->Unit(benchmark::kMillisecond);

void BM_LoadChainOf26000(benchmark::State& state) {
  const TInputs inputs = WholeSheetChain();
  for (auto _ : state) {
    TSheet sheet;
    sheet.SetInputs(inputs);
    benchmark::DoNotOptimize(sheet.Value({25, 999}).Number);
  }
}
BENCHMARK(BM_LoadChainOf26000)->Unit(benchmark::kMillisecond);

// Edits one cell over and over, with a new number each time.
void EditRepeatedly(benchmark::State& state, TSheet& sheet, TCellRef cell) {
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sheet.SetInput(cell, std::to_string(++n % 7)).size());
}

// The head of the whole-sheet chain: 25,999 cells follow.
void BM_EditHeadOfChainOf26000(benchmark::State& state) {
  TSheet sheet;
  sheet.SetInputs(WholeSheetChain());
  EditRepeatedly(state, sheet, {0, 0});
}
BENCHMARK(BM_EditHeadOfChainOf26000)->Unit(benchmark::kMillisecond);

// A1 read by B1..B1000 (=A$1*2).
void BM_EditCellRead1000Times(benchmark::State& state) {
  TSheet sheet;
  TInputs inputs{{{0, 0}, "1"}};
  for (int row = 0; row < 1000; ++row) inputs.emplace_back(TCellRef{1, row}, "=A$1*2");
  sheet.SetInputs(inputs);
  EditRepeatedly(state, sheet, {0, 0});
}
BENCHMARK(BM_EditCellRead1000Times)->Unit(benchmark::kMicrosecond);

// A1..A1000 in a chain; editing A1 recalculates the other 999 in order.
void BM_EditHeadOfChainOf1000(benchmark::State& state) {
  TSheet sheet;
  TInputs inputs{{{0, 0}, "1"}};
  for (int row = 1; row < 1000; ++row) inputs.emplace_back(TCellRef{0, row}, "=A" + std::to_string(row) + "+1");
  sheet.SetInputs(inputs);
  EditRepeatedly(state, sheet, {0, 0});
}
BENCHMARK(BM_EditHeadOfChainOf1000)->Unit(benchmark::kMicrosecond);

// 1000 sums over the 1000 numbers of column A; one number changes.
void BM_EditCellIn1000Sums(benchmark::State& state) {
  TSheet sheet;
  TInputs inputs;
  for (int row = 0; row < 1000; ++row) {
    inputs.emplace_back(TCellRef{0, row}, std::to_string(row));
    inputs.emplace_back(TCellRef{1, row}, "=SUM($A$1:$A$1000)/A" + std::to_string(row + 1));
  }
  sheet.SetInputs(inputs);
  EditRepeatedly(state, sheet, {0, 500});
}
BENCHMARK(BM_EditCellIn1000Sums)->Unit(benchmark::kMicrosecond);

}  // namespace
