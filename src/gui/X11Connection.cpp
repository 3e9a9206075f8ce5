/*
 * Gets the xcb connection from Qt's X11 native interface, null when the application does not run
 * on X11, and flushes that connection when there is one.
 */
#include "gui/X11Connection.h"

#include <QGuiApplication>

namespace zentrix {

xcb_connection_t* X11Connection() {
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) return x11->connection();
  return nullptr;
}

void FlushX11() {
  if (xcb_connection_t* connection = X11Connection()) xcb_flush(connection);
}

}  // namespace zentrix
