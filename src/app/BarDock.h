#pragma once

#include <memory>

#include "appbar/AppBar.h"
#include "core/InterfaceTexts.h"
#include "platform/linux/X11AppBarShell.h"
#include "platform/linux/X11HotKeys.h"

class QWidget;

namespace zentrix {

// What docks the bar and grabs its hot keys on the application's X server. The shell goes last,
// so it is declared first.
struct TBarDock {
  std::unique_ptr<TX11AppBarShell> Shell;
  std::unique_ptr<TAppBar> AppBar;
  std::unique_ptr<TX11HotKeys> HotKeys;
};

// Makes window a dock before the window manager first sees it mapped, registers it as a
// desktop toolbar along the top of the primary screen (its record kept in the user's
// configuration folder) and opens the hot keys on the same connection's root window. The bar's
// check and reaction timers must be connected before: the toolbar starts them. Raises
// EAppBarError without an X11 display.
TBarDock DockBar(QWidget& window, TAppBarWindow& barWindow, const TInterfaceTexts& texts);

}  // namespace zentrix
