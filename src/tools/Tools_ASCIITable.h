#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <cstdint>

#include "tools/ToolWindow.h"

namespace zentrix {

class TMDrawGrid;

// A font picker that shows every family in its own face, the five families chosen last at the top.
class TFontPicker : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int kRecentCount = 5;

  TFontPicker(QWidget* parent, const QString& initial);

  QString CurrentFamily() const { return FCurrent; }
  // Chooses a family as the user would, raising FontChosen.
  void ChooseFamily(const QString& family);
  const QStringList& Recent() const { return FRecent; }

 signals:
  void FontChosen(const QString& family);

 private:
  void Rebuild();

  QStringList FFamilies;
  QStringList FRecent;
  QString FCurrent;
};

// The 256 character codes in two halves of 128, in a font the user picks; a selected code shows
// large below, a double-clicked one is appended to an edit line.
class Twnd_zentrix_ASCIITable : public TToolWindow {
  Q_OBJECT

 public:
  Twnd_zentrix_ASCIITable(QWidget* owner, const TToolContext& context);
  ~Twnd_zentrix_ASCIITable() override;

  // The code of a cell of the half shown.
  int CellCode(int col, int row) const;
  std::int32_t Mode() const { return FMode; }

  void RadioButtonClick(QRadioButton* button);
  void TableDblClick();

  QWidget* Panel1;
  TFontPicker* fcb;
  QWidget* Panel2;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  TMDrawGrid* Table;
  QLineEdit* Edit;
  QLabel* ZoomPanel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormResize();
  void fcbChange(const QString& family);
  void TableDrawCell(QPainter& painter, int col, int row, const QRect& rect);
  void TableSelectCell(int col, int row);

  std::int32_t FMode = 0;
};

}  // namespace zentrix
