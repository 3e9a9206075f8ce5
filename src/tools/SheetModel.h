#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QRgb>
#include <vector>

#include "sheet/SheetDocument.h"

namespace zentrix {

// The sheet's cells for a table view: shown values (or, with ShowContent, what was typed), the
// entry text for editing, and each cell's colour, font and alignment. Every change goes through
// the engine, which says which cells to repaint.
class TSheetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TSheetModel(QObject* parent = nullptr);

  sheet::TSheetDocument& Document() { return FDocument; }
  const sheet::TSheetDocument& Document() const { return FDocument; }
  static sheet::TCellRef CellOf(const QModelIndex& index) { return {index.column(), index.row()}; }
  // The locale's decimal point where it is one character of ASCII, else '.'.
  static char DecimalPoint();
  // The decimal point this model shows and reads numbers with.
  char Point() const { return FPoint; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The entry line's text for a cell: a formula as typed, numbers with the locale's point.
  QString EntryText(sheet::TCellRef cell) const;
  // The shown text of a cell, as the view shows it.
  QString ShownText(sheet::TCellRef cell) const;
  void SetInput(sheet::TCellRef cell, const QString& input);
  void SetInputs(const std::vector<std::pair<sheet::TCellRef, std::string>>& inputs);
  void ClearContents(const sheet::TCellRange& range);
  // Contents, colours, fonts and alignment of the range back to the sheet's defaults.
  void ClearCells(const sheet::TCellRange& range);
  void ClearAll();
  void SetBackground(const sheet::TCellRange& range, QRgb colour);
  void SetCellFont(const sheet::TCellRange& range, const QFont& font, QRgb colour);
  void SetCentered(const sheet::TCellRange& range, bool centered);
  // After the document was replaced as a whole (a file opened, the kept sheet restored).
  void DocumentReplaced();

  bool ShowContent() const { return FShowContent; }
  void SetShowContent(bool show);

 signals:
  // Any change of contents or looks.
  void Edited();

 private:
  void Repaint(const std::vector<sheet::TCellRef>& cells);
  void Repaint(const sheet::TCellRange& range);
  template <typename TChange>
  void ChangeStyles(const sheet::TCellRange& range, TChange change);

  sheet::TSheetDocument FDocument;
  const char FPoint = DecimalPoint();
  bool FShowContent = false;
};

// The font a cell's style describes, on top of the sheet's font.
QFont CellFont(const sheet::TCellFont& font, const QFont& base);
sheet::TCellFont CellFontOf(const QFont& font, QRgb colour);

}  // namespace zentrix
