/*
 * Loads an RSS feed address and shows the channel's title, picture, format and date in a header,
 * then its items newest first in a two-column tree. Each item row has one child detail row holding
 * the author and the wrapped description. RefreshData hands FLoad a job (load, markup to text,
 * ordering, picture) and a completion that calls LoadFinished. LoadFinished stores the result in
 * FData, which every tree row indexes through kRowIndexRole. Key handling, find and link opening
 * meet in eventFilter, and the address list FAddresses is kept in settings and mirrored into the
 * combo box.
 */
#include "tools/Tools_RSS.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "feeds/FeedReader.h"
#include "feeds/Valtri_Internet.h"
#include "gui/LocaleTexts.h"
#include "gui/MessageBoxes.h"
#include "gui/PlainText.h"
#include "gui/QtHelpers.h"
#include "settings/BarSettings.h"
#include "widgets/BarImages.h"

namespace zentrix {
namespace {

// The least width of the date column; FillTree widens it when the user's date format writes longer
// text.
constexpr int kDateColumnWidth = 150;
constexpr int kPictureWidth = 150;
const QColor kTreeColour(0xF8, 0xF8, 0xF8);
// The background of items with an odd index, painted on both the item row and its detail row.
const QColor kOddRowColour(204, 255, 204);
// A channel picture is a logo: a few KiB. Larger answers and pictures are not shown.
constexpr std::uint64_t kMaxPictureBytes = 2u << 20;
// A picture whose header gives a width or height over 2048 pixels is refused before it is decoded.
constexpr int kMaxPictureSide = 2048;
// What a detail row shows of a description; the rest of a huge one would only cost memory.
constexpr int kMaxDescriptionChars = 20000;
// Item rows and detail rows both carry the item's index into FData.Items, because the display
// order differs from the storage order.
constexpr int kRowIndexRole = Qt::UserRole;

// The channel's header: title in white bold on a gradient from black to grey, picture at the left.
class TFeedHeader : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Only the gradient is painted here; the picture and title are child labels that the constructor
  // lays over it.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::gray);
    painter.fillRect(rect(), gradient);
  }
};

// Detail rows wrap their description in the second column and are as high as it needs plus a line.
class TDetailRowDelegate : public QStyledItemDelegate {
 public:
  explicit TDetailRowDelegate(QTreeWidget* tree) : QStyledItemDelegate(tree), FTree(tree) {}

  // Detail rows have a valid parent. They are measured as wrapped text at the column width less 8
  // (at least 20), with a 1 << 24 height bound so the text is never cut, plus one line. For
  // example, a 300 px column wraps at 292 px.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!index.parent().isValid()) return QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    const int width = std::max(FTree->columnWidth(index.column()) - 8, 20);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int height =
        metrics.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap | Qt::AlignTop, text).height();
    return {width, height + metrics.height()};
  }

 protected:
  // Wrapping and top alignment go only to detail rows, matching the measurement in sizeHint.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.parent().isValid()) {
      option->features |= QStyleOptionViewItem::WrapText;
      option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
    }
  }

 private:
  QTreeWidget* FTree;
};

// Return or keypad Enter with no modifier but the keypad flag. Shift+Enter and Ctrl+Enter are not
// counted.
bool IsEnter(const QKeyEvent& event) {
  const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  return enter && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A picture the reader may show: one of the formats it reads, not larger than a logo can be.
QImage ReadPicture(QIODevice& device) {
  QImageReader reader(&device);
  // Caps the memory the decoder may allocate at 64 MiB.
  reader.setAllocationLimit(64);  // MiB
  const QByteArray format = reader.format().toLower();
  static const QList<QByteArray> kFormats = {"png", "jpeg", "jpg", "gif", "bmp", "ico"};
  // Any format outside this list gives a null image, which callers treat as no picture.
  if (!kFormats.contains(format)) return {};
  const QSize size = reader.size();
  // The size comes from the header before decoding; an unreadable or oversized one gives a null
  // image.
  if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) return {};
  return reader.read();
}

QImage ReadPictureBytes(const std::string& bytes) {
  // fromRawData wraps the string's bytes without copying, so bytes must outlive the buffer, as it
  // does within this call.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  return ReadPicture(buffer);
}

