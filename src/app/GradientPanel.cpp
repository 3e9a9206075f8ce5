#include "app/GradientPanel.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "gui/PlainText.h"

namespace zentrix {

TGradientPanel::TGradientPanel(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  setFixedHeight(kPanelHeight + 3);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMouseTracking(true);
}

void TGradientPanel::SetCaption(const QString& text) {
  // Weather answers and day names come from outside: a caption is one short line.
  const QString caption = Bounded(text, kMaxCaptionLength);
  if (caption == FCaption) return;
  FCaption = caption;
  update();
}

void TGradientPanel::SetLabelColour(const QColor& colour) {
  FColour = colour;
  update();
}

void TGradientPanel::SetBold(bool bold) {
  QFont f = font();
  f.setBold(bold);
  setFont(f);
  update();
}

void TGradientPanel::SetLeftAligned(int indent) {
  FLeftAligned = true;
  FIndent = indent;
  update();
}

void TGradientPanel::SetPanelWidth(int width) {
  if (width > 0) {
    setFixedWidth(width + 1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  } else {
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
}

void TGradientPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect panel(0, 1, width() - 1, kPanelHeight);
  QLinearGradient gradient(panel.topLeft(), panel.bottomLeft());
  gradient.setColorAt(0, Qt::black);
  gradient.setColorAt(1, QColor(0x80, 0x80, 0x80));
  painter.fillRect(panel, gradient);
  painter.setPen(FColour);
  painter.setFont(font());
  painter.setClipRect(panel);
  const QFontMetrics metrics(font());
  // The baseline puts the caption's ink in the middle of the panel, measured with the glyphs the
  // caption really gets. In the bar's own font every caption stands on one baseline, from its
  // capital height (accents and descenders do not move it); glyphs of a fallback font (CJK) have
  // metrics of their own and sit lower on the line, so such a caption is centred by its ink.
  bool ownFont = true;
  for (const char32_t c : FCaption.toUcs4())
    if (!metrics.inFontUcs4(c)) {
      ownFont = false;
      break;
    }
  const QRect ink = metrics.tightBoundingRect(ownFont ? QStringLiteral("H") : FCaption);
  const double middle = panel.top() + panel.height() / 2.0;
  const int baseline = ink.isEmpty()
                           ? panel.top() + 1 + metrics.ascent()
                           : static_cast<int>(std::floor(middle - (ink.top() + ink.bottom() + 1) / 2.0 + 0.5));
  const int advance = metrics.horizontalAdvance(FCaption);
  const int x = FLeftAligned ? panel.left() + FIndent : panel.left() + (panel.width() - advance) / 2;
  painter.drawText(QPoint(x, baseline), FCaption);
}

void TGradientPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
}

void TGradientPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

void TGradientPanel::mouseMoveEvent(QMouseEvent*) { emit MouseMoved(); }

}  // namespace zentrix
