// A status panel's caption is one short line, whatever a weather answer or a day-names file holds.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cmath>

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

// The rows a caption's ink covers, drawn in pure red on the grey gradient.
std::pair<int, int> InkRows(const QString& caption, const QFont& font) {
  TGradientPanel panel(QStringLiteral("DatePanel"));
  panel.setFont(font);
  panel.SetLabelColour(QColor(255, 0, 0));
  panel.SetPanelWidth(300);
  panel.resize(301, TGradientPanel::kPanelHeight + 3);
  panel.SetCaption(caption);
  QImage image(panel.size(), QImage::Format_ARGB32);
  panel.render(&image);
  int first = -1, last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() - c.green() > 60) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  return {first, last};
}

struct TInkCase {
  const char* Name;
  const char* Caption;
};

void PrintTo(const TInkCase& c, std::ostream* os) { *os << c.Name; }

class GradientPanelInk : public testing::TestWithParam<TInkCase> {};

// The painted panel covers rows 1 to 16; its middle is 8.5. A CJK fallback font sits lower on
// the line than the bar's own font: centred by the ink, it stays in the middle too.
TEST_P(GradientPanelInk, CaptionIsCentredVertically) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  font.setBold(true);
  const auto [first, last] = InkRows(QString::fromUtf8(GetParam().Caption), font);
  ASSERT_GE(first, 0) << "nothing drawn";
  EXPECT_LE(std::abs((first + last) / 2.0 - 8.5), 1.0) << "ink rows " << first << " to " << last;
  EXPECT_GE(first, 1);
  EXPECT_LE(last, 16);
}

INSTANTIATE_TEST_SUITE_P(Captions, GradientPanelInk,
                         testing::Values(TInkCase{"Latin", "CPU: 12%"}, TInkCase{"Digits", "12:34:56"},
                                         TInkCase{"Chinese", "元旦 - 星期四, 1.1.2026"},
                                         TInkCase{"ChineseOnly", "国庆节"}, TInkCase{"Czech", "Čtvrtek"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zentrix
