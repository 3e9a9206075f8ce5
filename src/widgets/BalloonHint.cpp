/*
 * A frameless tool-tip window that draws a rounded box with a pointer toward an anchor widget,
 * holding an optional picture and bold header above a message. ShowAt stores the bounded texts,
 * runs Layout to size and place the window, shows it and arms a single-shot timer that hides it; a
 * click hides it at once. Layout decides the side and the pointer position and applies a mask
 * built from Outline. paintEvent draws the same Outline, so Layout must have run with the current
 * texts before painting.
 */
#include "widgets/BalloonHint.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>

#include "gui/PlainText.h"

namespace zentrix {

namespace {
constexpr int kPad = 8;
constexpr int kTail = 10;     // height of the pointer
constexpr int kTailHalf = 8;  // half its width at the base
constexpr int kRadius = 6;
constexpr int kIconGap = 6;

// Pairs "\r\n" are replaced before lone '\r'; the other order would turn "a\r\nb" into "a\n\nb"
// and add an empty line.
QStringList MessageLines(const QString& text) {
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normal.replace(QChar('\r'), QChar('\n'));
  return normal.split(QChar('\n'));
}

QFont HeaderFont(const QFont& base) {
  QFont f = base;
  f.setBold(true);
  return f;
}
}  // namespace

TBalloonHint::TBalloonHint(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // One shot per ShowAt: each call restarts or stops the timer, so a new balloon is not hidden by
  // the previous one's remaining time.
  FCloseTimer.setSingleShot(true);
  connect(&FCloseTimer, &QTimer::timeout, this, &QWidget::hide);
}

void TBalloonHint::ShowAt(QWidget* anchor, const QString& header, const QString& text, const QPixmap& icon,
                          int timeoutMs) {
  // Forecasts and day names come from outside: a balloon stays a few lines.
  FHeader = Bounded(header, kMaxCaptionLength);
  FText = Bounded(text, kMaxHintLength);
  FIcon = icon;
  FTimeoutMs = timeoutMs;
  // Layout runs before show so the window first appears at its final size, place and mask.
  Layout(anchor);
  show();
  raise();
  update();
  // A timeout of zero or less leaves the balloon up until it is clicked.
  if (timeoutMs > 0)
    FCloseTimer.start(timeoutMs);
  else
    FCloseTimer.stop();
}

void TBalloonHint::Layout(QWidget* anchor) {
  const QFontMetrics body(font());
  const QFontMetrics head(HeaderFont(font()));
  const QStringList lines = MessageLines(FText);
  int bodyWidth = 0;
  for (const QString& line : lines) bodyWidth = std::max(bodyWidth, body.horizontalAdvance(line));
  const QSizeF iconSize = FIcon.isNull() ? QSizeF() : FIcon.deviceIndependentSize();
  const int iconWidth = FIcon.isNull() ? 0 : int(iconSize.width()) + kIconGap;
  const int headerWidth = iconWidth + (FHeader.isEmpty() ? 0 : head.horizontalAdvance(FHeader));
  // The header row is as tall as the taller of the bold text and the picture.
  const int headerHeight = std::max(FHeader.isEmpty() ? 0 : head.height(), int(iconSize.height()));
  // An empty text still splits into one empty line, so the body height is tested on FText itself.
  const int bodyHeight = FText.isEmpty() ? 0 : body.lineSpacing() * int(lines.size());
  // The floor of 3 * (6 + 8) = 42 plus 16 of padding keeps room for the tail between the two
  // rounded corners.
  const int w = kPad * 2 + std::max({headerWidth, bodyWidth, 3 * (kRadius + kTailHalf)});
  const int h = kPad * 2 + headerHeight + (bodyHeight > 0 ? 4 + bodyHeight : 0) + kTail;
  resize(w, h);

  QRect target =
      anchor != nullptr ? QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()) : QRect(QCursor::pos(), QSize(1, 1));
  QScreen* screen =
      anchor != nullptr && anchor->screen() != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
  // With no screen at all a large area keeps the clamps below meaningful.
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1 << 15, 1 << 15);
  const QPoint tip(target.center().x(), 0);
  // Below the anchor when there is room (the bar sits at the top), else above it.
  FTailUp = target.bottom() + height() <= area.bottom();
  FTailTip = QPoint(tip.x(), FTailUp ? target.bottom() + 1 : target.top());
  // The tip sits a quarter of the width in from the left edge, then the box is kept on screen; the
  // max keeps the bounds ordered when the balloon is wider than the screen.
  int left = FTailTip.x() - width() / 4;
  left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - width()));
  const int top = FTailUp ? FTailTip.y() : FTailTip.y() - height();
  // The tail stays at least 14 px from either side so it never cuts a rounded corner; an anchor
  // centred at screen x 5 gives left 0 and FTailX 14, not 5.
  FTailX = std::clamp(FTailTip.x() - left, kRadius + kTailHalf, width() - kRadius - kTailHalf);
  move(left, top);
  // Shaped by a mask, so the corners are see-through without a compositor too.
  setMask(QRegion(Outline().toFillPolygon().toPolygon()));
}

