/*
 * A tool window that draws the character codes in a grid, one half of them per mode, with a grey
 * code label and the glyph, or the control code's name, in each cell. The radio buttons set the
 * mode, which CellCode combines with a cell's column and row. The font picker's choice changes the
 * family of the grid and the zoom label. Selecting a cell shows its text large in the zoom label,
 * and double-clicking appends that text to the edit line. The grid's resize events reach the
 * window's event filter, which resizes the cells to fill the grid.
 */
#include "tools/Tools_ASCIITable.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "core/AsciiCodes.h"
#include "widgets/TMCustomDrawGrid.h"

namespace zentrix {
namespace {

// Not on Linux: fontconfig picks the nearest face it has for it.
const QString kDefaultFamily = QStringLiteral("MS Sans Serif");
constexpr int kPanelHeight = 26;
// Design width of the mode panel; TAtLeastPanel widens it only when its buttons need more room.
constexpr int kModePanelWidth = 114;
constexpr int kZoomHeight = 99;
// 8 columns by 16 rows gives 128 cells, the codes of one mode.
constexpr int kColumns = 8;
constexpr int kRows = 16;

// A panel at least its design width, wider when its captions need it.
class TAtLeastPanel : public QWidget {
 public:
  TAtLeastPanel(QWidget* parent, int width) : QWidget(parent), FWidth(width) {}
  // Both hints keep their height but never go below the design width: a hinted width of 90 becomes
  // 114, one of 130 stays 130.
  QSize sizeHint() const override { return AtLeast(QWidget::sizeHint()); }
  QSize minimumSizeHint() const override { return AtLeast(QWidget::minimumSizeHint()); }