// The channel picture: kept in the data folder under the last part of its address, fetched when
// it is not there yet and written only when it is a picture. Empty when there is none to show.
QImage ChannelPicture(const std::string& address, const std::filesystem::path& folder) {
  if (address.empty() || folder.empty()) return {};
  // The file name is taken from the last part of the address; without one there is no picture.
  const std::optional<std::string> name = FileNameFromAddress(address);
  if (!name) return {};
  const std::filesystem::path path = folder / *name;
  std::error_code error;
  // Exists with an error code returns false on error, so a failed check also leads to a download.
  if (!std::filesystem::exists(path, error)) {
    std::string bytes;
    THttpOptions options;
    options.MaxBodyBytes = kMaxPictureBytes;
    // A failed download or bytes that do not read as an allowed picture leave nothing cached and
    // nothing shown.
    if (!HttpGetExact(address, {}, {}, bytes, 0, options) || ReadPictureBytes(bytes).isNull()) return {};
    std::filesystem::create_directories(folder, error);
    // When writing the cache fails, the picture is still shown from the downloaded bytes.
    if (!WriteFileWhole(path.string(), bytes)) return ReadPictureBytes(bytes);
  }
  // A cached file is read through ReadPicture again each time, so its format and size limits still
  // apply. A directory under that name gives no picture.
  if (!std::filesystem::is_regular_file(path, error)) return {};
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ReadPicture(file);
}

}  // namespace

// Passed from the loading job to LoadFinished. Order lists indices into Data.Items, newest first.
// When Ok is false, only Address is meaningful.
struct Twnd_zentrix_RSS::TLoaded {
  bool Ok = false;
  std::string Address;
  TRSSData Data;
  std::vector<std::size_t> Order;
  QImage Picture;
};

Twnd_zentrix_RSS::Twnd_zentrix_RSS(QWidget* owner, const TToolContext& context)
    : TToolWindow(owner, context, TToolKind::tkRSS),
      Icon(new QLabel(this)),
      cbRSS(new QComboBox(this)),
      Button1(new QPushButton(this)),
      RSSPanel(new TFeedHeader(this)),
      RSSImage(new QLabel(RSSPanel)),
      RSSTitle(new QLabel(RSSPanel)),
      Tree(new QTreeWidget(this)),
      lStat(new QLabel(this)),
      eFind(new QLineEdit(this)),
      FContext(context) {
  Icon->setObjectName(QStringLiteral("Icon"));
  cbRSS->setObjectName(QStringLiteral("cbRSS"));
  Button1->setObjectName(QStringLiteral("Button1"));
  RSSPanel->setObjectName(QStringLiteral("RSSPanel"));
  RSSImage->setObjectName(QStringLiteral("RSSImage"));
  Tree->setObjectName(QStringLiteral("Tree"));
  lStat->setObjectName(QStringLiteral("lStat"));
  eFind->setObjectName(QStringLiteral("eFind"));

  Icon->setPixmap(RssIcon().scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  Icon->setFixedSize(32, 32);
  // With NoInsert, a typed address is not added by the combo box itself; only LoadFinished adds it
  // after a successful load.
  cbRSS->setEditable(true);
  cbRSS->setInsertPolicy(QComboBox::NoInsert);
  cbRSS->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Both the combo box and its line edit are filtered, so Enter in either one refreshes through
  // eventFilter.
  cbRSS->installEventFilter(this);
  cbRSS->lineEdit()->installEventFilter(this);
  Button1->setText(QStringLiteral("Refresh"));
  connect(Button1, &QPushButton::clicked, this, [this] { RefreshData(); });

  RSSImage->setFixedWidth(kPictureWidth);
  RSSImage->setAlignment(Qt::AlignCenter);
  // Feed titles are shown as plain text, so markup in them is not interpreted.
  RSSTitle->setTextFormat(Qt::PlainText);
  RSSTitle->setWordWrap(true);
  RSSTitle->setAlignment(Qt::AlignCenter);
  QFont titleFont = RSSTitle->font();
  titleFont.setBold(true);
  RSSTitle->setFont(titleFont);
  QPalette white = RSSTitle->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  RSSTitle->setPalette(white);
  auto* header = new QHBoxLayout(RSSPanel);
  header->setContentsMargins(4, 4, 4, 4);
  header->addWidget(RSSImage);
  header->addWidget(RSSTitle, 1);
  RSSPanel->setMinimumHeight(56);

  Tree->setColumnCount(2);
  Tree->setHeaderHidden(true);
  Tree->setColumnWidth(0, kDateColumnWidth);
  Tree->header()->setStretchLastSection(true);
  Tree->setWordWrap(true);
  Tree->setUniformRowHeights(false);
  Tree->setItemDelegate(new TDetailRowDelegate(Tree));
  QPalette base = Tree->palette();
  base.setColor(QPalette::Base, kTreeColour);
  Tree->setPalette(base);
  Tree->installEventFilter(this);
  // Detail heights depend on column width in sizeHint, so resizing a column lays the rows out
  // again.
  connect(Tree->header(), &QHeaderView::sectionResized, Tree, [this] { Tree->doItemsLayout(); });
  // Only a double-click on a detail row (one with a parent) opens its item's link.
  connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && item->parent()) OpenFocusedLink();
  });

  eFind->setClearButtonEnabled(true);
  eFind->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
  eFind->setMaximumWidth(200);
  SetPlainToolTip(eFind, QStringLiteral("Find in titles and descriptions (Enter, F3 for the next)"));
  eFind->installEventFilter(this);

  auto* top = new QHBoxLayout;
  top->addWidget(Icon);
  top->addWidget(cbRSS, 1);
  top->addWidget(Button1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lStat, 1);
  bottom->addWidget(eFind);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(top);
  layout->addWidget(RSSPanel);
  layout->addWidget(Tree, 1);
  layout->addLayout(bottom);
}

