#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QWidget;

namespace zentrix {

// An action of a tool window, named so that the language files reach its caption; its keys work
// while the window is active.
QAction* MakeAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& keys = {});

}  // namespace zentrix
