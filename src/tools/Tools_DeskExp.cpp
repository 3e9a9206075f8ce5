/*
 * Drives the desktop explorer window. A 50 ms timer calls Update, which asks the desktop inspector
 * for the pointer position and captures a block of FDcx by FDcy screen pixels centred on it. That
 * block is stretched to the picture widget with an inverted cross-hair, and the colour, window,
 * process and geometry values go into the property tree's rows, found by row key in FRows. The
 * capture size is recomputed whenever the picture's size or the zoom changes. A window's
 * properties are read again only when the window under the pointer changes, and a process's
 * package is looked up once in the background and cached. The timer runs only while the update is
 * active and the window is visible.
 */
#include "tools/Tools_DeskExp.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <exception>
#include <string>

#include "gui/InputQuery.h"
#include "gui/LocalizationController.h"
#include "gui/X11Connection.h"

namespace zentrix {
namespace {

// Fifty milliseconds between updates, which is 20 updates a second.
constexpr int kIntervalMs = 50;
// The height the picture panel gets in the splitter when the window is first laid out.
constexpr int kPanelHeight = 137;
// The smallest row height; rows grow beyond it when the font is taller.
constexpr int kRowHeight = 16;
constexpr int kInitialZoom = 3;  // position; the factor is one more
// The data role on column 0 that holds a row's key; dkNone there marks a group heading.
constexpr int kKeyRole = Qt::UserRole + 1;

// Background of headings and of the indent strip.
const QColor kCream(251, 239, 208);
// Lines around headings, the left edge of the caption column, and the closing line under the last
// row.
const QColor kGrey(128, 128, 128);
// Separators between two value rows and the line between the columns.
const QColor kSilver(192, 192, 192);
// Colour of value text in rows that are neither headings nor selected.
const QColor kNavy(0, 0, 128);
const QColor kSelected(204, 228, 247);

// Passes the length, so the conversion does not stop at an embedded NUL.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Reads the key from column 0 whatever the index's column, so both cells of a heading row count as
// heading.
bool IsHeading(const QModelIndex& index) { return index.siblingAtColumn(0).data(kKeyRole).toInt() == dkNone; }

// Paints the rows as the list's look has them; the text is always plain.
class TDeskExpDelegate : public QStyledItemDelegate {
 public:
  // Keeps the tree so paint can ask which row lies below the cell.
  TDeskExpDelegate(TDeskExpTree* tree) : QStyledItemDelegate(tree), FTree(tree) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Sets the row height to the larger of 16 px and the font height plus 2, so taller fonts get
    // taller rows instead of clipped text.
    size.setHeight(std::max(kRowHeight, option.fontMetrics.height() + 2));
    return size;
  }

  // Does not call the base paint: the fill, text and lines of each cell are all drawn here.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool heading = IsHeading(index);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->save();
    painter->fillRect(r, heading ? kCream : (selected ? kSelected : QColor(Qt::white)));
    QFont font = option.font;
    font.setBold(heading);
    painter->setFont(font);
    painter->setPen(!heading && index.column() == 1 && !selected ? kNavy : QColor(Qt::black));
    // Elides to the width less 6 px, which matches the 3 px of padding left and right in the
    // drawText call below.
    const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, r.width() - 6);
    painter->drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);

    // Asks from column 0, because the separator lines depend on which row comes next, not which
    // cell.
    const QModelIndex below = FTree->indexBelow(index.siblingAtColumn(0));
    if (heading) {
      painter->setPen(kGrey);
      painter->drawLine(r.topLeft(), r.topRight());
      // Headings are always expanded: the line under them too.
      painter->drawLine(r.bottomLeft(), r.bottomRight());
    } else {
      // Draws a silver line only between two value rows; a heading below draws its own grey top
      // line.
      if (below.isValid() && !IsHeading(below)) {
        painter->setPen(kSilver);
        painter->drawLine(r.bottomLeft(), r.bottomRight());
      }
      // The left edge is grey for the caption column and silver for the line between caption and
      // value.
      painter->setPen(index.column() == 0 ? kGrey : kSilver);
      painter->drawLine(r.topLeft(), r.bottomLeft());
    }
    // The last visible row gets a grey bottom line that closes the list.
    if (!below.isValid()) {
      painter->setPen(kGrey);
      painter->drawLine(r.bottomLeft(), r.bottomRight());
    }
    painter->restore();
  }

 private:
  TDeskExpTree* FTree;
};

}  // namespace

