#pragma once

#include <QString>
#include <QTimer>
#include <string>
#include <vector>

#include "engines/CalcCompletion.h"
#include "engines/ExprCalc.h"
#include "engines/NumConv.h"
#include "tools/ToolWindow.h"

class QListWidget;
class QPlainTextEdit;

namespace zentrix {

class TCalcResultDelegate;
class TCompletionList;

// The calculator: lines typed into Input are evaluated (or run as the commands list, clear and
// cls), their echo and results appended to Box. The engine and its variables, and the list,
// live as long as the window; closing only hides it.
class Twnd_zentrix_Calculator : public TToolWindow {
  Q_OBJECT

 public:
  Twnd_zentrix_Calculator(QWidget* owner, const TToolContext& context);
  ~Twnd_zentrix_Calculator() override;

  // One input line as Enter gives it.
  void ProcessInput(const QString& line);

  QListWidget* Box;
  QPlainTextEdit* Input;
  TCompletionList* CompletionProposal;

  // How long after a typed period the completion list opens by itself.
  static constexpr int kAutoCompleteDelayMs = 500;

 protected:
  void EscapePressed() override;
  bool FormKeyDown(QKeyEvent& event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BoxDblClick();
  void LangCtrlLanguageChanged();
  void OpenCompletion();
  void NarrowCompletion();
  void InsertCompletion();
  void CloseCompletion();
  bool CompletionKey(QKeyEvent& event);
  std::string WordBeforeCaret() const;

  TCalcResultDelegate* FBoxPainter;
  const TInterfaceTexts& FTexts;
  TCalculator FCalculator;
  TNumConv FNumConv;
  std::vector<TCalcCompletion> FCompletions;
  QTimer FAutoComplete;
};

}  // namespace zentrix
