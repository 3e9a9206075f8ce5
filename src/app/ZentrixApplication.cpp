/*
 * Catches any exception that escapes event delivery, shows its text (or a fixed text for
 * non-standard ones) in the error box, and returns false so the event counts as unhandled while
 * the program goes on.
 */
#include "app/ZentrixApplication.h"

#include <exception>

#include "gui/MessageBoxes.h"

namespace zentrix {

bool TZentrixApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ErrorBox(QString::fromUtf8(e.what()));
  } catch (...) {
    ErrorBox(QStringLiteral("Unknown error."));
  }
  return false;
}

}  // namespace zentrix
