#pragma once

#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "feeds/Valtri_RSS.h"
#include "gui/BackgroundRunner.h"
#include "tools/ToolWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zentrix {

// The RSS reader: one feed in full. The channel's title and picture on top; below, an item row
// (date, title) for every item, newest first, each with a detail row (author, description) that
// expands. The feed and its picture load through the background runner.
class Twnd_zentrix_RSS : public TToolWindow {
  Q_OBJECT

 public:
  Twnd_zentrix_RSS(QWidget* owner, const TToolContext& context);
  ~Twnd_zentrix_RSS() override;

  // Loads the feed named in cbRSS and fills the window when it has loaded.
  void RefreshData();
  bool Loading() const { return FLoad.Busy(); }
  // Finds text in the items' titles and descriptions from the first item row, or with next from
  // the item after the focused one; focuses, expands and shows the match.
  bool FindItem(const QString& text, bool next);
  // Opens the link of the focused row when it is a detail row; only web addresses are opened.
  void OpenFocusedLink();

  const TRSSData& Data() const { return FData; }
  const std::vector<std::string>& Addresses() const { return FAddresses; }

  QLabel* Icon;
  QComboBox* cbRSS;
  QPushButton* Button1;
  QWidget* RSSPanel;
  QLabel* RSSImage;
  QLabel* RSSTitle;
  QTreeWidget* Tree;
  QLabel* lStat;
  QLineEdit* eFind;

 signals:
  void Refreshed(bool ok);  // after every load

 protected:
  void Requested() override;
  bool FormKeyDown(QKeyEvent& event) override;
  void RestoreProperties(TSettingsStore& store, std::string_view section) override;
  void SaveProperties(TSettingsStore& store, std::string_view section) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TLoaded;
  void LoadFinished(TLoaded loaded);
  void FillTree(const std::vector<std::size_t>& order);
  void ShowAddresses();
  bool TreeKey(const QKeyEvent& event);
  void FindNext();
  QTreeWidgetItem* ItemRowOf(QTreeWidgetItem* row) const;
  QString Text(const char* key, const char* english) const;

  const TToolContext FContext;
  TRSSData FData;
  std::vector<std::string> FAddresses;
  TBackgroundTask FLoad{this, *FContext.Runner};
};

}  // namespace zentrix
