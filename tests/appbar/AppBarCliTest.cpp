/*
 * Runs the appbar-record command against a temporary configuration folder and checks what it
 * prints. Each case prepares the record file one way and runs the command with XDG_CONFIG_HOME set
 * to that folder and no FILE argument. The test then compares the whole output on success, or
 * looks for a phrase in a one-line error on failure. A separate test requires exit code 2 for two
 * file arguments.
 */
#include <gtest/gtest.h>

#include <string>

#include "appbar/AppBarSettings.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace zentrix {
namespace {

struct TRecordCliCase {
  const char* Name;
  const char* Content;  // nullptr: a record the bar wrote; "": no file
  int ExitCode;
  const char* Expected;  // the output, or a part of the one-line error
};

// Lets gtest print a case by its Name rather than as raw bytes; the requires clause limits this
// overload to types that have a Name member.
template <class TCase>
requires requires(const TCase& c) { c.Name; }
void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

class AppBarRecordCli : public testing::TestWithParam<TRecordCliCase> {};

TEST_P(AppBarRecordCli, ShowsTheStoredRecordOrSaysWhatIsWrong) {
  const TRecordCliCase& c = GetParam();
  test::TTempDir dir;
  const auto file = dir.Path() / "Software" / "AppBar" / "default";
  // A null Content writes a real record from the defaults for a 1280 by 1024 screen with five
  // fields changed; an empty Content leaves the folder empty; any other text becomes the file's
  // content as it stands.
  if (!c.Content) {
    TAppBarSettings s = DefaultAppBarSettings({1280, 1024});
    s.abFlags = abfAllowTop | abfAllowFloat;
    s.szDockSize = {19, 37};
    s.rcFloat = {-5, 10, 300, 60};
    s.abTaskEntry = abtHide;
    s.bSaveSettings = true;
    ASSERT_TRUE(WriteAppBarSettingsFile(file, s));
  } else if (*c.Content) {
    dir.Write("Software/AppBar/default", c.Content);
  }
  // Without FILE the record is looked for under the configuration folder.
  const test::TProcessResult r = test::RunCli({"appbar-record"}, {}, {{"XDG_CONFIG_HOME", dir.Path().string()}});
  EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Err;
  if (c.ExitCode == 0) {
    EXPECT_EQ(r.Out, c.Expected);
  } else {
    EXPECT_NE(r.Err.find(c.Expected), std::string::npos) << r.Err;
    // The first newline must be the last character, so the error is exactly one line ending in a
    // newline. The check above already requires text, which keeps an empty Err from passing here
    // through size() - 1 wrapping to npos.
    EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << "one line";
  }
}

// The screen size shows through in the expected listing: nMaxWidth and nMaxHeight are 1280 and
// 1024, szMaxDockSize is half of each at 640 and 512, and the fields changed above appear as set.
INSTANTIATE_TEST_SUITE_P(Files, AppBarRecordCli,
                         testing::Values(TRecordCliCase{"WrittenByTheBar", nullptr, 0,
                                                        "cbSize 84\n"
                                                        "abEdge abeTop\n"
                                                        "abFlags abfAllowTop,abfAllowFloat\n"
                                                        "bAutohide 0\n"
                                                        "bAlwaysOnTop 1\n"
                                                        "bSlideEffect 1\n"
                                                        "nTimerInterval 400\n"
                                                        "szSizeInc 1 1\n"
                                                        "szDockSize 19 37\n"
                                                        "rcFloat -5 10 300 60\n"
                                                        "nMinWidth 0\n"
                                                        "nMinHeight 0\n"
                                                        "nMaxWidth 1280\n"
                                                        "nMaxHeight 1024\n"
                                                        "szMinDockSize 0 0\n"
                                                        "szMaxDockSize 640 512\n"
                                                        "abTaskEntry abtHide\n"
                                                        "bLoadSettings 0\n"
                                                        "bSaveSettings 1\n"},
                                         TRecordCliCase{"Missing", "", 1, "There is no desktop toolbar record at "},
                                         TRecordCliCase{"NotARecord", "hello", 1, "is not a valid 84-byte"}),
                         [](const auto& info) { return info.param.Name; });

TEST(AppBarRecordCliUsage, TakesAtMostOneFile) {
  const test::TProcessResult r = test::RunCli({"appbar-record", "a", "b"});
  EXPECT_EQ(r.ExitCode, 2);
}

}  // namespace
}  // namespace zentrix
