/*
 * Builds the program's QMessageBox with an icon, a button set and a fallback caption chosen by
 * kind. The fallback captions live in one function-local static, which SetMessageBoxCaptions
 * overwrites from the interface texts. ConfirmBox, InfoBox and ErrorBox each first take a queued
 * preset button, which skips the box; only ConfirmBox looks at the preset's value. Each box runs
 * modally and is destroyed with the temporary unique_ptr once exec returns.
 */
#include "gui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <tuple>

#include "gui/PresetAnswers.h"

namespace zentrix {

namespace {

// English captions, used until SetMessageBoxCaptions first runs.
struct TCaptions {
  QString Confirmation = QStringLiteral("Confirmation");
  QString Warning = QStringLiteral("Warning");
  QString Information = QStringLiteral("Information");
  QString Error = QStringLiteral("Error");
};

// A function-local static, made on first use and shared by SetMessageBoxCaptions and
// MakeMessageBox.
TCaptions& Captions() {
  static TCaptions captions;
  return captions;
}

}  // namespace

void SetMessageBoxCaptions(const TInterfaceTexts& texts) {
  TCaptions& c = Captions();
  c.Confirmation = QString::fromStdString(texts.Get("lc_Confirmation", "Confirmation"));
  c.Warning = QString::fromStdString(texts.Get("lc_Warning", "Warning"));
  c.Information = QString::fromStdString(texts.Get("lc_Information", "Information"));
  c.Error = QString::fromStdString(texts.Get("lc_Error", "Error"));
}

std::unique_ptr<QMessageBox> MakeMessageBox(TMessageKind kind, const QString& text, const QString& caption) {
  // mkError, and any value outside the enum, falls through to the Critical icon, the Error caption
  // and a single OK button.
  const auto [icon, fallback,
              buttons] = [kind]() -> std::tuple<QMessageBox::Icon, QString, QMessageBox::StandardButtons> {
    switch (kind) {
      case mkConfirmation:
        return {QMessageBox::Question, Captions().Confirmation, QMessageBox::Yes | QMessageBox::No};
      case mkInformation:
        return {QMessageBox::Information, Captions().Information, QMessageBox::Ok};
      case mkError:
        break;
    }
    return {QMessageBox::Critical, Captions().Error, QMessageBox::Ok};
  }();
  auto box = std::make_unique<QMessageBox>(icon, caption.isEmpty() ? fallback : caption, QString(), buttons);
  // The text may come from a file or the network: never read as HTML.
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  return box;
}

bool ConfirmBox(const QString& text, const QString& caption) {
  // A preset button other than Yes counts as No.
  if (auto preset = preset_answers::TakeButton(text)) return *preset == QMessageBox::Yes;
  return MakeMessageBox(mkConfirmation, text, caption)->exec() == QMessageBox::Yes;
}

void InfoBox(const QString& text, const QString& caption) {
  if (preset_answers::TakeButton(text)) return;
  MakeMessageBox(mkInformation, text, caption)->exec();
}

void ErrorBox(const QString& text) {
  if (preset_answers::TakeButton(text)) return;
  MakeMessageBox(mkError, text, {})->exec();
}

}  // namespace zentrix
