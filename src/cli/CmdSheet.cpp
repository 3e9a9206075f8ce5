/*
 * Implements the "sheet" command. It reads cell inputs from a file or from standard input, one
 * name, tab and input per line, and passes them to a TSheet in one call. It then prints each used
 * cell's name and shown text. The first malformed line stops the run with exit code 1, before any
 * calculation.
 */
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "sheet/Sheet.h"

namespace zentrix::cli {
namespace {

// One cell a line: its name, a tab, the input as typed in the entry line.
int RunSheet(const std::vector<std::string>& args, TCliIo& io) {
  ExpectArgCount(args, 1, 1);
  std::ifstream file;
  // "-" selects standard input. A path is opened in binary mode, so a CR before each newline stays
  // in the line and is stripped below; CRLF and LF files therefore read the same.
  if (args[0] != "-") {
    file.open(args[0], std::ios::binary);
    if (!file) {
      io.Err << "cannot read " << args[0] << '\n';
      return 1;
    }
  }
  std::istream& in = args[0] == "-" ? io.In : file;
  std::vector<std::pair<sheet::TCellRef, std::string>> inputs;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    // A line with no tab fails here, as does a name that ParseCellName rejects. Everything after
    // the first tab is kept as the input, further tabs included.
    const auto cell = tab == std::string::npos ? std::nullopt : sheet::ParseCellName(line.substr(0, tab));
    if (!cell) {
      io.Err << "line " << number << ": expected a cell name (A1 to Z1000), a tab and the input\n";
      return 1;
    }
    inputs.emplace_back(*cell, line.substr(tab + 1));
  }
  sheet::TSheet sheet;
  // All inputs are set together, only after the whole source has been read.
  sheet.SetInputs(inputs);
  for (const sheet::TCellRef cell : sheet.UsedCells())
    io.Out << sheet::CellName(cell) << '\t' << sheet.ShownText(cell) << '\n';
  return 0;
}

const TCliRegistrar kSheet({"sheet", "FILE|-",
                            "Calculates a sheet given as lines of a cell name, a tab and the input (2, abc, "
                            "=A1+A2) and prints every cell's shown value.",
                            RunSheet});

}  // namespace
}  // namespace zentrix::cli
