#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sheet/SheetFiles.h"

// The kept sheet from the data folder. A text that is refused leaves the document as it was;
// one that is taken is written back as a text that reads to the same document.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zentrix::sheet;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Documents are large to make or clear whole: two kept, their used cells emptied each time.
  static TSheetDocument document;
  static TSheetDocument again;
  for (const TCellRef cell : document.Cells.UsedCells()) document.Cells.SetInput(cell, "");
  document.Styles.clear();
  document.Merges.clear();
  document.Cells.SetInput({0, 0}, "kept");
  try {
    LoadSheetStore(bytes, document);
  } catch (const ESheetFormatError&) {
    if (document.Cells.Input({0, 0}) != "kept" || document.Cells.UsedCells().size() != 1) std::abort();
    return 0;
  }
  LoadSheetStore(SheetStoreText(document), again);
  if (again.Styles != document.Styles || again.Merges != document.Merges) std::abort();
  const std::vector<TCellRef> used = document.Cells.UsedCells();
  if (again.Cells.UsedCells() != used) std::abort();
  for (const TCellRef cell : used)
    if (again.Cells.Input(cell) != document.Cells.Input(cell)) std::abort();
  return 0;
}
