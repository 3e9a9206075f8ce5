/*
 * Presents a sheet document as a flat Qt table of sheet::kRows by sheet::kColumns, turning cell
 * inputs, values and styles into Qt roles. Edits go to FDocument, whose calls return the changed
 * cells or range. Repaint turns these into one dataChanged over their bounding rectangle, then
 * emits Edited. ClearAll and DocumentReplaced reset the whole model instead. FPoint, the decimal
 * point, is passed to every text conversion, and FShowContent switches the display between entries
 * and values.
 */
#include "tools/SheetModel.h"

#include <QColor>
#include <QLocale>
#include <algorithm>

namespace zentrix {

using sheet::TCellRange;
using sheet::TCellRef;
using sheet::TValueKind;

TSheetModel::TSheetModel(QObject* parent) : QAbstractTableModel(parent) {}

// Falls back to '.' when the locale's point is more than one character or is not ASCII, since the
// document takes a single char.
char TSheetModel::DecimalPoint() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point.at(0).unicode() < 0x80 ? static_cast<char>(point.at(0).unicode()) : '.';
}

// A valid parent has no children, so the table is flat.
int TSheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : sheet::kRows; }

int TSheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : sheet::kColumns; }

QString TSheetModel::EntryText(TCellRef cell) const {
  return QString::fromStdString(FDocument.Cells.EntryText(cell, FPoint));
}

QString TSheetModel::ShownText(TCellRef cell) const {
  return QString::fromStdString(FDocument.Cells.ShownText(cell, FPoint));
}

QVariant TSheetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TCellRef cell = CellOf(index);
  const auto style = FDocument.Styles.find(cell);
  const sheet::TCellStyle* own = style == FDocument.Styles.end() ? nullptr : &style->second;
  switch (role) {
    case Qt::DisplayRole:
      // Display shows entries while FShowContent is set, otherwise values. Edit always gives the
      // entry, so an editor opens on what was typed.
      return FShowContent ? EntryText(cell) : ShownText(cell);
    case Qt::EditRole:
      return EntryText(cell);
    // A centred style wins over everything else. When showing contents, all cells are
    // left-aligned. Otherwise numbers align right, booleans and errors are centred, and the rest
    // align left.
    case Qt::TextAlignmentRole: {
      if (own != nullptr && own->Centered) return int(Qt::AlignCenter);
      if (FShowContent) return int(Qt::AlignLeft | Qt::AlignVCenter);
      switch (FDocument.Cells.Value(cell).Kind) {
        case TValueKind::vkNumber:
          return int(Qt::AlignRight | Qt::AlignVCenter);
        case TValueKind::vkBool:
        case TValueKind::vkError:
          return int(Qt::AlignHCenter | Qt::AlignVCenter);
        default:
          return int(Qt::AlignLeft | Qt::AlignVCenter);
      }
    }
    case Qt::BackgroundRole:
      // QColor built from a QRgb ignores alpha, so a stored background is always opaque.
      if (own != nullptr && own->Background) return QColor(QRgb(*own->Background));
      return {};
    case Qt::FontRole:
      // The style's font is applied over a default QFont.
      if (own != nullptr && own->Font) return CellFont(*own->Font, QFont());
      return {};
    case Qt::ForegroundRole:
      if (own != nullptr && own->Font) return QColor(QRgb(own->Font->Color));
      return {};
    default:
      return {};
  }
}

bool TSheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only EditRole is accepted, and any value is stored as its string form.
  if (!index.isValid() || role != Qt::EditRole) return false;
  SetInput(CellOf(index), value.toString());
  return true;
}

Qt::ItemFlags TSheetModel::flags(const QModelIndex& index) const {
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant TSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role != Qt::DisplayRole) return {};
  // Columns are letters counted from 'A' (section 0 → "A"); rows are numbered from 1.
  if (orientation == Qt::Horizontal) return QString(QChar(u'A' + section));
  return section + 1;
}

void TSheetModel::SetInput(TCellRef cell, const QString& input) {
  Repaint(FDocument.Cells.SetInput(cell, input.toStdString(), FPoint));
}

void TSheetModel::SetInputs(const std::vector<std::pair<TCellRef, std::string>>& inputs) {
  Repaint(FDocument.Cells.SetInputs(inputs, FPoint));
}

void TSheetModel::ClearContents(const TCellRange& range) { Repaint(FDocument.Cells.ClearRange(range)); }

