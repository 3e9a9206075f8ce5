// The bar's registry of tool windows: created at the first request, shown at every request,
// re-shown on a panel click in a fixed order, saved together, destroyed with the bar.
#include <QPointer>
#include <QTest>
#include <map>

#include "ToolWindowFixture.h"
#include "core/LanguagePack.h"
#include "gui/LocalizationController.h"
#include "settings/BarSettings.h"
#include "settings/WindowPlacement.h"
#include "support/TempDir.h"
#include "tools/ToolWindows.h"

namespace zentrix::test {
namespace {

// A tool window that notes each time it is raised, under its kind's name.
class TRaiseLoggingWindow : public TTestToolWindow {
 public:
  // The log is held by reference and must outlive the window; here it is the fixture's Raised.
  TRaiseLoggingWindow(QWidget* owner, TSettingsStore& store, std::string path, std::string name,
                      std::vector<std::string>& log)
      : TTestToolWindow(owner, store, std::move(path)), FName(std::move(name)), FLog(log) {}

 protected:
  bool event(QEvent* event) override {
    // Raising a window changes its stacking order, so the log records the order in which the
    // registry raises windows; the event still goes to the base class.
    if (event->type() == QEvent::ZOrderChange) FLog.push_back(FName);
    return TTestToolWindow::event(event);
  }

 private:
  std::string FName;
  std::vector<std::string>& FLog;
};

class ToolWindowsTest : public TToolWindowTest {
 protected:
  void SetUp() override {
    TToolWindowTest::SetUp();
    // Built after the base set-up, because the context points at the base fixture's store.
    FWindows = std::make_unique<TToolWindows>(Owner(), Context());
  }
  void TearDown() override {
    // The registry and its windows go first, while the owner and the store they use still exist.
    FWindows.reset();
    TToolWindowTest::TearDown();
  }

  // Registers kind with a factory that counts its calls.
  void Add(TToolKind kind, std::string name, std::string_view path) {
    // name is copied into the factory, but path is a string_view, so the text it refers to must
    // outlive the registration.
    FWindows->Register(kind, [this, name, path](QWidget* owner, const TToolContext& context) -> TToolWindow* {
      ++Created[name];
      // Each created window logs its raises into the fixture's Raised, under name.
      return new TRaiseLoggingWindow(owner, *context.Store, std::string(path), name, Raised);
    });
  }

  TToolContext Context() {
    TToolContext context;
    // Only the store is filled in; the language fields stay at their defaults for these tests.
    context.Store = &Store();
    return context;
  }
  TToolWindows& Windows() { return *FWindows; }
  // Counts factory calls per name; operator[] starts a missing name at 0.
  std::map<std::string, int> Created;
  std::vector<std::string> Raised;

 private:
  std::unique_ptr<TToolWindows> FWindows;
};

TEST_F(ToolWindowsTest, AKindWithoutFactoryIsNotAvailableAndOpensNothing) {
  Add(TToolKind::tkCalendar, "calendar", ToolOf(TToolKind::tkCalendar).StoragePath);
  EXPECT_TRUE(Windows().Available(TToolKind::tkCalendar));
  EXPECT_FALSE(Windows().Available(TToolKind::tkNotepad));
  // A kind with no factory gives null from both Open and Window, and creates nothing.
  EXPECT_EQ(Windows().Open(TToolKind::tkNotepad), nullptr);
  EXPECT_EQ(Windows().Window(TToolKind::tkNotepad), nullptr);
}

TEST_F(ToolWindowsTest, TheFirstRequestCreatesAndEveryRequestShowsTheSameWindow) {
  Add(TToolKind::tkCalculator, "calculator", ToolOf(TToolKind::tkCalculator).StoragePath);
  // Window only looks up a window and never creates one.
  EXPECT_EQ(Windows().Window(TToolKind::tkCalculator), nullptr);
  TToolWindow* first = Windows().Open(TToolKind::tkCalculator);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->parentWidget(), Owner());
  EXPECT_EQ(Windows().Window(TToolKind::tkCalculator), first);

