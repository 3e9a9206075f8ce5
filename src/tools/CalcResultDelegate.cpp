/*
 * Stores each calculator line's kind under Qt::UserRole beside its text, and paints the lines of
 * the result list from that pair. AddCalcLine writes the kind; paint reads it back to choose the
 * background, the ">" or "=" mark, the tag, the icon and the text font. Fit grows a single widest
 * width as lines are added, and sizeHint gives every item at least that width with the fixed
 * kItemHeight, so widths stay uniform. Icons are painted once into a static table indexed by kind.
 */
#include "tools/CalcResultDelegate.h"

#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

namespace zentrix {
namespace {

// The role AddCalcLine writes and both KindOf and CalcLineKind read back; an item without it reads
// as 0.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIconX = 5;
// Offsets from the item's left edge: icon at 5, the ">" or "=" mark at 20, and the text at 30 plus
// the tag's width.
constexpr int kMarkX = 20;
constexpr int kTextX = 30;
constexpr int kIconSize = 16;

const QColor kInputBackground(0xFF, 0xEF, 0xDF);
const QColor kVariableBackground(0xC0, 0xDC, 0xC0);
const QColor kPromptColour(0x00, 0x80, 0x00);
const QColor kTagColour(0x80, 0x80, 0x80);
const QColor kErrorColour(0xFF, 0x00, 0x00);

TCalcLineKind KindOf(const QModelIndex& index) { return static_cast<TCalcLineKind>(index.data(kKindRole).toInt()); }

// Only the three value kinds carry a tag. The empty result for the others makes paint skip the "="
// and tag, and adds no width in LineWidth.
QString TagOf(TCalcLineKind kind) {
  switch (kind) {
    case clkDecimal:
      return QStringLiteral("[dec]");
    case clkHex:
      return QStringLiteral("[hex]");
    case clkBinary:
      return QStringLiteral("[bin]");
    default:
      return {};
  }
}

// Used by both paint and LineWidth, so a decimal value is measured in the same bold 8-point font
// it is drawn in.
QFont TextFont(TCalcLineKind kind, QFont font) {
  if (kind == clkDecimal) {
    font.setBold(true);
    font.setPointSize(8);
  }
  return font;
}

// A round badge in the kind's colour with a letter on it.
QPixmap PaintIcon(QColor colour, QChar letter) {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colour.darker(140));
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(1.5, 1.5, kIconSize - 3, kIconSize - 3));
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QString(letter));
  return pixmap;
}

// The tag is measured in the plain font and the text in its kind's font, as paint draws them.
// Example: tag 25 px and text 60 px give 30 + 25 + 60 + 4 = 119.
int LineWidth(const QFont& font, TCalcLineKind kind, const QString& text) {
  return kTextX + QFontMetrics(font).horizontalAdvance(TagOf(kind)) +
         QFontMetrics(TextFont(kind, font)).horizontalAdvance(text) + 4;
}

}  // namespace

void AddCalcLine(QListWidget& box, const TCalcLine& line) {
  auto* item = new QListWidgetItem(QString::fromStdString(line.Text), &box);
  item->setData(kKindRole, static_cast<int>(line.Kind));
}

QString CalcLineText(const QListWidgetItem& item) { return item.text(); }

TCalcLineKind CalcLineKind(const QListWidgetItem& item) {
  return static_cast<TCalcLineKind>(item.data(kKindRole).toInt());
}

QPixmap CalcLineIcon(TCalcLineKind kind) {
  // Built on the first call and indexed by the enum's value, so the entries must follow the enum's
  // order up to clkBinary. The two lowest values get empty pixmaps and draw no icon.
  static const std::array<QPixmap, clkBinary + 1> icons = {
      QPixmap(),
      QPixmap(),
      PaintIcon(QColor(0xD0, 0x30, 0x30), QLatin1Char('!')),
      PaintIcon(QColor(0x40, 0x90, 0x40), QLatin1Char('x')),
      PaintIcon(QColor(0xE0, 0x80, 0x20), QLatin1Char('>')),
      PaintIcon(QColor(0x30, 0x60, 0xC0), QLatin1Char('d')),
      PaintIcon(QColor(0x70, 0x50, 0xB0), QLatin1Char('h')),
      PaintIcon(QColor(0x30, 0x90, 0xA0), QLatin1Char('b')),
  };
  // A kind outside the table also gets an empty pixmap.
  const auto at = static_cast<std::size_t>(kind);
  return at < icons.size() ? icons[at] : QPixmap();
}

void TCalcResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const TCalcLineKind kind = KindOf(index);
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  const QRect rect = option.rect;
  const int x = rect.x();
  const int y = rect.y();
  painter->save();

  // Selection overrides the input and variable backgrounds.
  QColor background = option.palette.color(QPalette::Base);
  if (selected)
    background = option.palette.color(QPalette::Highlight);
  else if (kind == clkInput)
    background = kInputBackground;
  else if (kind == clkVariable)
    background = kVariableBackground;
  painter->fillRect(rect, background);

  const QColor textColour = selected           ? QColor(Qt::white)
                            : kind == clkError ? kErrorColour
                                               : option.palette.color(QPalette::Text);
  painter->setFont(option.font);
  const QFontMetrics metrics(option.font);
  // Each piece runs from its left offset to the item's right edge at the fixed item height,
  // vertically centred.
  auto drawAt = [&](int left, const QString& text) {
    painter->drawText(QRect(left, y, rect.right() - left + 1, kItemHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
  };
  const QString tag = TagOf(kind);
  if (kind == clkInput) {
    painter->setPen(selected ? QColor(Qt::white) : kPromptColour);
    drawAt(x + kMarkX, QStringLiteral(">"));
  } else if (!tag.isEmpty()) {
    painter->setPen(textColour);
    drawAt(x + kMarkX, QStringLiteral("="));
    painter->setPen(selected ? QColor(Qt::white) : kTagColour);
    drawAt(x + kMarkX + 2 + metrics.horizontalAdvance(QLatin1Char('=')), tag);
  }

  painter->drawPixmap(x + kIconX, y, CalcLineIcon(kind));

  painter->setPen(textColour);
  painter->setFont(TextFont(kind, option.font));
  // The text starts after the tag's width, matching LineWidth; kinds without a tag start at
  // kTextX.
  drawAt(x + kTextX + metrics.horizontalAdvance(tag), index.data(Qt::DisplayRole).toString());
  painter->restore();
}

void TCalcResultDelegate::Fit(const QFont& font, const TCalcLine& line) {
  // FWidest only grows; Reset is the one way back to 0.
  FWidest = std::max(FWidest, LineWidth(font, line.Kind, QString::fromStdString(line.Text)));
}

QSize TCalcResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return {std::max(FWidest, LineWidth(option.font, KindOf(index), index.data(Qt::DisplayRole).toString())),
          kItemHeight};
}

}  // namespace zentrix
