/*
 * Creates an action owned by the widget and added to it, so its optional shortcut works while that
 * widget's window is active.
 */
#include "tools/ToolActions.h"

#include <QAction>
#include <QWidget>

namespace zentrix {

QAction* MakeAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& keys) {
  auto* action = new QAction(text, owner);
  action->setObjectName(QString::fromLatin1(name));
  if (!keys.isEmpty()) {
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
  }
  owner->addAction(action);
  return action;
}

}  // namespace zentrix