// Half-pixel offsets put the 1 px pen on pixel centres; the box leaves kTail free on the tail's
// side.
QRectF TBalloonHint::BodyRect() const {
  return FTailUp ? QRectF(0.5, kTail + 0.5, width() - 1, height() - kTail - 1)
                 : QRectF(0.5, 0.5, width() - 1, height() - kTail - 1);
}

QPainterPath TBalloonHint::Outline() const {
  const QRectF body = BodyRect();
  QPainterPath path;
  path.addRoundedRect(body, kRadius, kRadius);
  QPainterPath tail;
  if (FTailUp) {
    // The base is 1 px inside the box so the union closes without a seam between box and tail.
    tail.moveTo(FTailX - kTailHalf, body.top() + 1);
    tail.lineTo(FTailX, 0.5);
    tail.lineTo(FTailX + kTailHalf, body.top() + 1);
  } else {
    tail.moveTo(FTailX - kTailHalf, body.bottom() - 1);
    tail.lineTo(FTailX, height() - 0.5);
    tail.lineTo(FTailX + kTailHalf, body.bottom() - 1);
  }
  tail.closeSubpath();
  path = path.united(tail);
  return path;
}

void TBalloonHint::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body = BodyRect();
  const QPainterPath path = Outline();
  p.setPen(QPen(QColor(0x76, 0x76, 0x76), 1));
  p.setBrush(QColor(0xff, 0xff, 0xe1));
  p.drawPath(path);

  int x = int(body.left()) + kPad;
  int y = int(body.top()) + kPad;
  const QFontMetrics head(HeaderFont(font()));
  int headerHeight = FHeader.isEmpty() ? 0 : head.height();
  if (!FIcon.isNull()) {
    const QSizeF iconSize = FIcon.deviceIndependentSize();
    p.drawPixmap(x, y, FIcon);
    x += int(iconSize.width()) + kIconGap;
    headerHeight = std::max(headerHeight, int(iconSize.height()));
  }
  p.setPen(Qt::black);
  if (!FHeader.isEmpty()) {
    p.setFont(HeaderFont(font()));
    p.drawText(QRect(x, y, width() - x - kPad, headerHeight), Qt::AlignLeft | Qt::AlignVCenter, FHeader);
  }
  if (!FText.isEmpty()) {
    p.setFont(font());
    const QFontMetrics bodyMetrics(font());
    // The body starts 4 px under the header row, the same gap Layout counted, and lines start at
    // the left padding, not after the picture.
    int lineTop = y + headerHeight + 4;
    for (const QString& line : MessageLines(FText)) {
      p.drawText(int(body.left()) + kPad, lineTop + bodyMetrics.ascent(), line);
      lineTop += bodyMetrics.lineSpacing();
    }
  }
}

void TBalloonHint::mousePressEvent(QMouseEvent*) {
  FCloseTimer.stop();
  hide();
}

}  // namespace zentrix