Twnd_zentrix_RSS::~Twnd_zentrix_RSS() = default;

QString Twnd_zentrix_RSS::Text(const char* key, const char* english) const {
  return Q(FContext.TextsOrDefaults().Get(key, english));
}

// Replaces whatever is typed with the bar's own feed setting, or TBarSettings' default when none
// is stored.
void Twnd_zentrix_RSS::Requested() {
  // The bar's own feed, loaded afresh at every request.
  TBarSettings defaults;
  cbRSS->setEditText(Q(Store().ReadString(std::string(kBarSection) + "\\RSS", defaults.RSS)));
  RefreshData();
}

void Twnd_zentrix_RSS::RefreshData() {
  // Only one load runs at a time; a request made while one is busy is dropped.
  if (FLoad.Busy()) return;
  // Clears the old picture and header tooltip and disables Refresh; LoadFinished restores the
  // button and cursor.
  RSSImage->clear();
  SetPlainToolTip(RSSPanel, QString());
  Button1->setEnabled(false);
  setCursor(Qt::BusyCursor);
  TLoaded request;
  request.Address = cbRSS->currentText().trimmed().toStdString();
  FLoad.Run(
      [loaded = std::move(request), folder = FContext.DataFolder]() mutable {
        loaded.Ok = LoadRSSFeed(loaded.Address, loaded.Data);
        // On failure the job returns at once with Ok false, skipping ordering and the picture.
        if (!loaded.Ok) return std::move(loaded);
        // Descriptions with markup are shown as text with their line breaks.
        for (TRSSItem& item : loaded.Data.Items)
          if (item.Description.find('<') != std::string::npos) item.Description = HtmlToText(item.Description);
        loaded.Order = NewestFirst(loaded.Data.Items);
        // A missing or refused picture gives a null image rather than a failure.
        loaded.Picture = ChannelPicture(loaded.Data.ImageURL, folder);
        return std::move(loaded);
      },
      [this](TLoaded loaded) { LoadFinished(std::move(loaded)); });
}

