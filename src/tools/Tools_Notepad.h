#pragma once

#include <Qsci/qsciscintilla.h>

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <filesystem>

#include "engines/TextEncodings.h"
#include "tools/FindReplaceDialog.h"
#include "tools/ToolWindow.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace zentrix {

class TLocalizationController;

// The editor control: drops of files become a request to open them, other drops edit the text.
class TNotepadEditor : public QsciScintilla {
  Q_OBJECT

 public:
  using QsciScintilla::QsciScintilla;

 signals:
  void FilesDropped(const QStringList& files);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// A plain-text editor for one file at a time in UTF-8, UTF-16 LE or BE, or ANSI. Saving goes
// through a temporary file and keeps the previous file as the backup; a failed save changes no
// file and leaves the text modified. A modified text is asked about at the bar's exit and is kept
// in a recovery file in the data folder until it is saved or let go, so that an end the window
// cannot answer (a log-out, a signal) does not lose it: the next opening offers it back.
class Twnd_zentrix_Notepad : public TToolWindow {
  Q_OBJECT

 public:
  Twnd_zentrix_Notepad(QWidget* owner, const TToolContext& context);
  ~Twnd_zentrix_Notepad() override;

  TNotepadEditor* Editor;
  QStatusBar* sb;
  QLabel* sbEncoding;  // panel 0
  QLabel* sbStatus;    // panel 1
  TFindReplaceDialog* rd;
  QMenu* PopupMenu;
  QMenu* mmOptions;
  QMenu* mmEncoding;
  QAction* acNew;
  QAction* acOpen;
  QAction* acSave;
  QAction* acSaveAs;
  QAction* acPrint;
  QAction* acUndo;
  QAction* acRedo;
  QAction* acCut;
  QAction* acCopy;
  QAction* acPaste;
  QAction* acSelectAll;
  QAction* acFind;
  QAction* acFindNext;
  QAction* acWordWrap;
  QAction* acAutoIndent;
  QAction* acVertSelect;
  QAction* acGutter;
  QAction* acClose;
  QAction* acExit;

  const QString& FileName() const { return FFilename; }
  TTextEncoding Encoding() const { return FEnc; }
  bool Bom() const { return FBOM; }
  bool Modified() const;

  // Reads a file into the editor, its encoding detected; false (after an error box naming the
  // file and the reason) when it cannot be read, the text then as it was.
  bool OpenFile(const QString& fileName);
  // Writes the text to FFilename; false when it was not written (the reason shown).
  bool SaveFile();
  // Asks whether a modified text is saved first.
  void CheckSave();
  // The files of a drop onto the editor: the first opens.
  void EditorDropFiles(const QStringList& files);
  // Before the context menu opens: checks and enabling.
  void PopupMenuPopup();
  // The find dialog's buttons and F3.
  void rdFind();
  void rdReplace(bool all);
  // The bar's exit: the question a modified text gets.
  void BeforeExit() override;

  static std::filesystem::path RecoveryFile(const std::filesystem::path& dataFolder);

 protected:
  void EscapePressed() override;
  void FormShow() override;
  void closeEvent(QCloseEvent* event) override;
  void RestoreProperties(TSettingsStore& store, std::string_view section) override;
  void SaveProperties(TSettingsStore& store, std::string_view section) override;

 private:
  void SetFileName(const QString& name);
  void ShowEncoding();
  void EditorStatusChange();
  void acNewExecute();
  void acOpenExecute();
  void acSaveExecute();
  void acSaveAsExecute();
  void acPrintExecute();
  void acFindExecute();
  void acFindNextExecute();
  void LangCtrlLanguageChanged();
  QString Text(const char* key, const char* english) const;
  QByteArray EditorBytes() const;
  void SetEditorBytes(const std::string& utf8);
  void WriteRecovery();
  void DropRecovery();
  void OfferRecovery();

  TToolContext FContext;
  QString FFilename;
  TTextEncoding FEnc = TTextEncoding::teANSI;
  bool FBOM = true;
  // False after an open that replaced bytes it could not read: saving over them asks first.
  bool FLossless = true;
  QTimer FRecoveryTimer;
  bool FRecoveryOffered = false;
};

}  // namespace zentrix
