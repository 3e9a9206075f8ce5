/*
 * Builds moon pictures from embedded PNG data: a picture chosen by size and style gets an optional
 * red pixel, has its unlit part blacked out from a phase angle in degrees, and is then rotated.
 * TMoon holds the date, angle, size, style, rotation and Apollo flag, and each setter that changes
 * one of them draws the picture again through Render. Icon makes a pixmap of the size nearest the
 * style's large icon size, with a rotated black-and-white picture as its mask.
 */
#include "widgets/Moon.h"

#include <QApplication>
#include <QBitmap>
#include <QStyle>
#include <cmath>

#include "astro/Moon.h"
#include "core/Clock.h"
#include "widgets/MoonPictures.h"

namespace zentrix {
namespace {

const char* PictureName(TMoonSize size, TMoonStyle style) {
  // Rows are picked by the size's integer value and columns by the style's, so both enums must
  // stay within 0..2 and 0..1.
  static const char* const kNames[3][2] = {
      {"MOON_LARGE", "MOON_COLOR_LARGE"}, {"MOON_SMALL", "MOON_COLOR_SMALL"}, {"MOON_TINY", "MOON_COLOR_TINY"}};
  return kNames[static_cast<int>(size)][static_cast<int>(style)];
}

const char* MaskName(TMoonSize size) {
  static const char* const kNames[3] = {"MOON_BW_LARGE", "MOON_BW_SMALL", "MOON_BW_TINY"};
  return kNames[static_cast<int>(size)];
}

QImage LoadPicture(const char* name) {
  const std::string_view bytes = MoonPictureBytes(name);
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG");
  return image.convertToFormat(QImage::Format_RGB32);
}

// Blacks out the unlit part, row by row: from the terminator to the limb on the dark side
// (the left while waxing). A terminator on the limb of a mostly lit moon leaves its row lit, so a
// full moon is whole.
void DrawTerminator(QImage& image, const TMoonGeometry& g, double angle) {
  // Worked cases: at 90 degrees f is 0 and the terminator sits on the centre column, so
  // Cx-limb..Cx goes black; at 0 f is 1, every row is skipped and nothing goes black; at 180 f is
  // -1, the row runs from Cx-h to Cx+h and the disc goes black.
  const double f = std::cos(angle * M_PI / 180);
  const bool waning = angle >= 180;
  const QRgb black = qRgb(0, 0, 0);
  for (int d = 0; d <= g.Radius; ++d) {
    // d never exceeds Radius, so the square root is never taken of a negative number.
    const double h = std::sqrt(double(g.Radius * g.Radius - d * d));
    const int limb = static_cast<int>(std::lround(h));
    const int terminator = static_cast<int>(std::lround(f * h));
    if (terminator == limb && f > 0) continue;
    const int from = waning ? g.Cx + terminator : g.Cx - limb;
    const int to = waning ? g.Cx + limb : g.Cx - terminator;
    // Each half-chord is mirrored above and below the centre; the centre row (d = 0) is simply
    // blacked twice.
    for (const int y : {g.Cy + d, g.Cy - d}) {
      if (y < 0 || y >= image.height()) continue;
      for (int x = std::max(from, 0); x <= std::min(to, image.width() - 1); ++x) image.setPixel(x, y, black);
    }
  }
}

QImage Rotated(const QImage& image, TRotate rotation) {
  // With no rotation the input is returned as it is, with no per-pixel copy.
  if (rotation == TRotate::rot_none) return image;
  const int w = image.width(), h = image.height();
  QImage out(image.size(), image.format());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb pixel = image.pixel(x, y);
      switch (rotation) {
        case TRotate::rot_90:  // a quarter turn counter-clockwise
          out.setPixel(y, h - 1 - x, pixel);
          break;
        case TRotate::rot_180:
          out.setPixel(w - 1 - x, h - 1 - y, pixel);
          break;
        case TRotate::rot_270:  // a quarter turn clockwise
          out.setPixel(w - 1 - y, x, pixel);
          break;
        case TRotate::rot_none:
          break;
      }
    }
  return out;
}

QImage Draw(QImage picture, const TMoonGeometry& g, double angle, bool apollo) {
  // The marker goes on before the terminator, so it is blacked out when it lies on the unlit side.
  if (apollo) picture.setPixel(g.ApolloX, g.ApolloY, qRgb(255, 0, 0));
  DrawTerminator(picture, g, angle);
  return picture;
}

}  // namespace

