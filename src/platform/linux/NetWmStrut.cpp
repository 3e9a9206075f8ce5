/*
 * Converts between a docked bar's rectangle and the twelve values of an EWMH
 * _NET_WM_STRUT_PARTIAL, and trims a rectangle by such a strut. StrutForDock builds the values
 * from a bar's edge and rectangle on the root, StrutFromProperty turns a partial or plain strut
 * read from a window into the same twelve-value form, and LeaveOutStrut applies that form to a
 * candidate rectangle. All three take the root size, because right and bottom widths count from
 * the far root edge.
 */
#include "platform/linux/NetWmStrut.h"

#include <algorithm>

namespace zentrix {
namespace {

// Indices into the twelve values in _NET_WM_STRUT_PARTIAL order: four side widths, then an
// inclusive start and end pair for each side.
enum : std::size_t {
  kLeft,
  kRight,
  kTop,
  kBottom,
  kLeftStart,
  kLeftEnd,
  kRightStart,
  kRightEnd,
  kTopStart,
  kTopEnd,
  kBottomStart,
  kBottomEnd
};

// Negative results become 0, so they never wrap to huge unsigned widths.
std::uint32_t Unsigned(std::int64_t v) { return static_cast<std::uint32_t>(std::max<std::int64_t>(v, 0)); }

// Whether the inclusive span [start, end] meets the half-open span [from, to).
bool Meets(std::uint32_t start, std::uint32_t end, std::int32_t from, std::int32_t to) {
  return start <= end && std::int64_t{start} < to && std::int64_t{end} >= from;
}

}  // namespace

TNetWmStrut StrutForDock(TAppBarEdge edge, const TRect& rect, TSize root) {
  TNetWmStrut strut;
  // Clipping to the root first keeps every value on screen; a floating bar or one wholly off the
  // root reserves nothing, leaving all twelve values zero.
  const TRect r = rect.Intersected({0, 0, root.cx, root.cy});
  if (r.IsEmpty() || !IsDockedEdge(edge)) return strut;
  auto& v = strut.Values;
  switch (edge) {
    case abeLeft:
      v[kLeft] = Unsigned(r.Right);
      v[kLeftStart] = Unsigned(r.Top);
      // Ends are inclusive, hence the minus one: a left bar spanning y 0 to 768 (exclusive)
      // reserves rows 0 to 767.
      v[kLeftEnd] = Unsigned(r.Bottom - 1);
      break;
    case abeRight:
      // Measured from the root's right edge: a bar starting at x 1820 on a 1920-wide root reserves
      // 100.
      v[kRight] = Unsigned(std::int64_t{root.cx} - r.Left);
      v[kRightStart] = Unsigned(r.Top);
      v[kRightEnd] = Unsigned(r.Bottom - 1);
      break;
    case abeTop:
      v[kTop] = Unsigned(r.Bottom);
      v[kTopStart] = Unsigned(r.Left);
      v[kTopEnd] = Unsigned(r.Right - 1);
      break;
    case abeBottom:
      v[kBottom] = Unsigned(std::int64_t{root.cy} - r.Top);
      v[kBottomStart] = Unsigned(r.Left);
      v[kBottomEnd] = Unsigned(r.Right - 1);
      break;
    default:
      break;
  }
  return strut;
}

// Any count other than 12 or 4 leaves the strut all zeros.
TNetWmStrut StrutFromProperty(std::span<const std::uint32_t> values, TSize root) {
  TNetWmStrut strut;
  if (values.size() == 12) {
    std::copy(values.begin(), values.end(), strut.Values.begin());
  } else if (values.size() == 4) {
    std::copy(values.begin(), values.end(), strut.Values.begin());
    // A plain strut covers a whole side, so each end becomes the root's last row or column: 767 on
    // a 768-high root.
    const std::uint32_t lastY = Unsigned(root.cy - 1), lastX = Unsigned(root.cx - 1);
    strut.Values[kLeftEnd] = lastY;
    strut.Values[kRightEnd] = lastY;
    strut.Values[kTopEnd] = lastX;
    strut.Values[kBottomEnd] = lastX;
  }
  return strut;
}

// Each side is tested against the unmodified rect, so trimming one side never changes whether
// another side's span meets it.
TRect LeaveOutStrut(const TRect& rect, const TNetWmStrut& strut, TSize root) {
  const auto& v = strut.Values;
  TRect r = rect;
  const auto clamp = [](std::int64_t x) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX));
  };
  // A side trims only when its width is nonzero and its span meets the rect's matching extent; max
  // and min can only shrink the rect.
  if (v[kLeft] && Meets(v[kLeftStart], v[kLeftEnd], rect.Top, rect.Bottom)) r.Left = std::max(r.Left, clamp(v[kLeft]));
  if (v[kRight] && Meets(v[kRightStart], v[kRightEnd], rect.Top, rect.Bottom))
    r.Right = std::min(r.Right, clamp(std::int64_t{root.cx} - v[kRight]));
  if (v[kTop] && Meets(v[kTopStart], v[kTopEnd], rect.Left, rect.Right)) r.Top = std::max(r.Top, clamp(v[kTop]));
  if (v[kBottom] && Meets(v[kBottomStart], v[kBottomEnd], rect.Left, rect.Right))
    r.Bottom = std::min(r.Bottom, clamp(std::int64_t{root.cy} - v[kBottom]));
  return r;
}

}  // namespace zentrix
