// A status panel's caption is one short line, whatever a weather answer or a day-names file holds.
#include <gtest/gtest.h>

#include <QString>

#include "app/GradientPanel.h"
#include "gui/PlainText.h"

namespace zentrix {
namespace {

TEST(GradientPanel, AHugeCaptionIsCut) {
  TGradientPanel panel(QStringLiteral("WeatherPanel"));
  panel.SetCaption(QString(31'000'000, QLatin1Char('x')));
  EXPECT_LE(panel.Caption().size(), kMaxCaptionLength);
  panel.SetCaption(QStringLiteral("12 °C - Sunny"));
  EXPECT_EQ(panel.Caption(), QStringLiteral("12 °C - Sunny"));
}

}  // namespace
}  // namespace zentrix
