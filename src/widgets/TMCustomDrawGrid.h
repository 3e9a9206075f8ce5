#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

namespace zentrix {

// How a cell is drawn: flags of TMCustomDrawGrid::DrawCell.
enum TGridDrawState { gdsNone = 0, gdsSelected = 1, gdsFocused = 2, gdsFixed = 4 };

// A grid whose cells the owner draws: columns and rows of default or individual sizes, fixed
// rows and columns at the top left, one current cell moved by click and arrow keys, a
// highlight colour for the current cell and fixed cells drawn as gradients. No scrolling: the
// owner sizes the cells to the control.
class TMCustomDrawGrid : public QWidget {
  Q_OBJECT

 public:
  explicit TMCustomDrawGrid(QWidget* parent = nullptr);

  int ColCount() const { return static_cast<int>(FColWidths.size()); }
  int RowCount() const { return static_cast<int>(FRowHeights.size()); }
  void SetColCount(int count);
  void SetRowCount(int count);
  int FixedCols() const { return FFixedCols; }
  int FixedRows() const { return FFixedRows; }
  void SetFixedCols(int count);
  void SetFixedRows(int count);
  // Sets every column (row) to the size; individual sizes set later override it.
  int DefaultColWidth() const { return FDefaultColWidth; }
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultColWidth(int width);
  void SetDefaultRowHeight(int height);
  int ColWidth(int col) const { return FColWidths.at(static_cast<std::size_t>(col)); }
  int RowHeight(int row) const { return FRowHeights.at(static_cast<std::size_t>(row)); }
  void SetColWidth(int col, int width);
  void SetRowHeight(int row, int height);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int width);

  // The current cell; -1 before one was chosen.
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  // Moves the current cell when CanSelectCell allows it; true when it moved or was already there.
  bool SelectCell(int col, int row);

  QRect CellRect(int col, int row) const;
  // The cell under a point of the control; false outside every cell.
  bool MouseToCell(QPoint point, int& col, int& row) const;

  QColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(const QColor& color);
  QColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(const QColor& color);
  QColor Color() const { return FColor; }
  void SetColor(const QColor& color);

  // Asked for the background of every non-fixed cell before it is drawn.
  std::function<void(TMCustomDrawGrid& sender, int col, int row, QColor& color)> OnGetCellColor;

 signals:
  void CellSelected(int col, int row);
  void CellDoubleClicked(int col, int row);

 protected:
  // Whether the cell may become the current one; fixed cells never can.
  virtual bool CanSelectCell(int col, int row);
  // Draws one cell; the default fills its background.
  virtual void DrawCell(QPainter& painter, int col, int row, const QRect& rect, int state);
  // Fixed cells: a gradient from the button face to the gradient end colour; the current cell:
  // the highlight gradient; others: the cell colour.
  void DrawCellBackground(QPainter& painter, int col, int row, const QRect& rect, int state);

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::vector<int> FColWidths;
  std::vector<int> FRowHeights;
  int FFixedCols = 0;
  int FFixedRows = 0;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  int FGridLineWidth = 1;
  int FCol = -1;
  int FRow = -1;
  QColor FHighlightColor{0xFF, 0xFF, 0x00};
  QColor FGradientEndColor;
  QColor FColor;
};

// The grid with its drawing and selection handed to the owner.
class TMDrawGrid : public TMCustomDrawGrid {
  Q_OBJECT

 public:
  using TMCustomDrawGrid::TMCustomDrawGrid;

  // Called after the grid has drawn the cell's background.
  std::function<void(TMDrawGrid& sender, QPainter& painter, int col, int row, const QRect& rect, int state)> OnDrawCell;
  // Whether a cell may be selected; unset: every non-fixed cell.
  std::function<bool(TMDrawGrid& sender, int col, int row)> OnSelectCell;

 protected:
  bool CanSelectCell(int col, int row) override;
  void DrawCell(QPainter& painter, int col, int row, const QRect& rect, int state) override;
};

}  // namespace zentrix
