#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zentrix {

// Find and replace, without a modal loop: its buttons report to the notepad.
class TFindReplaceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFindReplaceDialog(QWidget* parent);

  QLineEdit* eFind;
  QLineEdit* eReplace;
  QCheckBox* cbMatchCase;
  QCheckBox* cbWholeWord;
  QRadioButton* rbUp;
  QRadioButton* rbDown;
  QPushButton* bFindNext;
  QPushButton* bReplace;
  QPushButton* bReplaceAll;
  QPushButton* bClose;

  bool Down() const;
  void SetDown(bool down);
  // Closes the dialog and reports it closed.
  void done(int result) override;

 signals:
  void Find();
  void Replace(bool all);
  void Closed();
};

}  // namespace zentrix
