// Qt's keys and the bar's shortcut codes agree, both ways.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <string>

#include "gui/ShortcutKeys.h"
#include "platform/ShortcutCodes.h"

namespace zentrix {
namespace {

struct TQtKeyCase {
  const char* Name;
  QKeyCombination Combination;
  std::uint16_t Code;
  const char* Text;
};

class ShortcutQtKeys : public ::testing::TestWithParam<TQtKeyCase> {};

TEST_P(ShortcutQtKeys, QtKeyCodeAndTextAgree) {
  const TQtKeyCase& c = GetParam();
  // Each case checks three things: Qt to code, code back to the same Qt combination, and code to
  // display text.
  EXPECT_EQ(ShortcutFromQt(c.Combination), c.Code);
  EXPECT_EQ(ShortcutToQt(c.Code), c.Combination);
  EXPECT_EQ(ShortcutText(c.Code), QString::fromUtf8(c.Text));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutQtKeys,
    ::testing::Values(TQtKeyCase{"CtrlAltL", Qt::CTRL | Qt::ALT | Qt::Key_L, 49228, "Ctrl+Alt+L"},
                      TQtKeyCase{"ShiftF5", Qt::SHIFT | Qt::Key_F5, 0x2074, "Shift+F5"},
                      TQtKeyCase{"Digit", Qt::CTRL | Qt::Key_7, 0x4037, "Ctrl+7"},
                      TQtKeyCase{"KeypadDigitIsNotTheDigit",
                                 QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_7), 0x4067,
                                 "Ctrl+Num 7"},
                      TQtKeyCase{"KeypadMinusIsNotMinus",
                                 QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Minus), 0x806D,
                                 "Alt+Num -"},
                      TQtKeyCase{"Minus", Qt::ALT | Qt::Key_Minus, 0x80BD, "Alt+-"},
                      TQtKeyCase{"Delete", Qt::CTRL | Qt::ALT | Qt::Key_Delete, 0xC02E, "Ctrl+Alt+Del"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ShortcutQtKeys, KeysWithoutACode) {
  struct TCase {
    const char* Name;
    QKeyCombination Combination;
  };
  // Any of these gives code 0: a Meta combination, a modifier key pressed alone, or an unknown
  // key.
  for (const TCase& c :
       {TCase{"MetaHasNoBit", Qt::META | Qt::Key_L}, TCase{"ModifierAlone", Qt::CTRL | Qt::Key_Control},
        TCase{"UnknownKey", QKeyCombination(Qt::Key_unknown)}})
    EXPECT_EQ(ShortcutFromQt(c.Combination), 0) << c.Name;
  // Code 0 maps to an empty key sequence and an empty text.
  EXPECT_TRUE(ShortcutToKeySequence(0).isEmpty());
  EXPECT_TRUE(ShortcutText(0).isEmpty());
  EXPECT_EQ(ShortcutToKeySequence(49228), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
}

TEST(ShortcutQtKeys, EveryTableKeyRoundTripsThroughQt) {
  std::size_t count = 0;
  const TShortcutKey* keys = ShortcutKeys(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Each key in the table is tried with Ctrl and Alt, and must survive a trip out to Qt and
    // back.
    const auto code = static_cast<std::uint16_t>(keys[i].VirtualKey | kShortcutCtrl | kShortcutAlt);
    EXPECT_EQ(ShortcutFromQt(ShortcutToQt(code)), code) << keys[i].Name;
  }
}
}  // namespace
}  // namespace zentrix
