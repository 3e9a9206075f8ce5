/*
 * Runs the printer setup dialog. With a preset file name it instead sets PDF output into that file
 * and returns true without showing anything, while an empty preset returns false, as a cancel.
 */
#include "gui/PrintDialogs.h"

#include <QPrintDialog>
#include <QPrinter>

#include "gui/PresetAnswers.h"

namespace zentrix {

bool PrinterSetup(QWidget* parent, QPrinter& printer) {
  if (auto preset = preset_answers::TakeFileName()) {
    if (preset->isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*preset);
    return true;
  }
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace zentrix
