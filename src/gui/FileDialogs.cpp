/*
 * Wraps Qt's open and save file dialogs so that each first takes a queued file name from
 * preset_answers and, when one is waiting, returns it without showing anything.
 * SaveFileNameWithChoice builds a non-native QFileDialog so it can put a labelled combo box in a
 * new row of the dialog's grid layout. It writes the chosen index back through the caller's int
 * only when the dialog is accepted with a file.
 */
#include "gui/FileDialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include "gui/PresetAnswers.h"

namespace zentrix {

QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  if (auto preset = preset_answers::TakeFileName()) return *preset;
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                     QString* selectedFilter) {
  if (auto preset = preset_answers::TakeFileName()) return *preset;
  return QFileDialog::getSaveFileName(parent, caption, folder, filter, selectedFilter);
}

QString SaveFileNameWithChoice(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                               const QString& defaultSuffix, const QString& choiceLabel, const QStringList& choices,
                               int& choice) {
  if (auto preset = preset_answers::TakeFileName()) {
    // A preset file name may come with a queued choice index; without one, choice keeps the
    // caller's value.
    if (auto index = preset_answers::TakeChoice()) choice = *index;
    return *preset;
  }
  // The platform's own dialog cannot take an extra list: Qt's dialog can.
  QFileDialog dialog(parent, caption, folder, filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(defaultSuffix);
  auto* list = new QComboBox(&dialog);
  list->setObjectName(QStringLiteral("cbChoice"));
  list->addItems(choices);
  list->setCurrentIndex(choice);
  // The label and list are placed only when the dialog's layout is a QGridLayout; otherwise the
  // list stays unplaced, but its index is still read back after exec.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    const int row = grid->rowCount();
    auto* label = new QLabel(choiceLabel, &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(list);
    grid->addWidget(label, row, 0);
    grid->addWidget(list, row, 1);
  }
  // On cancel, or on an accepted dialog with no selection, choice is left unchanged and an empty
  // name is returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  choice = list->currentIndex();
  return dialog.selectedFiles().constFirst();
}

}  // namespace zentrix
