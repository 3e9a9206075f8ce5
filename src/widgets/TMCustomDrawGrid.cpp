/*
 * Keeps one width per column and one height per row; the vector sizes are the counts. Each cell's
 * position is the sum of the sizes before it plus one grid line each, summed the same way by
 * CellRect, MouseToCell and paintEvent. The current cell (FCol, FRow) changes only through
 * SelectCell, which asks the virtual CanSelectCell and emits CellSelected; clicks and arrow keys
 * both go through it. paintEvent passes each cell it repaints, with its state flags and a clip to
 * its rectangle, to the virtual DrawCell. TMDrawGrid hands both of these virtuals to std::function
 * hooks.
 */
#include "widgets/TMCustomDrawGrid.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace zentrix {

TMCustomDrawGrid::TMCustomDrawGrid(QWidget* parent) : QWidget(parent) {
  // Strong focus lets clicks and Tab give the grid the focus that the arrow keys need.
  setFocusPolicy(Qt::StrongFocus);
  FColor = palette().color(QPalette::Base);
  FGradientEndColor = palette().color(QPalette::Button);
  SetColCount(5);
  SetRowCount(5);
}

void TMCustomDrawGrid::SetColCount(int count) {
  // New columns get the default width. A current column that is cut off becomes -1, meaning no
  // current cell.
  FColWidths.resize(static_cast<std::size_t>(std::max(0, count)), FDefaultColWidth);
  if (FCol >= ColCount()) FCol = -1;
  update();
}

void TMCustomDrawGrid::SetRowCount(int count) {
  FRowHeights.resize(static_cast<std::size_t>(std::max(0, count)), FDefaultRowHeight);
  if (FRow >= RowCount()) FRow = -1;
  update();
}

void TMCustomDrawGrid::SetFixedCols(int count) {
  // Clamped to the count at the time of the call, so counts have to be set first.
  FFixedCols = std::clamp(count, 0, ColCount());
  update();
}

void TMCustomDrawGrid::SetFixedRows(int count) {
  FFixedRows = std::clamp(count, 0, RowCount());
  update();
}

void TMCustomDrawGrid::SetDefaultColWidth(int width) {
  FDefaultColWidth = std::max(0, width);
  // Overwrites every width set one by one before.
  std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
  update();
}

void TMCustomDrawGrid::SetDefaultRowHeight(int height) {
  FDefaultRowHeight = std::max(0, height);
  std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
  update();
}

void TMCustomDrawGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  FColWidths[static_cast<std::size_t>(col)] = std::max(0, width);
  update();
}

void TMCustomDrawGrid::SetRowHeight(int row, int height) {
  if (row < 0 || row >= RowCount()) return;
  FRowHeights[static_cast<std::size_t>(row)] = std::max(0, height);
  update();
}

void TMCustomDrawGrid::SetGridLineWidth(int width) {
  FGridLineWidth = std::max(0, width);
  update();
}

void TMCustomDrawGrid::SetHighlightColor(const QColor& color) {
  FHighlightColor = color;
  update();
}

void TMCustomDrawGrid::SetGradientEndColor(const QColor& color) {
  FGradientEndColor = color;
  update();
}

void TMCustomDrawGrid::SetColor(const QColor& color) {
  FColor = color;
  update();
}

bool TMCustomDrawGrid::SelectCell(int col, int row) {
  // Out of range fails. The current cell returns true at once, without asking CanSelectCell and
  // without a signal.
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return false;
  if (col == FCol && row == FRow) return true;
  if (!CanSelectCell(col, row)) return false;
  const QRect old = FCol >= 0 && FRow >= 0 ? CellRect(FCol, FRow) : QRect();
  FCol = col;
  FRow = row;
  // Only the old and the new cell are repainted.
  update(old);
  update(CellRect(col, row));
  emit CellSelected(col, row);
  return true;
}

QRect TMCustomDrawGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
  int x = 0, y = 0;
  // With widths 20 and 77 and grid lines of 1, column 2 starts at 21 + 78 = 99.
  for (int c = 0; c < col; ++c) x += FColWidths[static_cast<std::size_t>(c)] + FGridLineWidth;
  for (int r = 0; r < row; ++r) y += FRowHeights[static_cast<std::size_t>(r)] + FGridLineWidth;
  return {x, y, FColWidths[static_cast<std::size_t>(col)], FRowHeights[static_cast<std::size_t>(row)]};
}

bool TMCustomDrawGrid::MouseToCell(QPoint point, int& col, int& row) const {
  const auto find = [this](const std::vector<int>& sizes, int at) {
    int start = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      // A point on a grid line belongs to no cell. With a first width of 20 and lines of 1, x = 20
      // gives -1.
      if (at >= start && at < start + sizes[i]) return static_cast<int>(i);
      start += sizes[i] + FGridLineWidth;
    }
    return -1;
  };
  col = find(FColWidths, point.x());
  row = find(FRowHeights, point.y());
  return col >= 0 && row >= 0;
}

