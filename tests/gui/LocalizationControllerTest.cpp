/*
 * Checks how the localization controller swaps a window's captions, tooltips and shared interface
 * texts from language files found in a folder. Keys take the form "window object name.child object
 * name.Caption or Hint", and bare keys go to the TInterfaceTexts table. Windows are registered
 * with AddWindow, and SetLanguage then rewrites every registered window and emits LanguageChanged.
 * The tests cover switching, partial files, unknown codes, unusable or damaged files, markup in
 * file text, and picking a language from the LANG environment variable.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QWidget>

#include "gui/LocalizationController.h"
#include "support/TempDir.h"

namespace zentrix {
namespace {

// A small window built like the bar: named actions, a menu, panels with hints.
struct TWindow {
  // The built-in captions differ from every language file, so any replacement shows. Children take
  // Form as their parent, which owns and deletes them.
  TWindow() {
    Form.setObjectName(QStringLiteral("Twnd_zentrix_Main"));
    Form.setWindowTitle(QStringLiteral("Valtri Zentrix"));
    Exit = new QAction(QStringLiteral("退出"), &Form);
    Exit->setObjectName(QStringLiteral("acExit"));
    Menu = new QMenu(QStringLiteral("菜单"), &Form);
    Menu->setObjectName(QStringLiteral("PopupMenu"));
    Date = new QLabel(QStringLiteral("?"), &Form);
    Date->setObjectName(QStringLiteral("DatePanel"));
    Date->setToolTip(QStringLiteral("日期"));
    Button = new QPushButton(QStringLiteral("确定"), &Form);
    Button->setObjectName(QStringLiteral("btnOK"));
    // This label has no object name, so no key in a language file can reach it.
    Unnamed = new QLabel(QStringLiteral("unchanged"), &Form);
  }
  QWidget Form;
  QAction* Exit;
  QMenu* Menu;
  QLabel* Date;
  QPushButton* Button;
  QLabel* Unnamed;
};

class LocalizationControllerTest : public ::testing::Test {
 protected:
  LocalizationControllerTest() {
    // The Czech file is complete, English covers only two keys, and xx has no key=value line at
    // all. The Other_Form line has a different window prefix and must leave this window alone.
    FDir.Write("Zentrix.cs.lng",
               "Twnd_zentrix_Main.Caption=Lišta\n"
               "Twnd_zentrix_Main.acExit.Caption=Konec\n"
               "Twnd_zentrix_Main.acExit.Hint=Ukončí program\n"
               "Twnd_zentrix_Main.PopupMenu.Caption=Nabídka\n"
               "Twnd_zentrix_Main.DatePanel.Hint=Datum\n"
               "Twnd_zentrix_Main.btnOK.Caption=OK\n"
               "Other_Form.acExit.Caption=Jinde\n"
               "lc_Day=Den\n"
               "lc_Information=Informace\n");
    FDir.Write("Zentrix.en.lng", "Twnd_zentrix_Main.acExit.Caption=Exit\nlc_Day=Day\n");
    FDir.Write("Zentrix.xx.lng", "not a language file\n");
  }
  test::TTempDir FDir;
  // The shared text table that the controller fills. Tests read it directly through Get.
  TInterfaceTexts FTexts;
};

// A language file is text from outside: its captions and hints are shown as written.
TEST_F(LocalizationControllerTest, MarkupInALanguageFileIsShownAsWritten) {
  // Markup in a caption and in a hint, written for this test only.
  FDir.Write("Zentrix.de.lng",
             "Twnd_zentrix_Main.DatePanel.Caption=<h1 style=\"color:red\">Datum</h1>\n"
             "Twnd_zentrix_Main.DatePanel.Hint=<img src=\"/local/file.png\" width=30000 height=30000>\n");
  TWindow w;
  TLocalizationController controller(TLanguagePack({FDir.Path()}), FTexts);
  controller.AddWindow(&w.Form);
  ASSERT_TRUE(controller.SetLanguage(QStringLiteral("de")));
  // The label is switched to plain text, so the heading tags are shown literally.
  EXPECT_EQ(w.Date->textFormat(), Qt::PlainText);
  EXPECT_EQ(w.Date->text(), QStringLiteral("<h1 style=\"color:red\">Datum</h1>"));
  QTextDocument hint;
  // The tooltip goes through QTextDocument the way Qt would render it. The image tag must come out
  // as text, not as an image.
  hint.setHtml(w.Date->toolTip());
  EXPECT_EQ(hint.toPlainText(), QStringLiteral("<img src=\"/local/file.png\" width=30000 height=30000>"));
}

TEST_F(LocalizationControllerTest, ReplacesCaptionsHintsAndTexts) {
  TWindow w;
  TLocalizationController controller(TLanguagePack({FDir.Path()}), FTexts);
  QSignalSpy changed(&controller, &TLocalizationController::LanguageChanged);
  controller.AddWindow(&w.Form);
  // Adding a window changes nothing until a language is chosen.
  EXPECT_EQ(w.Exit->text(), QStringLiteral("退出"));  // built-in until a language is chosen

  ASSERT_TRUE(controller.SetLanguage(QStringLiteral("cs")));
  EXPECT_EQ(controller.Language(), QStringLiteral("cs"));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("cs"));
  struct TCase {
    const char* Name;
    QString Actual;
    QString Expected;
  };
  // The Czech file has only a Hint for DatePanel, so the label's text keeps "?".
  const TCase cases[] = {
      {"WindowTitle", w.Form.windowTitle(), QStringLiteral("Lišta")},
      {"ActionCaption", w.Exit->text(), QStringLiteral("Konec")},
      {"ActionHint", w.Exit->toolTip(), QStringLiteral("Ukončí program")},
      {"MenuTitle", w.Menu->title(), QStringLiteral("Nabídka")},
      {"PanelHint", w.Date->toolTip(), QStringLiteral("Datum")},
      {"PanelTextUntouched", w.Date->text(), QStringLiteral("?")},
      {"ButtonCaption", w.Button->text(), QStringLiteral("OK")},
      {"UnnamedUntouched", w.Unnamed->text(), QStringLiteral("unchanged")},
      {"InterfaceText", controller.Text("lc_Day", "Day"), QStringLiteral("Den")},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.Name;

  // English has no lc_Information and no menu title: those keep the Czech text.
  ASSERT_TRUE(controller.SetLanguage(QStringLiteral("en")));
  EXPECT_EQ(w.Exit->text(), QStringLiteral("Exit"));
  EXPECT_EQ(w.Menu->title(), QStringLiteral("Nabídka"));
  EXPECT_EQ(FTexts.Get("lc_Day", "?"), "Day");
  EXPECT_EQ(FTexts.Get("lc_Information", "Information"), "Informace");

  // A window added later gets the current language at once.
  TWindow late;
  // AddWindow applies the current language at once, with no further SetLanguage.
  controller.AddWindow(&late.Form);
  EXPECT_EQ(late.Exit->text(), QStringLiteral("Exit"));
}

TEST_F(LocalizationControllerTest, UnknownLanguageAndUnusableFileFallBackToEnglish) {
  TWindow w;
  TLocalizationController controller(TLanguagePack({FDir.Path()}), FTexts);
  controller.AddWindow(&w.Form);
  // The list comes from the file names present, including xx even though it is unusable.
  EXPECT_EQ(controller.AvailableLanguages(), (QStringList{"cs", "en", "xx"}));

  // There is no file for fr, yet SetLanguage still reports success and switches to English.
  ASSERT_TRUE(controller.SetLanguage(QStringLiteral("fr")));
  EXPECT_EQ(controller.Language(), QStringLiteral("en"));
  EXPECT_EQ(w.Exit->text(), QStringLiteral("Exit"));

  // The first language chosen at start is a file that gives nothing: English, not the
  // built-in captions, and a language for the day names.
  TWindow fresh;
  TInterfaceTexts texts;
  TLocalizationController atStart(TLanguagePack({FDir.Path()}), texts);
  atStart.AddWindow(&fresh.Form);
  EXPECT_FALSE(atStart.SetLanguage(QStringLiteral("xx")));
  EXPECT_TRUE(atStart.LastError().contains(QStringLiteral("Zentrix.xx.lng line 1")));
  EXPECT_EQ(atStart.Language(), QStringLiteral("en"));
  EXPECT_EQ(fresh.Exit->text(), QStringLiteral("Exit"));
  EXPECT_EQ(texts.Get("lc_Day", "?"), "Day");
}

// A Czech file with one bad line still gives Czech.
TEST_F(LocalizationControllerTest, DamagedFileKeepsItsGoodLines) {
  // Overwrites the Czech file so that its second line holds a 0xFF byte.
  FDir.Write("Zentrix.cs.lng", "Twnd_zentrix_Main.acExit.Caption=Konec\nlc_Day=Den \xFF\nlc_Information=Informace\n");
  TWindow w;
  TLocalizationController controller(TLanguagePack({FDir.Path()}), FTexts);
  controller.AddWindow(&w.Form);
  EXPECT_FALSE(controller.SetLanguage(QStringLiteral("cs")));
  EXPECT_EQ(controller.Language(), QStringLiteral("cs"));
  EXPECT_EQ(w.Exit->text(), QStringLiteral("Konec"));
  EXPECT_EQ(FTexts.Get("lc_Information", "?"), "Informace");
  EXPECT_TRUE(controller.LastError().contains(QStringLiteral("Zentrix.cs.lng line 2")));
}

TEST_F(LocalizationControllerTest, LanguageFromTheLocale) {
  TLocalizationController controller(TLanguagePack({FDir.Path()}), FTexts);
  const std::pair<const char*, const char*> cases[] = {
      {"cs_CZ.UTF-8", "cs"}, {"de_DE.UTF-8", "en"}, {"C", "en"}, {"", "en"}};
  const QByteArray saved = qgetenv("LANG");
  // Both are cleared so that only LANG is left to decide the language.
  qunsetenv("LC_ALL");
  qunsetenv("LC_MESSAGES");
  for (const auto& [locale, code] : cases) {
    qputenv("LANG", locale);
    // Only cs has a file here. Any other locale, C or an empty LANG gives en.
    EXPECT_EQ(controller.LocaleLanguage(), QString::fromLatin1(code)) << locale;
  }
  // Puts back the LANG value read before the loop.
  qputenv("LANG", saved);
}

}  // namespace
}  // namespace zentrix
