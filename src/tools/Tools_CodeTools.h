#pragma once

#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/InterfaceTexts.h"
#include "engines/CodeTools.h"
#include "engines/FileHash.h"
#include "engines/Valtri_StrFormat.h"
#include "gui/BackgroundRunner.h"
#include "tools/ToolWindow.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace zentrix {

class TColourComboBox;

// A column of two-way converters: shortcut and code, date-time and serial number, colour and
// HTML code, text or file and its CRC32, MD5 and SHA-1, SID and account, error code and
// message. Each field converts as it changes; writing the partner never converts back. A file is
// hashed off the interface thread, with a progress bar and Cancel.
class Twnd_zentrix_CodeTools : public TToolWindow {
  Q_OBJECT

 public:
  Twnd_zentrix_CodeTools(QWidget* owner, const TToolContext& context);
  ~Twnd_zentrix_CodeTools() override;

  QLineEdit* eHotkey;
  QLineEdit* eShortcut;
  QLineEdit* eDT;
  QLineEdit* eTS;
  TColourComboBox* cp;
  QLineEdit* eCP;
  QLineEdit* eText;
  QAction* acOpenFile;  // eText's right-hand button
  QComboBox* cbFormat;
  QLineEdit* eCRC;
  QLineEdit* eMSMD5;
  QLineEdit* eMSSHA1;
  QProgressBar* pbHash;
  QPushButton* bCancel;
  QLineEdit* eSID;
  QLineEdit* eAccount;
  QLineEdit* eError;
  QPlainTextEdit* mError;

  // Hashes a file as choosing it in the file dialog does.
  void cmFilehash(const QString& fileName);
  // True while a file is being hashed.
  bool Hashing() const { return FJob != nullptr; }

  // The encoding ids of cbFormat's entries.
  static constexpr int kFormats[] = {kFormatHex, kFormatMime64, kFormatUU, kFormatXX};

 private:
  struct THashJob {
    std::atomic<bool> Cancel{false};
    std::atomic<std::uint64_t> Done{0};
    std::atomic<std::uint64_t> Total{0};
  };
  struct THashOutcome {
    std::optional<TFileDigests> Digests;  // nothing when cancelled or failed
    QString Error;
  };

  void eHotkeyChange();
  void eShortcutChange();
  void eDTChange();
  void eTSChange();
  void cpChange();
  void eTextChange();
  void eTextRightButtonClick();
  void cbFormatChange();
  void eSIDChange();
  void eAccountChange();
  void eErrorChange();
  void CancelHash();
  void HashDone(THashOutcome outcome);
  void ShowProgress();
  void HideProgress();
  void LangCtrlLanguageChanged();
  int FormatId() const;
  void ShowHashes(const THashTexts& texts);

  const TInterfaceTexts& FTexts;
  TLocaleDateFormat FDateFormat;
  QScrollArea* FScroll;
  // What the hash fields show: the text's hashes, or the last file's digests.
  std::optional<TFileDigests> FFileDigests;
  bool FShowsFile = false;
  bool FShowsText = false;
  QString FLastFolder;
  std::shared_ptr<THashJob> FJob;
  TBackgroundTask FHashTask;
  QTimer FProgressTimer;
};

}  // namespace zentrix