  first->close();
  // After close and a flush of deferred deletions, the registry still holds the same pointer, so
  // close must not delete the window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Windows().Window(TToolKind::tkCalculator), first);
  EXPECT_EQ(Windows().Open(TToolKind::tkCalculator), first);
  EXPECT_TRUE(first->isVisible());
  // Open reused the hidden window, so the factory ran only once.
  EXPECT_EQ(Created["calculator"], 1);
}

TEST_F(ToolWindowsTest, APanelClickReshowsTheVisibleWindowsInTheirOrder) {
  Add(TToolKind::tkSpreadsheet, "spreadsheet", "电子表格");
  Add(TToolKind::tkCalculator, "calculator", ToolOf(TToolKind::tkCalculator).StoragePath);
  Add(TToolKind::tkNotepad, "notepad", ToolOf(TToolKind::tkNotepad).StoragePath);
  Add(TToolKind::tkRSS, "rss", ToolOf(TToolKind::tkRSS).StoragePath);
  Add(TToolKind::tkDeskExp, "deskexp", ToolOf(TToolKind::tkDeskExp).StoragePath);
  Add(TToolKind::tkCalendar, "calendar", ToolOf(TToolKind::tkCalendar).StoragePath);
  for (TToolKind kind : {TToolKind::tkSpreadsheet, TToolKind::tkNotepad, TToolKind::tkCalculator, TToolKind::tkRSS,
                         TToolKind::tkDeskExp})
    Windows().Open(kind);
  Windows().Window(TToolKind::tkCalculator)->close();
  // Cleared so that only the raises made by ShowVisible are compared.
  Raised.clear();

  Windows().ShowVisible();
  // The closed calculator is skipped and the never-opened calendar is not created; the last window
  // raised, the spreadsheet, ends up on top.
  EXPECT_EQ(Raised, (std::vector<std::string>{"deskexp", "rss", "notepad", "spreadsheet"}));
  EXPECT_FALSE(Windows().Window(TToolKind::tkCalculator)->isVisible());
  EXPECT_EQ(Windows().Window(TToolKind::tkCalendar), nullptr);
}

TEST_F(ToolWindowsTest, SaveAllStoresEveryCreatedWindowWithoutWritingTheFile) {
  Add(TToolKind::tkCalendar, "calendar", ToolOf(TToolKind::tkCalendar).StoragePath);
  Add(TToolKind::tkRSS, "rss", ToolOf(TToolKind::tkRSS).StoragePath);
  Add(TToolKind::tkNotepad, "notepad", ToolOf(TToolKind::tkNotepad).StoragePath);
  Windows().Open(TToolKind::tkCalendar);
  Windows().Open(TToolKind::tkRSS);
  Windows().Window(TToolKind::tkRSS)->close();
  // The text already written (the RSS close saves), taken before the moves, so any later write of
  // the file would show as a difference.
  const std::string written = SettingsText();
  // Moved since anything was written.
  Windows().Window(TToolKind::tkCalendar)->setGeometry(11, 12, 256, 386);
  Windows().Window(TToolKind::tkRSS)->setGeometry(21, 22, 256, 386);

  // SaveAll fills the store but leaves the file untouched, even though the store is marked
  // modified.
  Windows().SaveAll();
  EXPECT_EQ(SettingsText(), written);
  EXPECT_TRUE(Store().Modified());
  EXPECT_EQ(Store().ReadString("日历\\NormPos", ""), "11,12,267,398");
  // The hidden RSS window is saved too: 21 + 256 = 277 and 22 + 386 = 408. The notepad was never
  // created, so it has no key.
  EXPECT_EQ(Store().ReadString("RSS\\NormPos", ""), "21,22,277,408");
  EXPECT_FALSE(Store().ValueExists("记事本\\NormPos"));
}

TEST_F(ToolWindowsTest, DestroyAllDeletesTheWindowsAndTheNextRequestCreatesAgain) {
  Add(TToolKind::tkCalendar, "calendar", ToolOf(TToolKind::tkCalendar).StoragePath);
  Add(TToolKind::tkRSS, "rss", ToolOf(TToolKind::tkRSS).StoragePath);
  QPointer<TToolWindow> calendar = Windows().Open(TToolKind::tkCalendar);
  QPointer<TToolWindow> rss = Windows().Open(TToolKind::tkRSS);
  rss->close();

  // Deletes hidden windows as well as visible ones and forgets them, so the next Open calls the
  // factory again and the count reaches 2.
  Windows().DestroyAll();
  EXPECT_TRUE(calendar.isNull());
  EXPECT_TRUE(rss.isNull());
  EXPECT_EQ(Windows().Window(TToolKind::tkCalendar), nullptr);
  EXPECT_NE(Windows().Open(TToolKind::tkCalendar), nullptr);
  EXPECT_EQ(Created["calendar"], 2);
}

TEST_F(ToolWindowsTest, TheWindowsGoWithTheRegistry) {
  QPointer<TToolWindow> w;
  {
    TToolWindows windows(Owner(), Context());
    windows.Register(TToolKind::tkCalendar, [](QWidget* owner, const TToolContext& context) -> TToolWindow* {
      return new TTestToolWindow(owner, *context.Store, std::string(ToolOf(TToolKind::tkCalendar).StoragePath));
    });
    w = windows.Open(TToolKind::tkCalendar);
    ASSERT_FALSE(w.isNull());
  }
  // Destroying the registry deletes the windows it created.
  EXPECT_TRUE(w.isNull());
}

TEST_F(ToolWindowsTest, ABarDeletedBeforeItsRegistryTakesTheWindowsAlong) {
  auto* bar = new QWidget;
  QPointer<TToolWindow> w;
  {
    TToolWindows windows(bar, Context());
    windows.Register(TToolKind::tkRSS, [](QWidget* owner, const TToolContext& context) -> TToolWindow* {
      return new TTestToolWindow(owner, *context.Store, std::string(ToolOf(TToolKind::tkRSS).StoragePath));
    });
    w = windows.Open(TToolKind::tkRSS);
    // Deleting the owner takes its child windows with it; the registry then reports null for the
    // kind, so it sees the deletion instead of keeping a dangling pointer.
    delete bar;
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(windows.Window(TToolKind::tkRSS), nullptr);
  }  // and the registry does not delete them a second time
}

// A window made from its row of the table follows the language from its first show, and later
// changes too: the registry hands it to the localization controller.
TEST_F(ToolWindowsTest, CreatedWindowsFollowTheLanguage) {
  TTempDir languages;
  languages.Write("Zentrix.cs.lng", "Twnd_zentrix_Calendar.Caption=Kalendář\n");
  languages.Write("Zentrix.en.lng", "Twnd_zentrix_Calendar.Caption=Calendar\n");
  TInterfaceTexts texts;
  TLocalizationController controller(TLanguagePack({languages.Path()}), texts);
  // Czech is set before the registry exists; a window created later must still show it on its
  // first show.
  ASSERT_TRUE(controller.SetLanguage(QStringLiteral("cs")));
  TToolContext context = Context();
  context.LangCtrl = &controller;
  TToolWindows windows(Owner(), context);
  windows.Register(TToolKind::tkCalendar, [](QWidget* owner, const TToolContext& c) -> TToolWindow* {
    // Built from the context and the kind, so the object name that the language file keys on comes
    // from the table row.
    return new TToolWindow(owner, c, TToolKind::tkCalendar);
  });
  TToolWindow* calendar = windows.Open(TToolKind::tkCalendar);
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->objectName(), QStringLiteral("Twnd_zentrix_Calendar"));
  EXPECT_EQ(calendar->windowTitle(), QStringLiteral("Kalendář"));
  ASSERT_TRUE(controller.SetLanguage(QStringLiteral("en")));
  // A language change after creation reaches the window, because the registry gave it to the
  // controller.
  EXPECT_EQ(calendar->windowTitle(), QStringLiteral("Calendar"));
}

}  // namespace
}  // namespace zentrix::test
