#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sheet/SheetFiles.h"

// CSV files and pasted text. What is read lands inside the sheet, and a sheet written as CSV
// reads back as the same inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zentrix::sheet;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TSheetCells cells = ParseSheetCsv(bytes);
  for (const auto& [cell, input] : cells.Inputs)
    if (input.empty() || cell.Col < 0 || cell.Col >= kColumns || cell.Row < 0 || cell.Row >= kRows) std::abort();
  ParseTsv(bytes);

  // Recalculating a large sheet of formulas is the engine's own target's business.
  if (size > 4096) return 0;
  static TSheet sheet;  // a sheet is large to make or clear whole: only its used cells are emptied
  for (const TCellRef cell : sheet.UsedCells()) sheet.SetInput(cell, "");
  sheet.SetInputs(cells.Inputs);
  const TSheetCells again = ParseSheetCsv(SheetToCsv(sheet, size % 2 ? ',' : ';'));
  const std::vector<TCellRef> used = sheet.UsedCells();
  if (again.Dropped != 0 || again.Inputs.size() != used.size()) std::abort();
  for (std::size_t i = 0; i < used.size(); ++i)
    if (again.Inputs[i].first != used[i] || again.Inputs[i].second != sheet.Input(used[i])) std::abort();
  return 0;
}