 private:
  QSize AtLeast(QSize size) const { return {std::max(size.width(), FWidth), size.height()}; }
  int FWidth;
};

// The small font of each cell's code label, built anew at each cell drawn.
QFont LabelFont() {
  QFont font(kDefaultFamily);
  font.setPointSize(8);
  return font;
}

}  // namespace

TFontPicker::TFontPicker(QWidget* parent, const QString& initial)
    : QComboBox(parent), FFamilies(QFontDatabase::families()), FRecent{initial}, FCurrent(initial) {
  // The family list is read once here and not refreshed while the picker lives.
  setMaxVisibleItems(20);
  // The longest family name would otherwise set the picker's width and squeeze its neighbours.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(12);
  Rebuild();
  // A chosen item with empty text, such as the separator, is ignored.
  connect(this, &QComboBox::activated, this, [this](int index) {
    const QString family = itemText(index);
    if (!family.isEmpty()) ChooseFamily(family);
  });
}

// Moves the family to the front of the recent list without a duplicate and drops what falls past
// five: recent A,B,C,D,E and choosing C gives C,A,B,D,E, while choosing F gives F,A,B,C,D.
void TFontPicker::ChooseFamily(const QString& family) {
  FCurrent = family;
  FRecent.removeAll(family);
  FRecent.prepend(family);
  while (FRecent.size() > kRecentCount) FRecent.removeLast();
  Rebuild();
  emit FontChosen(family);
}

void TFontPicker::Rebuild() {
  // Signals stay blocked so clearing and refilling do not report index changes to listeners.
  const QSignalBlocker blocker(this);
  clear();
  const auto add = [this](const QString& family) {
    addItem(family);
    // FontRole makes the item draw in its own face.
    setItemData(count() - 1, QFont(family), Qt::FontRole);
  };
  for (const QString& family : FRecent) add(family);
  // Recent families appear twice: at the top and again in the full list below this separator.
  insertSeparator(count());
  for (const QString& family : FFamilies) add(family);
  // Index 0 holds the current family, since the constructor and ChooseFamily both put it first in
  // the recent list.
  setCurrentIndex(0);
}

Twnd_zentrix_ASCIITable::Twnd_zentrix_ASCIITable(QWidget* owner, const TToolContext& context)
    : TToolWindow(owner, context, TToolKind::tkASCIITable),
      Panel1(new QWidget(this)),
      fcb(new TFontPicker(Panel1, kDefaultFamily)),
      Panel2(new TAtLeastPanel(Panel1, kModePanelWidth)),
      RadioButton1(new QRadioButton(QStringLiteral("低"), Panel2)),
      RadioButton2(new QRadioButton(QStringLiteral("高"), Panel2)),
      Table(new TMDrawGrid(this)),
      Edit(new QLineEdit(this)),
      ZoomPanel(new QLabel(this)) {
  Panel1->setObjectName(QStringLiteral("Panel1"));
  fcb->setObjectName(QStringLiteral("fcb"));
  Panel2->setObjectName(QStringLiteral("Panel2"));
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  Table->setObjectName(QStringLiteral("Table"));
  Edit->setObjectName(QStringLiteral("Edit"));
  ZoomPanel->setObjectName(QStringLiteral("ZoomPanel"));

  Panel1->setFixedHeight(kPanelHeight);
  Panel2->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  auto* modeLayout = new QHBoxLayout(Panel2);
  modeLayout->setContentsMargins(4, 0, 0, 0);
  modeLayout->addWidget(RadioButton1);
  modeLayout->addWidget(RadioButton2);
  RadioButton1->setChecked(true);
  // The tag carries the mode each button selects; RadioButtonClick copies it into FMode.
  RadioButton1->setProperty("tag", 0);
  RadioButton2->setProperty("tag", 1);
  auto* panelLayout = new QHBoxLayout(Panel1);
  panelLayout->setContentsMargins(0, 1, 0, 1);
  panelLayout->setSpacing(0);
  // Stretch 1 gives the picker whatever width the mode panel leaves.
  panelLayout->addWidget(fcb, 1);
  panelLayout->addWidget(Panel2);
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButtonClick(RadioButton1); });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButtonClick(RadioButton2); });
  connect(fcb, &TFontPicker::FontChosen, this, [this](const QString& family) { fcbChange(family); });

  Table->SetColCount(kColumns);
  Table->SetRowCount(kRows);
  Table->SetColor(QColor(0xC0, 0xC0, 0xC0));
  Table->SetGradientEndColor(palette().color(QPalette::Button));
  QFont tableFont(kDefaultFamily);
  tableFont.setPixelSize(16);
  Table->setFont(tableFont);
  Table->OnDrawCell = [this](TMDrawGrid&, QPainter& painter, int col, int row, const QRect& rect, int) {
    TableDrawCell(painter, col, row, rect);
  };
  connect(Table, &TMCustomDrawGrid::CellSelected, this, [this](int col, int row) { TableSelectCell(col, row); });
  connect(Table, &TMCustomDrawGrid::CellDoubleClicked, this, [this] { TableDblClick(); });
  Table->installEventFilter(this);

  ZoomPanel->setFixedHeight(kZoomHeight);
  ZoomPanel->setFrameShape(QFrame::Panel);
  ZoomPanel->setFrameShadow(QFrame::Sunken);
  ZoomPanel->setAlignment(Qt::AlignCenter);
  ZoomPanel->setTextFormat(Qt::PlainText);
  ZoomPanel->setAutoFillBackground(true);
  QPalette zoomPalette = ZoomPanel->palette();
  zoomPalette.setColor(QPalette::Window, QColor(0xF8, 0xF8, 0xF8));
  zoomPalette.setColor(QPalette::WindowText, Qt::black);
  ZoomPanel->setPalette(zoomPalette);
  QFont zoomFont(kDefaultFamily);
  zoomFont.setBold(true);
  zoomFont.setPixelSize(67);
  ZoomPanel->setFont(zoomFont);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addWidget(Table, 1);
  layout->addWidget(Edit);
  layout->addWidget(ZoomPanel);

  // Mode 0 matches the first button being checked.
  FMode = 0;
  Table->SelectCell(0, 0);
}

Twnd_zentrix_ASCIITable::~Twnd_zentrix_ASCIITable() = default;

