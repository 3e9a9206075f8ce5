/*
 * Rectangle arithmetic for placing tool windows: centring a size on a screen, pulling a frame back
 * onto the screen and snapping it to an area's edges. Each function returns a moved copy of the
 * same size.
 */
#include "bar/ToolWindowGeometry.h"

#include <cstdlib>

namespace zentrix {

TRect CentredRect(TSize size, const TRect& screen) {
  // Integer division drops the odd pixel. A 1001-wide window on a 1920-wide screen at 0 gets left
  // 459 and leaves 460 pixels on the right.
  return TRect{0, 0, size.cx, size.cy}.MovedTo(screen.Left + (screen.Width() - size.cx) / 2,
                                               screen.Top + (screen.Height() - size.cy) / 2);
}

TRect ScreenCheckRect(const TRect& frame, const TRect& screen) {
  TRect r = frame;
  // The right edge is handled first, so the left check that follows wins for a window wider than
  // the screen.
  if (r.Right > screen.Right) r = r.MovedTo(screen.Right - r.Width(), r.Top);
  if (r.Left < screen.Left) r = r.MovedTo(screen.Left, r.Top);
  if (r.Top < screen.Top) r = r.MovedTo(r.Left, screen.Top);
  return r;
}

TRect SnapToEdges(const TRect& frame, const TRect& area, int distance) {
  // The absolute difference makes an edge snap from inside or outside the area, up to distance
  // pixels away.
  const auto near = [distance](std::int32_t a, std::int32_t b) { return std::abs(a - b) <= distance; };
  std::int32_t left = frame.Left;
  std::int32_t top = frame.Top;
  if (near(frame.Left, area.Left))
    left = area.Left;
  else if (near(frame.Right, area.Right))
    left = area.Right - frame.Width();
  if (near(frame.Top, area.Top))
    top = area.Top;
  else if (near(frame.Bottom, area.Bottom))
    top = area.Bottom - frame.Height();
  return frame.MovedTo(left, top);
}

}  // namespace zentrix
