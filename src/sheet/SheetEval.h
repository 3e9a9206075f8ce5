#pragma once

#include <random>

#include "sheet/Sheet.h"
#include "sheet/SheetFormula.h"

namespace zentrix::sheet {

using TRandomEngine = std::mt19937_64;

// The value of a readable formula over the sheet's values (kCellCount of them, row by row).
// A reference to an empty cell, as the whole result, is 0; a range there is #VALUE!.
TCellValue EvaluateFormula(const TFormula& formula, const TCellValue* values, TRandomEngine& random);

}  // namespace zentrix::sheet
