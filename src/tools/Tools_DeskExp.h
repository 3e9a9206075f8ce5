#pragma once

#include <QImage>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>

#include "core/InterfaceTexts.h"
#include "engines/DeskExp.h"
#include "gui/BackgroundRunner.h"
#include "platform/DesktopInspector.h"
#include "tools/ToolWindow.h"

class QAction;
class QFrame;
class QSlider;
class QSplitter;

namespace zentrix {

// The enlarged picture: the last capture stretched to the widget's size, drawn as it is.
class TDeskExpPicture : public QWidget {
 public:
  using QWidget::QWidget;
  void SetPicture(QImage picture);
  const QImage& Picture() const { return FPicture; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage FPicture;
};

// The property list: cream group headings between grey lines, navy values.
class TDeskExpTree : public QTreeWidget {
 public:
  explicit TDeskExpTree(QWidget* parent);

 protected:
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
};

// Follows the pointer across the desktop 20 times a second while it is shown: the screen around
// the pointer enlarged with a cross-hair on the pixel under it, the colour of that pixel, and the
// window under the pointer with its process. The live update can be switched off and on; an
// error in an update switches it off.
class Twnd_zentrix_DeskExp : public TToolWindow {
  Q_OBJECT

 public:
  Twnd_zentrix_DeskExp(QWidget* owner, const TToolContext& context);
  ~Twnd_zentrix_DeskExp() override;

  TDeskExpTree* Tree;
  QSplitter* Splitter1;
  QFrame* Panel1;
  TDeskExpPicture* PaintBox;
  QSlider* Zoom;
  QTimer Timer;
  QAction* acActive;

  // The live update is on (it runs only while the window is visible).
  bool Active() const { return FActive; }
  int ZoomFactor() const;
  int dcx() const { return FDcx; }
  int dcy() const { return FDcy; }
  // The value of the row with key, "" for none.
  QString InfoValue(int key) const;
  // One live update now, as the timer runs it.
  void TimerTimer();
  // How often the window's properties, and a process's package, were read so far.
  int WindowReads() const { return FWindowReads; }
  int ProcessLookups() const { return FProcessLookups; }

 protected:
  void RestoreProperties(TSettingsStore& store, std::string_view section) override;
  void SaveProperties(TSettingsStore& store, std::string_view section) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildInfoTree();
  void SetInfoValue(int key, const QString& text);
  void SetupCapture(int zoom);
  void ZoomChange();
  void Panel1Resize();
  void acActiveExecute();
  void TreeDblClick(QTreeWidgetItem* item);
  void LangCtrlLanguageChanged();
  void FollowTimer();
  void Update();
  void ShowProcess(std::uint32_t pid);
  void ShowPackage(const TPackageInfo& info);

  const TInterfaceTexts& FTexts;
  std::unique_ptr<TDesktopInspector> FInspector;
  TBackgroundTask FPackageTask;
  bool FActive = true;
  int FDcx = 0;
  int FDcy = 0;
  TDesktopWindowInfo wi;
  std::uint32_t hwin = 0;
  std::uint32_t pid = 0;
  bool FHaveWindow = false;
  TScreenPixels FLastArea;
  std::map<std::uint32_t, TPackageInfo> FPackages;
  std::map<int, QTreeWidgetItem*> FRows;
  int FWindowReads = 0;
  int FProcessLookups = 0;
};

}  // namespace zentrix
