#pragma once

#include <QTableView>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <string>

#include "sheet/Sheet.h"
#include "tools/ToolWindow.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace zentrix {

class TFindReplaceDialog;
class TSheetModel;

// The grid: Enter after an edit in place moves down, as in office suites.
class TSheetView : public QTableView {
  Q_OBJECT

 public:
  using QTableView::QTableView;

  // Ends an edit in place, keeping what was typed or not; the current cell stays.
  void FinishEditing(bool commit);
  bool Editing() const { return state() == EditingState; }

 protected:
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

// A scratch sheet of 26 columns and 1000 rows whose formulas recalculate as cells change, with an
// entry line and its function menu, colours, fonts, merged cells, the clipboard, find, and CSV and
// office files. The sheet is kept in the data folder between runs, written whole or not at all.
class Twnd_zentrix_SS : public TToolWindow {
  Q_OBJECT

 public:
  Twnd_zentrix_SS(QWidget* owner, const TToolContext& context);
  ~Twnd_zentrix_SS() override;

  QWidget* pEntry;
  QToolButton* bFx;
  QLineEdit* eCell;
  QToolButton* bClear;
  TSheetView* Sheet;
  QLabel* lStat;
  QMenu* fxMenu;
  QMenu* SheetMenu;
  QMenu* mmClear;
  QMenu* mmOptions;
  TFindReplaceDialog* rd;
  QAction* acClearAll;
  QAction* acClearSel;
  QAction* acCellColor;
  QAction* acCellFont;
  QAction* acMerge;
  QAction* acCopy;
  QAction* acCut;
  QAction* acPaste;
  QAction* acFind;
  QAction* acFindNext;
  QAction* acShowContent;
  QAction* acShowGrid;
  QAction* acShowHead;
  QAction* acOpen;
  QAction* acSave;
  QAction* acClose;

  TSheetModel& Model() const { return *FModel; }
  sheet::TCellRef CurrentCell() const;
  void SetCurrentCell(sheet::TCellRef cell);
  // The rectangle around the selection (the current cell when nothing is selected).
  sheet::TCellRange SelectedRange() const;
  void SelectRange(const sheet::TCellRange& range);

  // The entry line's Enter: the text into the current cell, then one row down.
  void EnterCell();
  void fxClick(const QString& name);
  void SheetMenuPopup();
  // What the colour and font dialogs do with their answer.
  void SetSelectionColor(const QColor& colour);
  void SetSelectionFont(const QFont& font, const QColor& colour);
  // Finds text from the first cell, or after the current one when continuing; false after the
  // "Text not found" box.
  bool FindCell(const QString& text, bool continuing);
  void rdFind();
  bool OpenFile(const QString& fileName);
  bool SaveFile(const QString& fileName, bool csv);
  // Writes the sheet to the data folder now, if it changed since it was last kept.
  void KeepSheet();
  void BeforeExit() override;

  static std::filesystem::path StoreFile(const std::filesystem::path& dataFolder);

 protected:
  void FormShow() override;
  void EscapePressed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void SheetSelectCell();
  void ShowStatus();
  void acMergeExecute();
  void acClearSelExecute();
  void acCellColorExecute();
  void acCellFontExecute();
  void acCopyExecute();
  void acCutExecute();
  void acPasteExecute();
  void acFindExecute();
  void acFindNextExecute();
  void acOpenExecute();
  void acSaveExecute();
  void RestoreKept();
  // The error's text when the sheet could not be written.
  std::optional<std::string> WriteKept();
  void ApplySpans();
  QString Text(const char* key, const char* english) const;

  TToolContext FContext;
  TSheetModel* FModel;
  // 1: the next search continues after the current cell; 0: it starts at the first cell.
  int FFindTag = 0;
  bool FRestored = false;
  bool FChanged = false;
  QString FKeepError;
  QTimer FKeepTimer;
};

}  // namespace zentrix