bool TMCustomDrawGrid::CanSelectCell(int col, int row) { return col >= FFixedCols && row >= FFixedRows; }

void TMCustomDrawGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, int state) {
  DrawCellBackground(painter, col, row, rect, state);
}

void TMCustomDrawGrid::DrawCellBackground(QPainter& painter, int col, int row, const QRect& rect, int state) {
  // Fixed cells take precedence over the selected state; OnGetCellColor is asked only for plain
  // cells.
  if ((state & gdsFixed) != 0) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, palette().color(QPalette::Button).lighter(112));
    gradient.setColorAt(1, FGradientEndColor);
    painter.fillRect(rect, gradient);
  } else if ((state & gdsSelected) != 0) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, FHighlightColor.lighter(140));
    gradient.setColorAt(1, FHighlightColor);
    painter.fillRect(rect, gradient);
  } else {
    QColor color = FColor;
    if (OnGetCellColor) OnGetCellColor(*this, col, row, color);
    painter.fillRect(rect, color);
  }
}

void TMCustomDrawGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  const QColor line = palette().color(QPalette::Mid);
  int y = 0;
  for (int row = 0; row < RowCount(); ++row) {
    const int height = FRowHeights[static_cast<std::size_t>(row)];
    int x = 0;
    for (int col = 0; col < ColCount(); ++col) {
      const int width = FColWidths[static_cast<std::size_t>(col)];
      const QRect rect(x, y, width, height);
      // The test includes the cell's right and bottom grid lines, so repainting a line also
      // redraws the cell it belongs to.
      if (rect.adjusted(0, 0, FGridLineWidth, FGridLineWidth).intersects(event->rect())) {
        int state = gdsNone;
        if (col < FFixedCols || row < FFixedRows) state |= gdsFixed;
        if (col == FCol && row == FRow) state |= gdsSelected | (hasFocus() ? gdsFocused : 0);
        painter.save();
        // The clip keeps DrawCell inside its cell; save and restore undo it before the grid lines
        // are drawn.
        painter.setClipRect(rect);
        DrawCell(painter, col, row, rect, state);
        painter.restore();
        if (FGridLineWidth > 0) {
          // Each cell draws the lines to its right and below, both one line longer, which fills
          // the corner where they meet.
          painter.fillRect(x + width, y, FGridLineWidth, height + FGridLineWidth, line);
          painter.fillRect(x, y + height, width + FGridLineWidth, FGridLineWidth, line);
        }
      }
      x += width + FGridLineWidth;
    }
    y += height + FGridLineWidth;
  }
}

void TMCustomDrawGrid::mousePressEvent(QMouseEvent* event) {
  // Any button takes the focus; only the left button selects.
  setFocus(Qt::MouseFocusReason);
  int col = 0, row = 0;
  if (event->button() == Qt::LeftButton && MouseToCell(event->position().toPoint(), col, row)) SelectCell(col, row);
  QWidget::mousePressEvent(event);
}

void TMCustomDrawGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  int col = 0, row = 0;
  // Emitted only when the cell is the current one, which the press before it made current if
  // CanSelectCell allowed.
  if (event->button() == Qt::LeftButton && MouseToCell(event->position().toPoint(), col, row) && col == FCol &&
      row == FRow)
    emit CellDoubleClicked(col, row);
  QWidget::mouseDoubleClickEvent(event);
}

void TMCustomDrawGrid::keyPressEvent(QKeyEvent* event) {
  int dc = 0, dr = 0;
  switch (event->key()) {
    case Qt::Key_Left:
      dc = -1;
      break;
    case Qt::Key_Right:
      dc = 1;
      break;
    case Qt::Key_Up:
      dr = -1;
      break;
    case Qt::Key_Down:
      dr = 1;
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  // Steps over cells that cannot be selected, as far as the edge.
  for (int col = std::max(FCol, FFixedCols) + dc, row = std::max(FRow, FFixedRows) + dr;
       col >= FFixedCols && row >= FFixedRows && col < ColCount() && row < RowCount(); col += dc, row += dr)
    if (SelectCell(col, row)) break;
}

bool TMDrawGrid::CanSelectCell(int col, int row) {
  // The base rule comes first, so the hook is never asked about fixed cells.
  if (!TMCustomDrawGrid::CanSelectCell(col, row)) return false;
  return !OnSelectCell || OnSelectCell(*this, col, row);
}

void TMDrawGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, int state) {
  // The background is drawn first; the hook then paints over it inside the cell's clip.
  DrawCellBackground(painter, col, row, rect, state);
  if (OnDrawCell) OnDrawCell(*this, painter, col, row, rect, state);
}

}  // namespace zentrix