// Styles in the range are erased while iterating. ClearContents then clears the inputs and
// repaints a second time.
void TSheetModel::ClearCells(const TCellRange& range) {
  for (auto it = FDocument.Styles.begin(); it != FDocument.Styles.end();)
    it = range.Contains(it->first) ? FDocument.Styles.erase(it) : std::next(it);
  Repaint(range);
  ClearContents(range);
}

void TSheetModel::ClearAll() {
  FDocument.Cells.ClearAll();
  FDocument.Styles.clear();
  FDocument.Merges.clear();
  DocumentReplaced();
}

template <typename TChange>
void TSheetModel::ChangeStyles(const TCellRange& range, TChange change) {
  // operator[] inserts a default style for an unstyled cell. Erasing any style that ends up equal
  // to the default keeps only real styles in the map.
  for (int col = range.First.Col; col <= range.Last.Col; ++col)
    for (int row = range.First.Row; row <= range.Last.Row; ++row) {
      sheet::TCellStyle& style = FDocument.Styles[{col, row}];
      change(style);
      if (style == sheet::TCellStyle{}) FDocument.Styles.erase({col, row});
    }
  Repaint(range);
}

void TSheetModel::SetBackground(const TCellRange& range, QRgb colour) {
  // Alpha is dropped, matching what data gives back.
  ChangeStyles(range, [&](sheet::TCellStyle& style) { style.Background = colour & 0xFFFFFFu; });
}

void TSheetModel::SetCellFont(const TCellRange& range, const QFont& font, QRgb colour) {
  const sheet::TCellFont own = CellFontOf(font, colour);
  ChangeStyles(range, [&](sheet::TCellStyle& style) { style.Font = own; });
}

void TSheetModel::SetCentered(const TCellRange& range, bool centered) {
  ChangeStyles(range, [&](sheet::TCellStyle& style) { style.Centered = centered; });
}

void TSheetModel::DocumentReplaced() {
  beginResetModel();
  endResetModel();
  emit Edited();
}

void TSheetModel::SetShowContent(bool show) {
  if (show == FShowContent) return;
  FShowContent = show;
  // Every cell's display text changes, so the whole sheet is signalled for DisplayRole only.
  emit dataChanged(index(0, 0), index(sheet::kRows - 1, sheet::kColumns - 1), {Qt::DisplayRole});
}

// One signal for the rectangle around the changed cells: the view repaints only what it shows of
// it, so a recalculation of the whole sheet costs no more than one screenful.
void TSheetModel::Repaint(const std::vector<TCellRef>& cells) {
  // An empty list signals nothing, not even Edited. Example: cells {1,1} and {3,0} give First
  // {1,0}, Last {3,1}.
  if (cells.empty()) return;
  TCellRange around{cells.front(), cells.front()};
  for (const TCellRef& cell : cells) {
    around.First = {std::min(around.First.Col, cell.Col), std::min(around.First.Row, cell.Row)};
    around.Last = {std::max(around.Last.Col, cell.Col), std::max(around.Last.Row, cell.Row)};
  }
  Repaint(around);
}

void TSheetModel::Repaint(const TCellRange& range) {
  emit dataChanged(index(range.First.Row, range.First.Col), index(range.Last.Row, range.Last.Col));
  emit Edited();
}

QFont CellFont(const sheet::TCellFont& font, const QFont& base) {
  QFont result = base;
  // An empty family or a zero size keeps the base font's.
  if (!font.Family.empty()) result.setFamily(QString::fromStdString(font.Family));
  if (font.PointSize > 0) result.setPointSizeF(font.PointSize);
  result.setBold(font.Bold);
  result.setItalic(font.Italic);
  result.setUnderline(font.Underline);
  result.setStrikeOut(font.StrikeOut);
  return result;
}

sheet::TCellFont CellFontOf(const QFont& font, QRgb colour) {
  sheet::TCellFont own;
  own.Family = font.family().toStdString();
  // pointSizeF is -1 for a font sized in pixels; storing 0 then makes CellFont keep the base size.
  own.PointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 0;
  own.Bold = font.bold();
  own.Italic = font.italic();
  own.Underline = font.underline();
  own.StrikeOut = font.strikeOut();
  // Only the RGB bits are stored, as for backgrounds.
  own.Color = colour & 0xFFFFFFu;
  return own;
}

}  // namespace zentrix
