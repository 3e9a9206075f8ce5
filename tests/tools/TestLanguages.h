#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include "core/InterfaceTexts.h"
#include "core/LanguagePack.h"
#include "gui/LocalizationController.h"
#include "tools/ToolContext.h"

namespace zentrix::test {

// The program's language files for a window test: the texts and the controller that translates
// the window's captions, which the context points at while this lives.
class TTestLanguages {
 public:
  explicit TTestLanguages(TToolContext& context) : Controller(TLanguagePack({ZENTRIX_RESOURCES}), Texts) {
    context.Texts = &Texts;
    context.LangCtrl = &Controller;
  }

  // Shows window in language; the controller's reason when the language does not load.
  ::testing::AssertionResult Set(QWidget* window, const QString& language) {
    Controller.AddWindow(window);
    if (Controller.SetLanguage(language)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Controller.LastError().toStdString();
  }

  TInterfaceTexts Texts;
  TLocalizationController Controller;
};

}  // namespace zentrix::test