void TDeskExpPicture::SetPicture(QImage picture) {
  FPicture = std::move(picture);
  // Schedules a repaint; the image is not drawn here.
  update();
}

void TDeskExpPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The widget stays black until the first capture is set.
  if (FPicture.isNull())
    painter.fillRect(rect(), Qt::black);
  else
    painter.drawImage(0, 0, FPicture);
}

TDeskExpTree::TDeskExpTree(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(2);
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setIndentation(10);
  // The constructor computes the window height as the first row's height times the row count,
  // which holds only because all rows are the same height.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new TDeskExpDelegate(this));
  // Both columns stretch and share the width, since there is no header for resizing them.
  header()->setSectionResizeMode(QHeaderView::Stretch);
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::white);
  setPalette(p);
}

// Replaces the branch indicators completely: no expand arrows are drawn.
void TDeskExpTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex&) const {
  // The indent strip is cream on every row.
  painter->fillRect(rect, kCream);
}

Twnd_zentrix_DeskExp::Twnd_zentrix_DeskExp(QWidget* owner, const TToolContext& context)
    : TToolWindow(owner, context, TToolKind::tkDeskExp),
      Tree(new TDeskExpTree(this)),
      Splitter1(new QSplitter(Qt::Vertical, this)),
      Panel1(new QFrame(this)),
      PaintBox(new TDeskExpPicture(Panel1)),
      Zoom(new QSlider(Qt::Vertical, Panel1)),
      acActive(new QAction(this)),
      FTexts(context.TextsOrDefaults()),
      FInspector(context.Desktop ? context.Desktop() : MakeX11DesktopInspector(X11Connection())),
      FPackageTask(this, *context.Runner) {
  Tree->setObjectName(QStringLiteral("Tree"));
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Panel1->setObjectName(QStringLiteral("Panel1"));
  PaintBox->setObjectName(QStringLiteral("PaintBox"));
  Zoom->setObjectName(QStringLiteral("Zoom"));
  acActive->setObjectName(QStringLiteral("acActive"));

  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setMinimumHeight(40);
  PaintBox->setMinimumSize(10, 10);
  // Sends the picture's resize events to eventFilter, which recomputes the capture size and shows
  // the new picture size.
  PaintBox->installEventFilter(this);
  // Positions 0 to 9 give zoom factors 1x to 10x.
  Zoom->setRange(0, 9);
  Zoom->setPageStep(1);
  Zoom->setValue(kInitialZoom);
  Zoom->setInvertedAppearance(true);  // the larger factor at the bottom, as the position grows
  Zoom->setTickPosition(QSlider::TicksRight);
  auto* panelLayout = new QHBoxLayout(Panel1);
  panelLayout->setContentsMargins(1, 1, 1, 1);
  panelLayout->setSpacing(0);
  panelLayout->addWidget(PaintBox, 1);
  panelLayout->addWidget(Zoom);

  Splitter1->addWidget(Tree);
  Splitter1->addWidget(Panel1);
  Splitter1->setChildrenCollapsible(false);
  // With a stretch factor of 0 on the panel, extra height goes to the list while the panel keeps
  // its size.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->addWidget(Splitter1);

  acActive->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
  // A window-wide shortcut, so Ctrl+Alt+S toggles the update whichever child has focus.
  acActive->setShortcutContext(Qt::WindowShortcut);
  addAction(acActive);
  connect(acActive, &QAction::triggered, this, [this] { acActiveExecute(); });

  // The timer is not started here; showEvent starts it through FollowTimer.
  Timer.setInterval(kIntervalMs);
  connect(&Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
  connect(Zoom, &QSlider::valueChanged, this, [this] { ZoomChange(); });
  connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { TreeDblClick(item); });

  // The tree must exist before LangCtrlLanguageChanged, which walks its items in step with
  // DeskExpRows.
  BuildInfoTree();
  if (context.LangCtrl != nullptr)
    connect(context.LangCtrl, &TLocalizationController::LanguageChanged, this, [this] { LangCtrlLanguageChanged(); });
  LangCtrlLanguageChanged();
  // The whole list shows at the first show; fonts with taller rows (Chinese) make the window
  // taller than designed rather than hide rows.
  const int listHeight = Tree->sizeHintForRow(0) * static_cast<int>(DeskExpRows().size()) + 2 * Tree->frameWidth();
  // For example, with 16 px rows, 25 rows and a 1 px frame, the list needs 402 px; adding 137 for
  // the panel, a 5 px handle and 10 for the layout's margins gives 554.
  const int needed = listHeight + kPanelHeight + Splitter1->handleWidth() + 10;
  if (height() < needed) resize(width(), needed);
  Splitter1->setSizes({listHeight, kPanelHeight});
  // Uses the picture's size at this point; later resize events recompute it.
  SetupCapture(ZoomFactor());
  Panel1Resize();
  SetInfoValue(dkZoom, QStringLiteral("%1x").arg(ZoomFactor()));
}

