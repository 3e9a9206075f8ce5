/*
 * Runs the sheet command on lines of a cell name, a tab and an input, read from standard input for
 * "-" or from a named file, and checks the values it prints.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace zentrix::test {
namespace {

TEST(SheetCli, PrintsEveryCellsValueRowByRow) {
  const TProcessResult r =
      RunCli({"sheet", "-"}, "A3\t=A1+A2\r\nA1\t2\n\nB1\tabc\nA2\t3\nB2\t=SQR(A3)/0\nC1\t=a1&\" \"&B1\n");
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // Output goes row by row, A1 to C1 and then down, whatever the input order; the lower-case a1 in
  // the formula still finds A1.
  EXPECT_EQ(r.Out, "A1\t2\nB1\tabc\nC1\t2 abc\nA2\t3\nB2\t#DIV/0!\nA3\t5\n");
  EXPECT_EQ(r.Err, "");
}

TEST(SheetCli, ReadsAFileAndRefusesBadLines) {
  const TTempDir dir;
  // The input 1,5 comes back as typed, while  2.50  with its blanks is printed as 2.5.
  EXPECT_EQ(RunCli({"sheet", dir.Write("good.txt", "B2\t1,5\nB3\t 2.50 \n").string()}).Out, "B2\t1,5\nB3\t2.5\n");
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"A1\t1\nA1 2\n", "line 2"},
      {"A1\t1\n\nAA1\t2\n", "line 3"},
      {"A0\t2\n", "line 1"},
  };
  for (const auto& [content, where] : bad) {
    const TProcessResult r = RunCli({"sheet", dir.Write("bad.txt", content).string()});
    EXPECT_EQ(r.ExitCode, 1) << content;
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find(where + ":"), std::string::npos) << r.Err;
  }
  EXPECT_EQ(RunCli({"sheet", (dir.Path() / "missing.txt").string()}).ExitCode, 1);
  EXPECT_EQ(RunCli({"sheet"}).ExitCode, 2);
}

}  // namespace
}  // namespace zentrix::test
