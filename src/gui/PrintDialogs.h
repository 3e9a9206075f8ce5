#pragma once

class QPrinter;
class QWidget;

namespace zentrix {

// The printer setup dialog; false when the user cancelled. A preset file name (gui/PresetAnswers.h)
// is taken instead of showing it: the printer then writes a PDF file of that name, and an empty
// name stands for Cancel.
bool PrinterSetup(QWidget* parent, QPrinter& printer);

}  // namespace zentrix