Twnd_zentrix_DeskExp::~Twnd_zentrix_DeskExp() = default;

// The factor is the slider position plus one, so the initial position 3 gives 4x.
int Twnd_zentrix_DeskExp::ZoomFactor() const { return Zoom->value() + 1; }

QString Twnd_zentrix_DeskExp::InfoValue(int key) const {
  const auto it = FRows.find(key);
  // An unknown key, a heading for example, yields an empty string.
  return it == FRows.end() ? QString() : it->second->text(1);
}

// parents holds the last item built at each depth: a row at depth d hangs under the last row of
// depth d-1, so depths run 0 to 2 and a deeper row must follow its parent row. Headings (dkNone)
// are not put in FRows, and for a duplicate key the first row keeps it.
void Twnd_zentrix_DeskExp::BuildInfoTree() {
  QTreeWidgetItem* parents[3] = {nullptr, nullptr, nullptr};
  for (const TDeskExpRow& row : DeskExpRows()) {
    auto* item = row.Depth == 0 ? new QTreeWidgetItem(Tree) : new QTreeWidgetItem(parents[row.Depth - 1]);
    item->setData(0, kKeyRole, row.Key);
    item->setText(0, Q(std::string(row.Caption)));
    parents[row.Depth] = item;
    if (row.Key != dkNone && !FRows.contains(row.Key)) FRows[row.Key] = item;
  }
  Tree->expandAll();
  // Headings cannot be folded away: the list is meant to show everything at once.
  Tree->setItemsExpandable(false);
}

void Twnd_zentrix_DeskExp::LangCtrlLanguageChanged() {
  const auto& rows = DeskExpRows();
  int i = 0;
  // The iterator visits items in the order BuildInfoTree created them, so the i-th item is the
  // i-th row of DeskExpRows.
  for (QTreeWidgetItemIterator it(Tree); *it; ++it, ++i) {
    const TDeskExpRow& row = rows[static_cast<std::size_t>(i)];
    // A row without a text key keeps the caption it was built with.
    if (row.TextKey.empty()) {
      // The notation of the colour row is named after what it writes.
      if (row.Key == dkColour) (*it)->setText(0, Q(FTexts.Get("lc_ColorConst", "Constant")));
      continue;
    }
    (*it)->setText(0, Q(FTexts.Get(row.TextKey, row.Caption)));
  }
}

void Twnd_zentrix_DeskExp::SetInfoValue(int key, const QString& text) {
  const auto it = FRows.find(key);
  if (it == FRows.end()) return;
  // A value longer than kDeskExpValueLength is shortened through CutValue, which works on the
  // UTF-8 string.
  const QString cut =
      text.size() > static_cast<qsizetype>(kDeskExpValueLength) ? Q(CutValue(text.toStdString())) : text;
  // Written only when it differs, so the 20 updates a second do not repaint unchanged rows.
  if (it->second->text(1) != cut) it->second->setText(1, cut);
}

void Twnd_zentrix_DeskExp::SetupCapture(int zoom) {
  // Integer division: a 200 by 120 picture at 4x captures 50 by 30 screen pixels. A picture
  // narrower than the factor gives 0, and Update then captures nothing.
  FDcx = PaintBox->width() / zoom;
  FDcy = PaintBox->height() / zoom;
}

void Twnd_zentrix_DeskExp::ZoomChange() {
  SetupCapture(ZoomFactor());
  // Keeps the zoom row in step when the slider moves while the update is off.
  SetInfoValue(dkZoom, QStringLiteral("%1x").arg(ZoomFactor()));
}

void Twnd_zentrix_DeskExp::Panel1Resize() {
  SetupCapture(ZoomFactor());
  SetInfoValue(dkPictureWidth, QString::number(PaintBox->width()));
  SetInfoValue(dkPictureHeight, QString::number(PaintBox->height()));
}

bool Twnd_zentrix_DeskExp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PaintBox && event->type() == QEvent::Resize) Panel1Resize();
  // Observes the event and passes it on; it is never consumed here.
  return TToolWindow::eventFilter(watched, event);
}

