// The calculator's completion list with a real window manager (Xvfb and openbox): it opens above
// the window without taking the keyboard from the input, keys typed on the real keyboard narrow
// and insert, and it goes when the user turns to another window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "settings/SettingsStore.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/X11Suite.h"
#include "tools/Tools_Calc.h"
#include "widgets/CompletionList.h"

namespace zentrix::test {
namespace {

constexpr const char* kXdotool = "/usr/bin/xdotool";

class CalcWindowX11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TX11Suite::Start(1024, 768); }
  static void TearDownTestSuite() { TX11Suite::Stop(); }

  void SetUp() override {
    if (!TX11Suite::Running()) GTEST_SKIP() << "no Xvfb with openbox: " << TX11Suite::Error();
    if (!std::filesystem::exists(kXdotool)) GTEST_SKIP() << "no xdotool";
    FStore = std::make_unique<TSettingsStore>(FHome.Path() / "Zentrix.ini");
    FContext.Store = FStore.get();
    FOwner = std::make_unique<QWidget>();
  }
  void TearDown() override {
    FOwner.reset();
    QTest::qWait(50);
  }

  // Keys on the X server's keyboard, to whichever window has the focus.
  static bool Keys(const std::vector<std::string>& args) {
    return RunProcess(kXdotool, args, {}, {{"DISPLAY", TX11Suite::Display()}}, 10).ExitCode == 0;
  }

  TTempDir FHome;
  std::unique_ptr<TSettingsStore> FStore;
  TToolContext FContext;
  std::unique_ptr<QWidget> FOwner;
};

TEST_F(CalcWindowX11Test, TheListKeepsTheKeyboardWithTheInputAndGoesWithTheActivation) {
  auto* w = new Twnd_zentrix_Calculator(FOwner.get(), FContext);
  w->ShowWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->isActiveWindow() && w->Input->hasFocus(); }, 5000));
  TCompletionList& list = *w->CompletionProposal;

  // Qt may call the window active a moment before the X server gives it the keyboard: keys typed
  // in that moment are lost, so the first ones are typed again until they arrive.
  for (int attempt = 0; attempt < 5 && w->Input->toPlainText() != QStringLiteral("2*"); ++attempt) {
    w->Input->clear();
    ASSERT_TRUE(Keys({"type", "--delay", "20", "2*"}));
    (void)QTest::qWaitFor([&] { return w->Input->toPlainText() == QStringLiteral("2*"); }, 1000);
  }
  ASSERT_EQ(w->Input->toPlainText(), QStringLiteral("2*"));
  ASSERT_TRUE(Keys({"key", "ctrl+space"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.isVisible(); }, 5000));
  EXPECT_TRUE(w->isActiveWindow()) << "the list took the activation";
  EXPECT_TRUE(w->screen()->availableGeometry().contains(list.frameGeometry()));

  ASSERT_TRUE(Keys({"type", "--delay", "20", "as"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.ShownCount() == 2; }, 5000));
  ASSERT_TRUE(Keys({"key", "Down", "Return"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isVisible(); }, 5000));
  EXPECT_EQ(w->Input->toPlainText(), QStringLiteral("2*asinh("));

  ASSERT_TRUE(Keys({"key", "ctrl+space"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.isVisible(); }, 5000));
  QWidget other;
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !list.isVisible(); }, 5000)) << "left floating over another window";
  EXPECT_TRUE(w->isVisible());
}

}  // namespace
}  // namespace zentrix::test
