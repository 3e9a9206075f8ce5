/*
 * Paints a sheet's cells, reading content and style through TSheetModel and column and row
 * geometry from the QTableView. A number wider than its cell is redrawn with fewer digits.
 * Otherwise TextSourceColumn finds which cell's text reaches this cell, and RunOnRect finds how
 * far that text spreads to the right. Paint draws this cell's background, then the whole run
 * clipped to this cell, so every cell works out the same run by itself.
 */
#include "tools/SheetDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTableView>

#include "sheet/Sheet.h"
#include "tools/SheetModel.h"

namespace zentrix {
namespace {

// Space between a cell's border and its text, as the style's item views leave it.
constexpr int kTextMargin = 3;
// How far to the left a running-on text is looked for.
constexpr int kRunOnColumns = 8;

// A missing alignment counts as left. Only the horizontal bits are compared, so left plus vertical
// centring still counts.
bool LeftAligned(const QVariant& alignment) {
  return !alignment.isValid() || (Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
}

}  // namespace

TSheetDelegate::TSheetDelegate(TSheetModel& model, QTableView& view)
    : QStyledItemDelegate(&view), FModel(model), FView(view) {}

// A cell is free when it has no input, is not part of a merge and has no background colour. A
// coloured empty cell therefore stops a run-on.
bool TSheetDelegate::Free(int row, int col) const {
  const sheet::TCellRef cell{col, row};
  return FModel.Document().Cells.Input(cell).empty() && FModel.Document().MergeAt(cell) == nullptr &&
         !FModel.data(FModel.index(row, col), Qt::BackgroundRole).isValid();
}

// Scans at most 8 columns left and stops at the first cell that is not free. That cell is the
// source if it has input; if it is only merged or coloured, there is none. Example: from column 10
// the scan covers columns 9 down to 2.
int TSheetDelegate::TextSourceColumn(int row, int col) const {
  if (!FModel.Document().Cells.Input({col, row}).empty()) return col;
  if (!Free(row, col)) return -1;
  for (int left = col - 1; left >= 0 && left >= col - kRunOnColumns; --left)
    if (!Free(row, left)) return FModel.Document().Cells.Input({left, row}).empty() ? -1 : left;
  return -1;
}

QRect TSheetDelegate::RunOnRect(int row, int source, const QString& text, const QFontMetrics& metrics) const {
  QRect rect(FView.columnViewportPosition(source), FView.rowViewportPosition(row), FView.columnWidth(source),
             FView.rowHeight(row));
  const int needed = metrics.horizontalAdvance(text) + 2 * kTextMargin;
  // Starts from the source's own width and adds whole columns while the text is still wider. It
  // stops at the first cell that is not free, or at the sheet's last column.
  for (int col = source + 1; rect.width() < needed && col < sheet::kColumns && Free(row, col); ++col)
    rect.setWidth(rect.width() + FView.columnWidth(col));
  return rect;
}

void TSheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QStyle* style = opt.widget != nullptr ? opt.widget->style() : QApplication::style();
  const sheet::TCellRef cell = TSheetModel::CellOf(index);
  const sheet::TCellValue& value = FModel.Document().Cells.Value(cell);
  const int room = opt.rect.width() - 2 * kTextMargin;

  // Only in value view, and only for a number whose text overflows. Digit counts from 14 down to 1
  // are tried, and the first that fits is kept; if none fits, "###" stays.
  if (!FModel.ShowContent() && value.Kind == sheet::TValueKind::vkNumber &&
      opt.fontMetrics.horizontalAdvance(opt.text) > room) {
    opt.text = QStringLiteral("###");
    for (int digits = 14; digits >= 1; --digits) {
      const QString fewer = QString::fromStdString(sheet::FormatNumber(value.Number, FModel.Point(), digits));
      if (opt.fontMetrics.horizontalAdvance(fewer) <= room) {
        opt.text = fewer;
        break;
      }
    }
    // A shrunk number never runs on.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    return;
  }

  const int source = TextSourceColumn(index.row(), index.column());
  const QModelIndex sourceIndex = source < 0 ? QModelIndex() : FModel.index(index.row(), source);
  // Text runs on only from a left-aligned source. A cell's own text uses the run-on path only when
  // it overflows; otherwise it is drawn normally.
  const bool runsOn = sourceIndex.isValid() && LeftAligned(FModel.data(sourceIndex, Qt::TextAlignmentRole)) &&
                      (source != index.column() || opt.fontMetrics.horizontalAdvance(opt.text) > room);
  if (!runsOn) {
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    return;
  }

  // The background, selection and focus of this cell, then its share of the text.
  const QString text = FModel.data(sourceIndex, Qt::DisplayRole).toString();
  // Emptying the text makes the style paint only the background, selection and focus.
  opt.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
  const QVariant font = FModel.data(sourceIndex, Qt::FontRole);
  const QFont textFont = font.isValid() ? font.value<QFont>() : opt.font;
  const QFontMetrics metrics(textFont);
  const QRect run = RunOnRect(index.row(), source, text, metrics);
  const bool selected = opt.state & QStyle::State_Selected;
  const QVariant foreground = FModel.data(sourceIndex, Qt::ForegroundRole);
  painter->save();
  // Clipping to this cell keeps each cell's repaint within its own pixels.
  painter->setClipRect(opt.rect.intersected(run));
  painter->setFont(textFont);
  // Selection colour comes first, then the source's font colour, then the palette's text colour.
  painter->setPen(selected               ? opt.palette.color(QPalette::HighlightedText)
                  : foreground.isValid() ? foreground.value<QColor>()
                                         : opt.palette.color(QPalette::Text));
  painter->drawText(run.adjusted(kTextMargin, 0, -kTextMargin, 0),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  painter->restore();
}

}  // namespace zentrix
