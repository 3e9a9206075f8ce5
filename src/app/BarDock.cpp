/*
 * Docks the Qt window as a top-edge desktop toolbar. It marks the window as an X11 dock, opens a
 * shell on the application's X connection and builds the app bar over it with fixed settings and a
 * settings file when one can be found. It then grabs hot keys on the root window. The returned
 * struct owns all three.
 */
#include "app/BarDock.h"

#include <QWidget>
#include <QWindow>
// clang-format off: the private header needs QWindow declared before it.
#include <QtGui/qpa/qplatformwindow_p.h>
// clang-format on

#include "appbar/AppBarSettings.h"
#include "gui/X11Connection.h"
#include "platform/Environment.h"

namespace zentrix {

TBarDock DockBar(QWidget& window, TAppBarWindow& barWindow, const TInterfaceTexts& texts) {
  // Creating the native window now gives windowHandle() a platform window, so the dock type is set
  // before the window is mapped.
  window.winId();
  if (auto* xcbWindow = window.windowHandle()->nativeInterface<QNativeInterface::Private::QXcbWindow>())
    xcbWindow->setWindowType(QNativeInterface::Private::QXcbWindow::Dock);
  xcb_connection_t* connection = X11Connection();
  if (!connection) throw EAppBarError("Zentrix needs an X11 display.");

  TBarDock dock;
  dock.Shell = std::make_unique<TX11AppBarShell>(connection);
  dock.AppBar = std::make_unique<TAppBar>(*dock.Shell, barWindow, texts);
  const TRect screen = dock.Shell->PrimaryScreen();
  TAppBarSettings& abs = dock.AppBar->ABS();
  // The defaults are assigned first and the fields below override them; assigning the defaults
  // later would undo those choices.
  abs = DefaultAppBarSettings({screen.Width(), screen.Height()});
  abs.abEdge = abeTop;
  abs.abFlags = abfAllowTop;
  abs.szSizeInc = {1, 1};
  abs.abTaskEntry = abtHide;
  try {
    dock.AppBar->SetSettingsFile(AppBarSettingsFile(platform::UserConfigFolder(), "Software\\AppBar"));
  } catch (const EAppBarError&) {
    // Without a configuration folder the record is simply not kept.
  }
  dock.AppBar->Create();

  const xcb_setup_t* setup = xcb_get_setup(connection);
  // The hot keys go on the root of the connection's first screen.
  const xcb_screen_t* root = xcb_setup_roots_iterator(setup).data;
  dock.HotKeys = std::make_unique<TX11HotKeys>(connection, root->root);
  return dock;
}

}  // namespace zentrix
