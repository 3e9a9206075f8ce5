#pragma once

#include <QRect>
#include <QString>
#include <string_view>

#include "platform/Geometry.h"

namespace zentrix {

// UTF-8 text of the core as a QString.
inline QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A Qt rectangle in the core's left, top, right, bottom form, and back.
inline TRect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace zentrix
