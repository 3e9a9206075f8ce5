/*
 * Asks for one line of text with QInputDialog unless a preset answer is queued, which may itself
 * be a cancel.
 */
#include "gui/InputQuery.h"

#include <QInputDialog>
#include <QLineEdit>

#include "gui/PresetAnswers.h"

namespace zentrix {

std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt, const QString& text,
                                  int maxLength) {
  if (auto preset = preset_answers::TakeQueryAnswer(text)) return *preset;
  QInputDialog dialog(parent);
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setInputMode(QInputDialog::TextInput);
  // The start text is cut to maxLength so the edit's limit, set next, does not clip it; that limit
  // is applied only if the dialog's QLineEdit is found.
  dialog.setTextValue(text.left(maxLength));
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(maxLength);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

}  // namespace zentrix
