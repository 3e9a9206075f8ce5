#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "support/XvfbSession.h"

namespace zentrix::test {

// A private Xvfb with openbox and a QApplication on it, for the suites of a test program whose
// windows need a real window manager. Start in SetUpTestSuite, Stop in TearDownTestSuite; a
// test skips itself when Running() is false.
class TX11Suite {
 public:
  static void Start(int width, int height);
  static void Stop();
  static bool Running() { return FApp != nullptr; }
  static std::string Error() { return FSession ? FSession->Error() : std::string(); }
  static std::string Display() { return FSession ? FSession->Display() : std::string(); }

 private:
  static inline std::unique_ptr<TXvfbSession> FSession;
  static inline std::unique_ptr<QApplication> FApp;
};

}  // namespace zentrix::test
