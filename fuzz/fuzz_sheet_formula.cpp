// The sheet's formula parser, evaluator and recalculation on arbitrary input: each line is the
// input of one cell (A1, B1, C1, D1, A2, ...), so lines may read each other and form cycles.
// Beyond the sanitizers it checks that every number shown is finite and that what is printed for
// office suites reads back as the same formula.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheet/Sheet.h"

namespace {

using namespace zentrix::sheet;

bool MentionsRnd(std::string_view text) {
  for (std::size_t i = 0; i + 3 <= text.size(); ++i)
    if ((text[i] | 0x20) == 'r' && (text[i + 1] | 0x20) == 'n' && (text[i + 2] | 0x20) == 'd') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::pair<TCellRef, std::string>> inputs;
  std::size_t start = 0;
  while (start <= input.size() && inputs.size() < 64) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const int i = static_cast<int>(inputs.size());
    inputs.emplace_back(TCellRef{i % 4, i / 4}, std::string(input.substr(start, end - start)));
    start = end + 1;
  }
  // One sheet for every run, emptied first, so that a run also checks that ClearAll leaves nothing.
  static TSheet sheet;
  static TSheet printed;
  sheet.ClearAll();
  if (!sheet.UsedCells().empty() || !sheet.CycleCells().empty()) std::abort();
  sheet.SetInputs(inputs, ',');
  sheet.SetInput(inputs.front().first, inputs.back().second);
  sheet.RecalculateAll();

  for (const TCellRef cell : sheet.UsedCells()) {
    const TCellValue& v = sheet.Value(cell);
    if (v.Kind == TValueKind::vkNumber && !std::isfinite(v.Number)) std::abort();
    sheet.ShownText(cell, ',');
    const std::string office = sheet.OfficeFormula(cell);
    if (office.empty()) continue;
    // Our own names become longer office expressions only for RND, which may then pass a limit.
    printed.SetInput({0, 0}, "=" + office);
    const std::string again = printed.OfficeFormula({0, 0});
    if (again != office && !(again.empty() && MentionsRnd(sheet.Input(cell)))) std::abort();
  }
  sheet.CycleCells();
  FindCell(sheet, inputs.front().second, std::nullopt, ',');
  sheet.ClearRange({{0, 0}, {1, 1}});
  return 0;
}
