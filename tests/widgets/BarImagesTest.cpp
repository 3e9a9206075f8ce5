// The bar's own pictures: the right size, drawn, and told apart.
#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <string>
#include <vector>

#include "widgets/BarImages.h"

namespace zentrix {
namespace {

// A picture's name, used in failure traces, and the function that makes it.
struct TImageCase {
  const char* Name;
  QPixmap (*Make)();
};

// Counts the pixels whose alpha is above 128.
int OpaquePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 128) ++count;
  return count;
}

const std::vector<TImageCase>& Images() {
  // Lambdas without captures wrap the calls that take arguments, so every entry fits QPixmap
  // (*)().
  static const std::vector<TImageCase> images = {
      {"Program", [] { return ProgramIcon(); }},
      {"Rss", RssIcon},
      {"Pause", PauseIcon},
      {"Play", PlayIcon},
      {"Date", [] { return BalloonIcon(biDate); }},
      {"Time", [] { return BalloonIcon(biTime); }},
      {"Cpu", [] { return BalloonIcon(biCpu); }},
      {"System", [] { return BalloonIcon(biSystem); }},
      {"Memory", [] { return BalloonIcon(biMemory); }},
      {"Power", [] { return BalloonIcon(biPower); }},
      {"Weather", [] { return BalloonIcon(biWeather); }},
      {"Countdown", [] { return BalloonIcon(biCountdown); }},
      {"OpenFile", [] { return BalloonIcon(biOpenFile); }},
      {"Clear", [] { return BalloonIcon(biClear); }},
      {"Function", [] { return BalloonIcon(biFunction); }},
  };
  return images;
}

TEST(BarImagesTest, EveryPictureIsSixteenSquareDrawnAndUnlikeTheOthers) {
  std::map<QByteArray, std::string> seen;
  for (const TImageCase& c : Images()) {
    SCOPED_TRACE(c.Name);
    // Converting to ARGB32 gives every picture the same byte layout before the bytes are compared.
    const QImage image = c.Make().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_GT(OpaquePixels(image), 40);
    // The raw pixel bytes serve as the key. A second picture with identical bytes fails to insert
    // and names the picture that came first.
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    const auto [it, fresh] = seen.emplace(bytes, c.Name);
    EXPECT_TRUE(fresh) << "same picture as " << it->second;
  }
}

TEST(BarImagesTest, ProgramIconScales) {
  for (int size : {16, 32, 48}) {
    const QImage image = ProgramIcon(size).toImage();
    EXPECT_EQ(image.size(), QSize(size, size));
    // At each size, more than half of the pixels have to be opaque; at 32 that means more than
    // 512.
    EXPECT_GT(OpaquePixels(image), size * size / 2);
  }
}

TEST(BarImagesTest, AnIndexWithoutPictureGivesTheProgramIcon) {
  // Index 24 has no picture of its own, so the result must equal the default program icon.
  EXPECT_EQ(BalloonIcon(static_cast<TBalloonIcon>(24)).toImage(), ProgramIcon().toImage());
}

}  // namespace
}  // namespace zentrix
