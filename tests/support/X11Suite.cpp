/*
 * Brings up a private Xvfb with openbox and a QApplication on it for a test suite. When Xvfb is
 * missing or fails to start, FApp stays empty, so Running() is false.
 */
#include "support/X11Suite.h"

#include <cstdlib>

namespace zentrix::test {

void TX11Suite::Start(int width, int height) {
  FSession = std::make_unique<TXvfbSession>();
  if (!TXvfbSession::XvfbInstalled() || !FSession->Start(width, height)) return;
  setenv("DISPLAY", FSession->Display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  static int argc = 1;
  static char name[] = "zentrix-x11-test";
  static char* argv[] = {name, nullptr};
  FApp = std::make_unique<QApplication>(argc, argv);
}

void TX11Suite::Stop() {
  FApp.reset();
  FSession.reset();
}

}  // namespace zentrix::test
