/*
 * Builds a non-modal find-and-replace dialog. The owner reads the search text, replacement,
 * options and direction directly from the public widget members. Each button click becomes a
 * signal: Find, Replace(false) for one match, Replace(true) for all. Closed follows every close
 * that goes through done. The grid puts the two label-and-edit rows on top, the options and
 * direction group below them, and the button column on the right.
 */
#include "tools/FindReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zentrix {

TFindReplaceDialog::TFindReplaceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("rd"));
  setWindowTitle(QStringLiteral("Find and replace"));
  setModal(false);
  auto* lFind = new QLabel(QStringLiteral("Find what:"), this);
  lFind->setObjectName(QStringLiteral("lFind"));
  auto* lReplace = new QLabel(QStringLiteral("Replace with:"), this);
  lReplace->setObjectName(QStringLiteral("lReplace"));
  eFind = new QLineEdit(this);
  eFind->setObjectName(QStringLiteral("eFind"));
  eReplace = new QLineEdit(this);
  eReplace->setObjectName(QStringLiteral("eReplace"));
  lFind->setBuddy(eFind);
  lReplace->setBuddy(eReplace);
  cbMatchCase = new QCheckBox(QStringLiteral("Match case"), this);
  cbMatchCase->setObjectName(QStringLiteral("cbMatchCase"));
  cbWholeWord = new QCheckBox(QStringLiteral("Whole word only"), this);
  cbWholeWord->setObjectName(QStringLiteral("cbWholeWord"));
  auto* gbDirection = new QGroupBox(QStringLiteral("Direction"), this);
  gbDirection->setObjectName(QStringLiteral("gbDirection"));
  rbUp = new QRadioButton(QStringLiteral("Up"), gbDirection);
  rbUp->setObjectName(QStringLiteral("rbUp"));
  rbDown = new QRadioButton(QStringLiteral("Down"), gbDirection);
  rbDown->setObjectName(QStringLiteral("rbDown"));
  // Up is the starting direction. The two radio buttons share gbDirection as parent, so checking
  // one unchecks the other; SetDown relies on this.
  rbUp->setChecked(true);
  auto* directions = new QHBoxLayout(gbDirection);
  directions->addWidget(rbUp);
  directions->addWidget(rbDown);
  bFindNext = new QPushButton(QStringLiteral("Find next"), this);
  bFindNext->setObjectName(QStringLiteral("bFindNext"));
  // As the default button, Find next is pressed by Enter while the dialog has focus.
  bFindNext->setDefault(true);
  bReplace = new QPushButton(QStringLiteral("Replace"), this);
  bReplace->setObjectName(QStringLiteral("bReplace"));
  bReplaceAll = new QPushButton(QStringLiteral("Replace all"), this);
  bReplaceAll->setObjectName(QStringLiteral("bReplaceAll"));
  bClose = new QPushButton(QStringLiteral("Close"), this);
  bClose->setObjectName(QStringLiteral("bClose"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(lFind, 0, 0);
  grid->addWidget(eFind, 0, 1);
  grid->addWidget(lReplace, 1, 0);
  grid->addWidget(eReplace, 1, 1);
  auto* options = new QVBoxLayout;
  options->addWidget(cbMatchCase);
  options->addWidget(cbWholeWord);
  options->addStretch();
  auto* lower = new QHBoxLayout;
  lower->addLayout(options);
  lower->addWidget(gbDirection);
  // Row 2 spans both the label and edit columns.
  grid->addLayout(lower, 2, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(bFindNext);
  buttons->addWidget(bReplace);
  buttons->addWidget(bReplaceAll);
  buttons->addWidget(bClose);
  buttons->addStretch();
  // The button column sits in grid column 2 and spans all three rows.
  grid->addLayout(buttons, 0, 2, 3, 1);

  connect(bFindNext, &QPushButton::clicked, this, [this] { emit Find(); });
  connect(bReplace, &QPushButton::clicked, this, [this] { emit Replace(false); });
  connect(bReplaceAll, &QPushButton::clicked, this, [this] { emit Replace(true); });
  // Close goes through done, like Escape through QDialog::reject, so Closed is emitted on both
  // paths.
  connect(bClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

bool TFindReplaceDialog::Down() const { return rbDown->isChecked(); }

void TFindReplaceDialog::SetDown(bool down) { (down ? rbDown : rbUp)->setChecked(true); }

// Closed is emitted after the base class has finished closing, so receivers already see the dialog
// closed.
void TFindReplaceDialog::done(int result) {
  QDialog::done(result);
  emit Closed();
}

}  // namespace zentrix
