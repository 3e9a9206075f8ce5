/*
 * A popup that never takes focus, with a bold title over a two-column list of text to insert and
 * its description, so typing stays in the editor while it is shown. SetEntries loads the whole
 * list; ShowOnly hides all but a set of entries; Current, Chosen, InsertText and Description use
 * positions in the full list, not among the shown rows. MoveCurrent steps over shown rows only,
 * and Popup sizes the window to the shown rows and keeps it on the screen.
 */
#include "widgets/CompletionList.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/PlainText.h"

namespace zentrix {
namespace {

// The window is at most this many rows tall; more shown entries scroll.
constexpr int kShownRows = 12;

}  // namespace

TCompletionList::TCompletionList(QWidget* owner)
    : QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint), FTitle(new QLabel(this)), FList(new QTreeWidget(this)) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::Box);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  QFont bold = FTitle->font();
  bold.setBold(true);
  FTitle->setFont(bold);
  FTitle->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(FTitle);
  FList->setColumnCount(2);
  FList->setHeaderHidden(true);
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setFocusPolicy(Qt::NoFocus);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  // Without stretching, each column keeps the content width Popup measures for it.
  FList->header()->setStretchLastSection(false);
  layout->addWidget(FList);
  connect(FList, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { emit Chosen(FList->indexOfTopLevelItem(item)); });
}

void TCompletionList::SetTitle(const QString& title) { SetPlainText(FTitle, title); }

void TCompletionList::SetEntries(const std::vector<std::pair<QString, QString>>& entries) {
  FList->clear();
  QFont bold = FList->font();
  bold.setBold(true);
  for (const auto& [insert, description] : entries) {
    auto* item = new QTreeWidgetItem(FList, {insert, description});
    item->setFont(0, bold);
  }
  // The first entry starts as current, so an unfiltered list has a choice ready.
  if (FList->topLevelItemCount() > 0) FList->setCurrentItem(FList->topLevelItem(0));
}

void TCompletionList::ShowOnly(const std::vector<std::size_t>& indexes) {
  // Indexes past the end give no item and are skipped; duplicates do no harm. The current row is
  // the first index as given, not the topmost; with none shown, Current returns -1.
  for (int i = 0; i < FList->topLevelItemCount(); ++i) FList->topLevelItem(i)->setHidden(true);
  QTreeWidgetItem* first = nullptr;
  for (std::size_t index : indexes) {
    QTreeWidgetItem* item = FList->topLevelItem(static_cast<int>(index));
    if (item == nullptr) continue;
    item->setHidden(false);
    if (first == nullptr) first = item;
  }
  FList->setCurrentItem(first);
  if (first != nullptr) FList->scrollToItem(first);
}

int TCompletionList::Current() const {
  QTreeWidgetItem* item = FList->currentItem();
  // A current row hidden by ShowOnly counts as no choice.
  return item != nullptr && !item->isHidden() ? FList->indexOfTopLevelItem(item) : -1;
}

void TCompletionList::MoveCurrent(int delta) {
  std::vector<QTreeWidgetItem*> shown;
  for (int i = 0; i < FList->topLevelItemCount(); ++i)
    if (!FList->topLevelItem(i)->isHidden()) shown.push_back(FList->topLevelItem(i));
  if (shown.empty()) return;
  // When the current row is not among the shown ones, the step starts from the first shown row.
  int at = 0;
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i] == FList->currentItem()) at = static_cast<int>(i);
  // Clamped, not wrapped: with 5 rows shown and the current at 3, a step of +10 stops at 4.
  at = std::clamp(at + delta, 0, static_cast<int>(shown.size()) - 1);
  FList->setCurrentItem(shown[static_cast<std::size_t>(at)]);
  FList->scrollToItem(shown[static_cast<std::size_t>(at)]);
}

int TCompletionList::ShownCount() const {
  int count = 0;
  for (int i = 0; i < FList->topLevelItemCount(); ++i) count += FList->topLevelItem(i)->isHidden() ? 0 : 1;
  return count;
}

QString TCompletionList::InsertText(int index) const {
  QTreeWidgetItem* item = FList->topLevelItem(index);
  return item != nullptr ? item->text(0) : QString();
}

QString TCompletionList::Description(int index) const {
  QTreeWidgetItem* item = FList->topLevelItem(index);
  return item != nullptr ? item->text(1) : QString();
}

void TCompletionList::Popup(QPoint globalPos) {
  // Rows are uniform, so row 0 gives every row's height; an empty list falls back to the font's
  // height.
  const int rowHeight = FList->sizeHintForRow(0) > 0 ? FList->sizeHintForRow(0) : fontMetrics().height();
  FList->resizeColumnToContents(0);
  FList->resizeColumnToContents(1);
  // Room for the vertical scroll bar is counted whether or not it appears.
  const int listWidth = FList->columnWidth(0) + FList->columnWidth(1) + 2 * FList->frameWidth() +
                        FList->verticalScrollBar()->sizeHint().width();
  // The frame's own line and the layout's margins around the title and the list.
  const QMargins margins = layout()->contentsMargins();
  const int chromeWidth = margins.left() + margins.right() + 2 * frameWidth();
  const int chromeHeight = margins.top() + margins.bottom() + 2 * frameWidth();
  // Between 1 and 12 rows: no shown entries still leave one row's height, 30 keep the window at
  // 12.
  QSize size(std::max(listWidth, FTitle->sizeHint().width()) + chromeWidth,
             FTitle->sizeHint().height() + std::clamp(ShownCount(), 1, kShownRows) * rowHeight +
                 2 * FList->frameWidth() + chromeHeight);
  QScreen* screen = QGuiApplication::screenAt(globalPos);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect area = screen->availableGeometry();
  // Shrinking to the screen first keeps each clamp's upper bound at or above its lower one.
  size = size.boundedTo(area.size());
  QPoint at = globalPos;
  // Moved left or up only as far as needed: right edge 1919, width 300 and x 1800 give x 1620.
  at.setX(std::clamp(at.x(), area.left(), area.right() + 1 - size.width()));
  at.setY(std::clamp(at.y(), area.top(), area.bottom() + 1 - size.height()));
  resize(size);
  move(at);
  show();
  raise();
}

}  // namespace zentrix
