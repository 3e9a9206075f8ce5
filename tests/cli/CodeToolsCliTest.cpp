// The code tools' converters on the command line: the partner field's text alone on a line, or
// nothing and status 1 where the field would stay empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunProcess.h"

namespace zentrix::test {
namespace {

struct TCodeToolsCase {
  const char* Name;
  std::vector<std::string> Args;
  int ExitCode;
  std::string Out;
};

class CodeToolsCliTest : public ::testing::TestWithParam<TCodeToolsCase> {};

// Each case runs the program with its arguments and checks the exit code and standard output
// exactly. Nothing may go to standard error, even when the lookup fails.
TEST_P(CodeToolsCliTest, PrintsThePartnerField) {
  const TCodeToolsCase& c = GetParam();
  // The C locale's formats, whatever the machine's user prefers.
  const TProcessResult r = RunCli(c.Args, {}, {{"LC_ALL", "C"}});
  EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Err;
  EXPECT_EQ(r.Out, c.Out);
  EXPECT_EQ(r.Err, "");
}

// Status 1 with no output marks a value that has no match. The shortcut and serial converters
// answer 0 instead of failing when text cannot be read, and a shortcut code can be given in
// decimal, 0x hex or $ hex. Several words after account are read as one name joined by spaces, and
// a serial number may use a point or a comma as its decimal sign.
INSTANTIATE_TEST_SUITE_P(
    Converters, CodeToolsCliTest,
    ::testing::Values(TCodeToolsCase{"SidOfRoot", {"sid", "S-1-22-1-0"}, 0, "root\n"},
                      TCodeToolsCase{"SidOfRootGroup", {"sid", "S-1-22-2-0"}, 0, "root\n"},
                      TCodeToolsCase{"WellKnownSid", {"sid", "S-1-5-32-544"}, 0, "Administrators\n"},
                      TCodeToolsCase{"UnknownSid", {"sid", "S-1-5-21-3000000000-4294967295-1-500"}, 1, ""},
                      TCodeToolsCase{"AccountRoot", {"account", "root"}, 0, "S-1-22-1-0\n"},
                      TCodeToolsCase{"AccountWithBlanks", {"account", "Authenticated", "Users"}, 0, "S-1-5-11\n"},
                      TCodeToolsCase{"UnknownAccount", {"account", "no-such-account-zentrix"}, 1, ""},
                      TCodeToolsCase{"ErrorTwo", {"errtext", "2"}, 0, "No such file or directory\n"},
                      TCodeToolsCase{"ShortcutText", {"shortcut", "Alt+Shift+C"}, 0, "0xA043\n"},
                      TCodeToolsCase{"NoShortcutIsZero", {"shortcut", "Alt+Nothing"}, 0, "0x0\n"},
                      TCodeToolsCase{"ShortcutDecimal", {"shortcut", "27"}, 0, "Esc\n"},
                      TCodeToolsCase{"ShortcutHex", {"shortcut", "0xA043"}, 0, "Shift+Alt+C\n"},
                      TCodeToolsCase{"ShortcutDollar", {"shortcut", "$C047"}, 0, "Ctrl+Alt+G\n"},
                      TCodeToolsCase{"NoKeyCode", {"shortcut", "0x1FFF"}, 1, ""},
                      TCodeToolsCase{"SerialPoint", {"serial", "36589.2563"}, 0, "03/04/00 06:09:04\n"},
                      TCodeToolsCase{"SerialComma", {"serial", "36589,2563"}, 0, "03/04/00 06:09:04\n"},
                      TCodeToolsCase{"DateTimeText", {"serial", "03/04/00", "06:09:04"}, 0, "36589.2562962963\n"},
                      TCodeToolsCase{"InvalidDateTimeIsZero", {"serial", "31/31/00"}, 0, "0\n"}),
    [](const auto& info) { return info.param.Name; });

TEST(CodeToolsCliUsageTest, MissingArgumentsAreUsageErrors) {
  // Each converter called with no argument is a usage error: status 2 and the usage line on
  // standard error.
  for (const char* command : {"sid", "account", "errtext", "shortcut", "serial"}) {
    const TProcessResult r = RunCli({command});
    EXPECT_EQ(r.ExitCode, 2) << command;
    EXPECT_NE(r.Err.find("usage: zentrix-cli"), std::string::npos) << r.Err;
  }
}

}  // namespace
}  // namespace zentrix::test