const TMoonGeometry& MoonGeometry(TMoonSize size) {
  static const TMoonGeometry kGeometry[3] = {{64, 31, 28, 28, 41, 29}, {32, 15, 14, 14, 20, 15}, {16, 7, 7, 7, 9, 7}};
  return kGeometry[static_cast<int>(size)];
}

double MoonAngle(TDateTime date) {
  const double angle = PhaseAngle(date);
  // Negative angles are shifted into 0..360, so DrawTerminator's test for 180 or more sees them:
  // -90 becomes 270 and is drawn as waning.
  return angle < 0 ? angle + 360 : angle;
}

QImage RenderMoon(TMoonSize size, TMoonStyle style, double angle, bool apollo, TRotate rotation) {
  return Rotated(Draw(LoadPicture(PictureName(size, style)), MoonGeometry(size), angle, apollo), rotation);
}

TMoonSize MoonSizeForIcon(int side) {
  // Any side other than 16 or 64 (48, for example) uses the middle picture.
  if (side == 16) return TMoonSize::ms16;
  if (side == 64) return TMoonSize::ms64;
  return TMoonSize::ms32;
}

QPixmap RenderMoonIcon(TMoonSize size, TMoonStyle style, double angle, bool apollo, TRotate rotation) {
  // The mask gets the same rotation as the picture so that the two stay aligned.
  const QImage mask = Rotated(LoadPicture(MaskName(size)), rotation);
  QPixmap icon = QPixmap::fromImage(RenderMoon(size, style, angle, apollo, rotation));
  // Black in the mask is the disc: opaque.
  icon.setMask(QBitmap::fromImage(mask.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)));
  return icon;
}

TMoon::TMoon(QWidget* owner) : QLabel(owner) {
  // The angle must be set before SetMoonSize, because SetMoonSize renders with it.
  FDate = SystemClock().NowUtc();
  FAngle = MoonAngle(FDate);
  SetMoonSize(TMoonSize::ms64);
}

void TMoon::SetMoonSize(TMoonSize size) {
  FMoonSize = size;
  const int side = MoonGeometry(size).Side;
  setFixedSize(side, side);
  Render();
}

void TMoon::SetDate(TDateTime date) {
  FDate = date;
  FAngle = MoonAngle(date);
  Render();
  FDateSet = true;
}

void TMoon::SetRotation(TRotate rotation) {
  if (rotation == FRotation) return;
  FRotation = rotation;
  Render();
}

void TMoon::SetShowApollo11(bool show) {
  if (show == FShowApollo11) return;
  FShowApollo11 = show;
  Render();
}

void TMoon::SetMoonStyle(TMoonStyle style) {
  if (style == FMoonStyle) return;
  FMoonStyle = style;
  Render();
}

void TMoon::Render() {
  // The marker only appears for dates after the landing, even when it is switched on.
  FPicture = RenderMoon(FMoonSize, FMoonStyle, FAngle, FShowApollo11 && FDate > kApollo11Landing, FRotation);
  setPixmap(QPixmap::fromImage(FPicture));
}

const QPixmap& TMoon::Icon() {
  const int side = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
  // This renders again on every call. FIcon keeps the pixmap alive for the returned reference
  // until the next call.
  FIcon =
      RenderMoonIcon(MoonSizeForIcon(side), FMoonStyle, FAngle, FShowApollo11 && FDate > kApollo11Landing, FRotation);
  return FIcon;
}

}  // namespace zentrix
