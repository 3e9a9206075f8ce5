#pragma once

#include <xcb/xcb.h>

namespace zentrix {

// The application's own connection to the X server; null on any other platform (offscreen in
// the window tests).
xcb_connection_t* X11Connection();
// Sends what is queued on that connection now, so the server sees it before the next event loop.
void FlushX11();

}  // namespace zentrix
