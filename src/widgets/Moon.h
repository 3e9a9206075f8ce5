#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "core/DateTime.h"

namespace zentrix {

enum class TMoonSize { ms64, ms32, ms16 };
enum class TRotate { rot_none, rot_90, rot_180, rot_270 };
enum class TMoonStyle { msClassic, msColor };

// The geometry of a picture size: side, centre of the disc, radius, the Apollo 11 landing site.
struct TMoonGeometry {
  int Side;
  int Cx, Cy, Radius;
  int ApolloX, ApolloY;
};
const TMoonGeometry& MoonGeometry(TMoonSize size);

// 20 July 1969 20:17:43 UT.
inline constexpr TDateTime kApollo11Landing = 25404.0 + (20 * 3600 + 17 * 60 + 43) / 86400.0;

// The Moon as it looks on a date: the full-moon picture of the size and style with the unlit part
// blacked out along the terminator of the phase angle, the landing site of Apollo 11 in red once it
// happened, turned by Rotation.
class TMoon : public QLabel {
  Q_OBJECT

 public:
  explicit TMoon(QWidget* owner = nullptr);

  TMoonSize MoonSize() const { return FMoonSize; }
  void SetMoonSize(TMoonSize size);
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime date);
  bool DateSet() const { return FDateSet; }
  TRotate Rotation() const { return FRotation; }
  void SetRotation(TRotate rotation);
  bool ShowApollo11() const { return FShowApollo11; }
  void SetShowApollo11(bool show);
  TMoonStyle MoonStyle() const { return FMoonStyle; }
  void SetMoonStyle(TMoonStyle style);
  // The phase angle of Date in degrees, 0 to 360, at least 180 while waning.
  double Angle() const { return FAngle; }

  // The rendered picture.
  const QImage& Picture() const { return FPicture; }
  // The same drawing as an icon of the style's icon size (16, 32 or 64 pixels), transparent
  // outside the disc. The control keeps it.
  const QPixmap& Icon();

 private:
  void Render();

  TMoonSize FMoonSize = TMoonSize::ms64;
  TDateTime FDate = 0;
  double FAngle = 0;
  bool FDateSet = false;
  TRotate FRotation = TRotate::rot_none;
  bool FShowApollo11 = true;
  TMoonStyle FMoonStyle = TMoonStyle::msClassic;
  QImage FPicture;
  QPixmap FIcon;
};

// The drawing behind the control, for a size, style and date's phase angle (0..360, ≥ 180 while
// waning): the picture with landing site and terminator, turned.
QImage RenderMoon(TMoonSize size, TMoonStyle style, double angle, bool apollo, TRotate rotation);
// The normalized phase angle of a moment (universal time).
double MoonAngle(TDateTime date);
// The size whose geometry an icon of side pixels uses.
TMoonSize MoonSizeForIcon(int side);
// The icon: the picture of that size with the mask of its disc.
QPixmap RenderMoonIcon(TMoonSize size, TMoonStyle style, double angle, bool apollo, TRotate rotation);

}  // namespace zentrix
