// The magnifier's colour and process rows on the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProcess.h"

namespace zentrix::test {
namespace {

struct TColourCliCase {
  const char* Name;
  std::vector<std::string> Args;
  int ExitCode;
  std::string Out;
};

class DeskExpCliTest : public ::testing::TestWithParam<TColourCliCase> {};

// Only the exit code and standard output are compared, so text on standard error does not fail a
// case.
TEST_P(DeskExpCliTest, PrintsTheRows) {
  const TColourCliCase& c = GetParam();
  const TProcessResult r = RunCli(c.Args);
  EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Err;
  EXPECT_EQ(r.Out, c.Out);
}

// A colour prints three lines: its name or $ code, its # hex form and the decimal parts. The $
// form lists the parts in reverse order, so 18, 52, 86 gives $00563412 and #123456. A part above
// 255 or a missing part is a usage error with status 2.
INSTANTIATE_TEST_SUITE_P(
    Colours, DeskExpCliTest,
    ::testing::Values(TColourCliCase{"Red", {"colour", "255", "0", "0"}, 0, "clRed\n#FF0000\n255  0  0\n"},
                      TColourCliCase{"Unnamed", {"colour", "18", "52", "86"}, 0, "$00563412\n#123456\n18  52  86\n"},
                      TColourCliCase{"OutOfRange", {"colour", "256", "0", "0"}, 2, ""},
                      TColourCliCase{"TooFew", {"colour", "1", "2"}, 2, ""},
                      TColourCliCase{"NoSuchProcess", {"process", "4194305"}, 1, ""}),
    [](const auto& info) { return info.param.Name; });

TEST(DeskExpCliProcessTest, TheExecutableOfARunningProcess) {
  const TProcessResult r = RunCli({"process", std::to_string(getpid())});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // The first line names the executable; for the test's own process that is the file
  // /proc/self/exe points to.
  EXPECT_EQ(r.Out.substr(0, r.Out.find('\n')), "File: " + std::filesystem::read_symlink("/proc/self/exe").string());
}

}  // namespace
}  // namespace zentrix::test