void Twnd_zentrix_RSS::LoadFinished(TLoaded loaded) {
  Button1->setEnabled(true);
  unsetCursor();
  // FData and the tree are cleared together, so no row is left holding an index into data that is
  // gone. A failed address is not added to the list.
  if (!loaded.Ok) {
    FData = TRSSData{};
    Tree->clear();
    RSSTitle->setText(Text("lc_NoValidRSS", "This URL is not valid RSS feed."));
    emit Refreshed(false);
    return;
  }
  FData = std::move(loaded.Data);
  // The combo box is rebuilt only when AddFeedAddress reports that the list changed.
  if (AddFeedAddress(FAddresses, loaded.Address)) ShowAddresses();
  if (!loaded.Picture.isNull())
    RSSImage->setPixmap(QPixmap::fromImage(loaded.Picture.scaled(kPictureWidth, RSSPanel->height() - 8,
                                                                 Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  RSSTitle->setText(Bounded(Q(FData.Title), kMaxCaptionLength));
  // The header names the format, and the date the channel gives.
  const std::string date = FeedDateText(FData._PubDate, FData.PubDate, [](TDateTime t) { return LocaleDateTimeText(t); });
  // The tooltip shows the format alone when the channel gives no date.
  SetPlainToolTip(RSSPanel, Q(FData.Format) + (date.empty() ? QString() : QStringLiteral(" - ") + Q(date)));
  FillTree(loaded.Order);
  // The count is of top-level rows, which is one per item.
  lStat->setText(Text("lc_ItemCount", "Item Count") + QStringLiteral(": ") + QString::number(Tree->topLevelItemCount()));
  Tree->setFocus();
  emit Refreshed(true);
}

void Twnd_zentrix_RSS::FillTree(const std::vector<std::size_t>& order) {
  // Updates stay off during the rebuild and come back on after the rows are added in one call.
  Tree->setUpdatesEnabled(false);
  Tree->clear();
  QFont bold = Tree->font();
  bold.setBold(true);
  bold.setPointSize(8);
  // The date column is as wide as the longest date-time the user's formats write, at least 150.
  const QString widest = Q(LocaleDateTimeText(EncodeDateTime({2000, 12, 28, 22, 58, 58, 0})));
  Tree->setColumnWidth(0, std::max(kDateColumnWidth, QFontMetrics(bold).horizontalAdvance(widest) +
                                                         Tree->indentation() + 12));
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(order.size()));
  for (const std::size_t i : order) {
    const TRSSItem& item = FData.Items[i];
    auto* row = new QTreeWidgetItem;
    row->setText(0, Q(FeedDateText(item._PubDate, item.PubDate, [](TDateTime t) { return LocaleDateTimeText(t); })));
    row->setText(1, Bounded(Q(item.Title), kMaxCaptionLength * 5));
    row->setData(0, kRowIndexRole, static_cast<qulonglong>(i));
    row->setFont(0, bold);
    row->setFont(1, bold);
    auto* detail = new QTreeWidgetItem(row);
    // The leading newline starts the author one line below the detail's top.
    detail->setText(0, QStringLiteral("\n") + Bounded(Q(item.Author), kMaxCaptionLength));
    detail->setText(1, Bounded(Q(item.Description), kMaxDescriptionChars));
    detail->setData(0, kRowIndexRole, static_cast<qulonglong>(i));
    // Stripes follow the item's index in FData.Items, not its display position.
    if (i % 2 == 1) {
      for (QTreeWidgetItem* r : {row, detail}) {
        r->setBackground(0, kOddRowColour);
        r->setBackground(1, kOddRowColour);
      }
    }
    rows.append(row);
  }
  Tree->addTopLevelItems(rows);
  Tree->setUpdatesEnabled(true);
}

// Clearing the combo box would drop the typed text, so the text is saved before and put back
// after.
void Twnd_zentrix_RSS::ShowAddresses() {
  const QString text = cbRSS->currentText();
  cbRSS->clear();
  for (const std::string& address : FAddresses) cbRSS->addItem(Q(address));
  cbRSS->setEditText(text);
}

// Maps a detail row to its item row; an item row or null comes back unchanged.
QTreeWidgetItem* Twnd_zentrix_RSS::ItemRowOf(QTreeWidgetItem* row) const {
  return row && row->parent() ? row->parent() : row;
}

bool Twnd_zentrix_RSS::FindItem(const QString& text, bool next) {
  int start = 0;
  if (next) {
    // With next, the search starts at the row after the focused item and wraps to 0 past the end.
    // It scans forward only to the last row.
    if (QTreeWidgetItem* focused = ItemRowOf(Tree->currentItem())) start = Tree->indexOfTopLevelItem(focused) + 1;
    if (start >= Tree->topLevelItemCount()) start = 0;
  }
  // Focus moves to the tree even when the search text is empty.
  Tree->setFocus();
  if (text.isEmpty()) return false;
  for (int r = start; r < Tree->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = Tree->topLevelItem(r);
    const TRSSItem& item = FData.Items[row->data(0, kRowIndexRole).toULongLong()];
    // Case-insensitive match on the full title or description in FData, not on the shortened
    // display text.
    if (Q(item.Title).contains(text, Qt::CaseInsensitive) || Q(item.Description).contains(text, Qt::CaseInsensitive)) {
      Tree->setCurrentItem(row);
      row->setSelected(true);
      row->setExpanded(true);
      Tree->scrollToItem(row, QAbstractItemView::PositionAtCenter);
      return true;
    }
  }
  return false;
}

void Twnd_zentrix_RSS::FindNext() {
  if (!FindItem(eFind->text(), true)) InfoBox(Text("lc_TextNotFound", "Text not found"));
}

void Twnd_zentrix_RSS::OpenFocusedLink() {
  QTreeWidgetItem* row = Tree->currentItem();
  // Only a detail row opens a link; an item row or no current row does nothing.
  if (!row || !row->parent()) return;
  const std::string& link = FData.Items[row->data(0, kRowIndexRole).toULongLong()].Link;
  // Any other link is refused with a status message instead of being opened.
  if (IsWebLink(link)) {
    FContext.OpenLink(link);
  } else {
    lStat->setText(Text("lc_LinkNotOpened", "Only web links (http, https) are opened."));
  }
}

// Returns true when the key was handled, so eventFilter stops it.
bool Twnd_zentrix_RSS::TreeKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  if (IsEnter(event)) {
    OpenFocusedLink();
    return true;
  }
  // Ctrl+PageUp collapses all items and Ctrl+PageDown expands them all.
  if (mods == Qt::ControlModifier && event.key() == Qt::Key_PageUp) {
    Tree->collapseAll();
    return true;
  }
  if (mods == Qt::ControlModifier && event.key() == Qt::Key_PageDown) {
    Tree->expandAll();
    return true;
  }
  if (mods == Qt::NoModifier && event.key() == Qt::Key_F3) {
    FindNext();
    return true;
  }
  return false;
}

bool Twnd_zentrix_RSS::FormKeyDown(QKeyEvent& event) {
  // Ctrl+F from anywhere in the window focuses the find box and selects its text for retyping.
  if ((event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && event.key() == Qt::Key_F) {
    eFind->setFocus();
    eFind->selectAll();
    return true;
  }
  return false;
}

bool Twnd_zentrix_RSS::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto& key = static_cast<QKeyEvent&>(*event);
    if (watched == Tree && TreeKey(key)) return true;
    if ((watched == cbRSS || watched == cbRSS->lineEdit()) && IsEnter(key)) {
      RefreshData();
      return true;
    }
    if (watched == eFind && IsEnter(key)) {
      if (!FindItem(eFind->text(), false)) InfoBox(Text("lc_TextNotFound", "Text not found"));
      return true;
    }
  }
  // Any event not handled above goes to the base class filter.
  return TToolWindow::eventFilter(watched, event);
}

void Twnd_zentrix_RSS::RestoreProperties(TSettingsStore& store, std::string_view section) {
  const std::string prefix = std::string(section) + "\\cbRSS.Items.";
  // The stored count is clamped to 0 through 1000. Keys look like section\cbRSS.Items.Item0, and
  // empty entries are skipped.
  const int count = std::clamp(store.ReadInteger(prefix + "Count", 0), 0, 1000);
  FAddresses.clear();
  for (int i = 0; i < count; ++i) {
    const std::string address = store.ReadString(prefix + "Item" + std::to_string(i), "");
    if (!address.empty()) AddFeedAddress(FAddresses, address);
  }
  ShowAddresses();
}

void Twnd_zentrix_RSS::SaveProperties(TSettingsStore& store, std::string_view section) {
  const std::string prefix = std::string(section) + "\\cbRSS.Items.";
  // Writes Count and then Item0 up to Item(Count-1). Restore reads only that many, so any older
  // entries past the count are ignored.
  store.WriteInteger(prefix + "Count", static_cast<int>(FAddresses.size()));
  for (std::size_t i = 0; i < FAddresses.size(); ++i)
    store.WriteString(prefix + "Item" + std::to_string(i), FAddresses[i]);
}

}  // namespace zentrix
