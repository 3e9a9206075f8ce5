#pragma once

#include <QStyledItemDelegate>

#include "engines/CalcSession.h"

class QListWidget;
class QListWidgetItem;

namespace zentrix {

// Appends a line to the calculator's result list, its kind kept with its display text.
void AddCalcLine(QListWidget& box, const TCalcLine& line);
// A line's display text, without the kind's marks and tag.
QString CalcLineText(const QListWidgetItem& item);
TCalcLineKind CalcLineKind(const QListWidgetItem& item);

// The small icon of a line kind.
QPixmap CalcLineIcon(TCalcLineKind kind);

// Paints the result list's lines: the kind's icon and background, ">" before an echo, "=" and a
// grey [dec], [hex] or [bin] tag before a value, error text in red, the decimal value in bold.
// The list has uniform item sizes (a line's cost must not grow with the list), so every line is
// as wide as the widest one added, and the list scrolls sideways to the end of any line.
class TCalcResultDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kItemHeight = 17;

  using QStyledItemDelegate::QStyledItemDelegate;
  // Widens every line to fit line in font; Reset when the list is emptied.
  void Fit(const QFont& font, const TCalcLine& line);
  void Reset() { FWidest = 0; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int FWidest = 0;
};

}  // namespace zentrix
