#pragma once

#include <QStyledItemDelegate>

class QTableView;

namespace zentrix {

class TSheetModel;

// Cells as office suites draw them: a number too wide for its column shows fewer digits (or
// "###" when none fit), and a text runs on over the empty cells to its right instead of being
// cut short. Each cell draws only its own pixels, so a repaint of one cell stays right.
class TSheetDelegate : public QStyledItemDelegate {
 public:
  TSheetDelegate(TSheetModel& model, QTableView& view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  // The cell whose text reaches into (row, col), itself included; -1 for none.
  int TextSourceColumn(int row, int col) const;
  bool Free(int row, int col) const;
  // The text as drawn from source's left edge over the free cells it needs; the rectangle in
  // viewport coordinates.
  QRect RunOnRect(int row, int source, const QString& text, const QFontMetrics& metrics) const;

  TSheetModel& FModel;
  QTableView& FView;
};

}  // namespace zentrix