void Twnd_zentrix_DeskExp::resizeEvent(QResizeEvent* event) {
  TToolWindow::resizeEvent(event);
  SetupCapture(ZoomFactor());
}

void Twnd_zentrix_DeskExp::acActiveExecute() {
  FActive = !FActive;
  // Toggling starts the timer only if the window is also visible and has an inspector.
  FollowTimer();
}

// Nobody sees a hidden window: it captures only while shown.
void Twnd_zentrix_DeskExp::FollowTimer() {
  // Without an inspector the timer never runs, whatever FActive says.
  if (FActive && isVisible() && FInspector)
    Timer.start();
  else
    Timer.stop();
}

void Twnd_zentrix_DeskExp::showEvent(QShowEvent* event) {
  TToolWindow::showEvent(event);
  FollowTimer();
}

void Twnd_zentrix_DeskExp::hideEvent(QHideEvent* event) {
  TToolWindow::hideEvent(event);
  FollowTimer();
}

void Twnd_zentrix_DeskExp::TimerTimer() {
  // Guarded as well, because TimerTimer is public and may be called without the timer.
  if (!FActive || !FInspector) return;
  try {
    Update();
  } catch (const std::exception&) {
    // The picture and the list keep their last state until the user switches the update on.
    FActive = false;
    FollowTimer();
  }
}

void Twnd_zentrix_DeskExp::Update() {
  const TPoint p = FInspector->PointerPosition();
  const int w = PaintBox->width();
  const int h = PaintBox->height();
  if (FDcx > 0 && FDcy > 0) {
    // Centres the block on the pointer: with p.X = 500 and FDcx = 50 the capture starts at 475, so
    // the pointer's pixel is column 25, which is FDcx / 2.
    TScreenPixels area = FInspector->Capture(p.X - FDcx / 2, p.Y - FDcy / 2, FDcx, FDcy);
    // The same pixels at the same size give the same picture: nothing is drawn again.
    const bool same =
        area.Width == FLastArea.Width && area.Pixels == FLastArea.Pixels && PaintBox->Picture().size() == QSize(w, h);
    // A capture of a different size than requested is neither drawn nor read for its colour, but
    // it still becomes FLastArea.
    if (area.Width == FDcx && area.Height == FDcy && !same) {
      // Wraps the captured pixels without copying, as rows of FDcx * 4 bytes; the scaled image
      // made from it is a separate image.
      const QImage buffer(reinterpret_cast<const uchar*>(area.Pixels.data()), FDcx, FDcy, FDcx * 4,
                          QImage::Format_RGB32);
      // Without smoothing, so each screen pixel stays a square of the zoom's size.
      QImage picture =
          buffer.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
      const auto invert = [&picture](int x, int y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // XOR with 0xFFFFFF gives each pixel its complementary colour and leaves the top byte as
        // it is.
        line[x] ^= 0x00FFFFFFu;
      };
      // The cross-hair covers the middle half: with h = 120 the vertical line runs from y = 30 to
      // 89 at x = w / 2.
      for (int y = h / 4; y < h - h / 4; ++y) invert(w / 2, y);
      for (int x = w / 4; x < w - w / 4; ++x) invert(x, h / 2);
      PaintBox->SetPicture(std::move(picture));
    }
    if (area.Width == FDcx && area.Height == FDcy) {
      // The pixel under the pointer: for a 50 by 30 block it is index 15 * 50 + 25 = 775.
      const std::uint32_t c = area.Pixels[static_cast<std::size_t>(FDcy / 2) * FDcx + FDcx / 2];
      // The pixel holds red, green and blue in its low three bytes.
      const auto r = static_cast<std::uint8_t>(c >> 16), g = static_cast<std::uint8_t>(c >> 8),
                 b = static_cast<std::uint8_t>(c);
      SetInfoValue(dkColour, Q(ColourConstantText(r, g, b)));
      SetInfoValue(dkHtml, Q(HtmlColourText(r, g, b)));
      SetInfoValue(dkRgb, Q(RgbColourText(r, g, b)));
    }
    // Kept so the next update can tell whether the picture would be the same.
    FLastArea = std::move(area);
  }

  // 0 means no window under the pointer.
  const std::uint32_t window = FInspector->WindowAt(p);
  if (FHaveWindow && window == hwin) {
    // For the same window only its rectangles are read again; if that fails, FHaveWindow is
    // cleared so the next update reads the window in full.
    if (window != 0 && !FInspector->ReadRects(window, wi.Rect, wi.ClientRect)) FHaveWindow = false;
  } else {
    // With no window the info is reset to empty values, which clears the window rows.
    wi = window != 0 ? FInspector->ReadWindow(window) : TDesktopWindowInfo{};
    ++FWindowReads;
    hwin = window;
    FHaveWindow = true;
    SetInfoValue(dkClass, Q(wi.ClassName));
    SetInfoValue(dkText, Q(wi.Text));
    SetInfoValue(dkHandle, window != 0 ? Q(HandleText(window)) : QString());
    SetInfoValue(dkPid, window != 0 ? QString::number(wi.Process) : QString());
    // The process rows change only when the process does.
    if (wi.Process != pid) ShowProcess(wi.Process);
  }
  const TRect& client = wi.ClientRect;
  // Shows the screen coordinate paired with the coordinate inside the client area: p.X = 500 with
  // client.Left = 420 gives 500 and 80.
  SetInfoValue(dkX, Q(PairText(p.X, p.X - client.Left)));
  SetInfoValue(dkY, Q(PairText(p.Y, p.Y - client.Top)));
  SetInfoValue(dkZoom, QStringLiteral("%1x").arg(ZoomFactor()));
  SetInfoValue(dkWidth, Q(PairText(wi.Rect.Width(), client.Width())));
  SetInfoValue(dkHeight, Q(PairText(wi.Rect.Height(), client.Height())));
}