int Twnd_zentrix_ASCIITable::CellCode(int col, int row) const { return AsciiCellCode(col, row, FMode); }

bool Twnd_zentrix_ASCIITable::eventFilter(QObject* watched, QEvent* event) {
  // Every event still goes on to the base filter, so key presses keep reaching the window's
  // preview.
  if (watched == Table && event->type() == QEvent::Resize) FormResize();
  return TToolWindow::eventFilter(watched, event);
}

void Twnd_zentrix_ASCIITable::FormResize() {
  // The cells fill the grid; what the division leaves stays empty at the right and bottom.
  const int line = Table->GridLineWidth();
  // With a 330-pixel-wide grid and 1-pixel lines: (330 − 8) / 8 = 40 pixels per column, and 2
  // pixels stay empty at the right.
  Table->SetDefaultColWidth((Table->width() - kColumns * line) / kColumns);
  Table->SetDefaultRowHeight((Table->height() - kRows * line) / kRows);
}

void Twnd_zentrix_ASCIITable::RadioButtonClick(QRadioButton* button) {
  // Checking here as well keeps the buttons in step when the call comes from code rather than a
  // click.
  button->setChecked(true);
  FMode = button->property("tag").toInt();
  Table->update();
  // The selected position now holds a code of the other half, so the zoom label is refilled; a
  // column below 0 means nothing is selected.
  if (Table->Col() >= 0) TableSelectCell(Table->Col(), Table->Row());
}

void Twnd_zentrix_ASCIITable::fcbChange(const QString& family) {
  // Only the family changes; the grid's pixel size and the zoom label's bold weight stay as they
  // are.
  QFont tableFont = Table->font();
  tableFont.setFamily(family);
  Table->setFont(tableFont);
  QFont zoomFont = ZoomPanel->font();
  zoomFont.setFamily(family);
  ZoomPanel->setFont(zoomFont);
  Table->update();
}

void Twnd_zentrix_ASCIITable::TableDrawCell(QPainter& painter, int col, int row, const QRect& cell) {
  const int code = CellCode(col, row);
  // The label sits 2 pixels in from the cell's left and top.
  QRect rect = cell.adjusted(2, 2, 0, 0);
  const QFont labelFont = LabelFont();
  painter.setFont(labelFont);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(AsciiCodeLabel(code)));
  // Past the label and one digit's gap. Six digits' width, as on Windows' Tahoma, pushes the names of
  // the control codes out of the cell in the wider faces Linux has (DejaVu Sans).
  rect.setLeft(rect.left() + QFontMetrics(labelFont).horizontalAdvance(QStringLiteral("0x000")));
  painter.setPen(Qt::black);
  // Codes 0 to 31 are control codes with no glyph to draw, so their short name is shown instead.
  if (code > 31) {
    QFont charFont(fcb->CurrentFamily());
    charFont.setPointSize(12);
    painter.setFont(charFont);
    // Each code is drawn as the Unicode character of the same number, in the picker's family at 12
    // points.
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QString(QChar(static_cast<char16_t>(code))));
  } else {
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(ControlCodeShortName(code)));
  }
}

void Twnd_zentrix_ASCIITable::TableSelectCell(int col, int row) {
  const int code = CellCode(col, row);
  QFont zoomFont = ZoomPanel->font();
  // The point size depends on the code and replaces the pixel size set in the constructor.
  zoomFont.setPointSize(AsciiZoomPointSize(code));
  ZoomPanel->setFont(zoomFont);
  ZoomPanel->setText(QString::fromStdString(AsciiCodeText(code)));
}

void Twnd_zentrix_ASCIITable::TableDblClick() {
  // Nothing is appended without a selected cell; each double click appends again, so repeated
  // clicks build up a string.
  if (Table->Col() < 0 || Table->Row() < 0) return;
  Edit->setText(Edit->text() + QString::fromStdString(AsciiCodeText(CellCode(Table->Col(), Table->Row()))));
}

}  // namespace zentrix