void Twnd_zentrix_DeskExp::ShowProcess(std::uint32_t process) {
  // Set before the lookup, so a result that arrives for an older process is cached but not shown.
  pid = process;
  const std::string file = ProcessExecutable(process);
  SetInfoValue(dkFile, Q(file));
  // A cached package is shown at once, without a new lookup.
  if (const auto known = FPackages.find(process); known != FPackages.end()) {
    ShowPackage(known->second);
    return;
  }
  // Clears the package rows while the lookup runs.
  ShowPackage({});
  // Process 0 or an unknown executable gets no lookup and no cache entry.
  if (process == 0 || file.empty()) return;
  // The package database is slow to ask: once per process, off the interface thread.
  ++FProcessLookups;
  // The file name is captured by value for the background work; the result is cached for the
  // process and shown only if the pointer is still over that process.
  FPackageTask.Run([file] { return PackageInfoOfFile(file); },
                   [this, process](TPackageInfo info) {
                     FPackages[process] = info;
                     if (pid == process) ShowPackage(info);
                   });
}

void Twnd_zentrix_DeskExp::ShowPackage(const TPackageInfo& info) {
  SetInfoValue(dkDescription, Q(info.Description));
  SetInfoValue(dkCompany, Q(info.Company));
  SetInfoValue(dkVersion, Q(info.Version));
}

void Twnd_zentrix_DeskExp::TreeDblClick(QTreeWidgetItem* item) {
  // Headings have no value, so a double click on one does nothing.
  if (item == nullptr || item->data(0, kKeyRole).toInt() == dkNone) return;
  // Shown to be selected and copied; what is typed there is thrown away.
  InputQuery(this, item->text(0), QString(), item->text(1), static_cast<int>(kDeskExpValueLength));
}

void Twnd_zentrix_DeskExp::RestoreProperties(TSettingsStore& store, std::string_view section) {
  const std::string base(section);
  // A stored zoom outside 0 to 9 is clamped; setting the value triggers ZoomChange when it
  // differs.
  Zoom->setValue(std::clamp(store.ReadInteger(base + "\\Zoom", kInitialZoom), 0, 9));
  // -1 when nothing was stored; the layout as built is then kept.
  const int treeHeight = store.ReadInteger(base + "\\TreeHeight", -1);
  if (treeHeight > 0) {
    // The splitter shares its height as laid out for the restored size, not as built.
    layout()->activate();
    const int total = Splitter1->height() - Splitter1->handleWidth();
    // The panel never gets less than its minimum height: a 600 px splitter with a 5 px handle and
    // a stored 500 gives the panel 95.
    Splitter1->setSizes({treeHeight, std::max(total - treeHeight, Panel1->minimumHeight())});
  }
  SetupCapture(ZoomFactor());
}

void Twnd_zentrix_DeskExp::SaveProperties(TSettingsStore& store, std::string_view section) {
  const std::string base(section);
  store.WriteInteger(base + "\\Zoom", Zoom->value());
  // The list's height is the first splitter section.
  store.WriteInteger(base + "\\TreeHeight", Splitter1->sizes().value(0));
}

}  // namespace zentrix
