// The code tools window: each converter fills its partner as the user types and never echoes
// back, the colour list, text and file hashes (the file through the background runner, with
// Cancel and the error box), the bar's registry opening it, and its captions in every language.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>

#include "TestLanguages.h"
#include "ToolWindowFixture.h"
#include "core/LanguagePack.h"
#include "gui/LocalizationController.h"
#include "gui/PresetAnswers.h"
#include "tools/ToolWindows.h"
#include "tools/Tools_CodeTools.h"
#include "widgets/ColourComboBox.h"

namespace zentrix::test {
namespace {

// Fixture for the code tools window. SetUp pins LC_ALL to the C locale so that date texts and
// system messages come out in fixed forms, and TearDown deletes the window before putting the
// variable back.
class CodeToolsWindowTest : public TToolWindowTest {
 protected:
  void SetUp() override {
    TToolWindowTest::SetUp();
    // The C locale's date formats, whatever the machine's user prefers.
    const char* before = std::getenv("LC_ALL");
    // An optional tells an unset variable apart from an empty one, so TearDown can restore either
    // state.
    FLcAll = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("LC_ALL", "C", 1);
  }
  void TearDown() override {
    // Deleting a null pointer does nothing, so tests that never open the window are fine here.
    delete FWindow;
    if (FLcAll)
      setenv("LC_ALL", FLcAll->c_str(), 1);
    else
      unsetenv("LC_ALL");
    TToolWindowTest::TearDown();
  }

  Twnd_zentrix_CodeTools& Open() {
    FContext.Store = &Store();
    FWindow = new Twnd_zentrix_CodeTools(Owner(), FContext);
    FWindow->ShowWindow();
    return *FWindow;
  }
  // Replaces the field's text by typing, key by key, as the user does.
  static void Type(QLineEdit* field, const QString& text) {
    // Select-all then Delete empties the field as a user would, so each later keystroke is a
    // single edit that the window's handlers see.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    // keyClicks sends one key event per character, so a converter runs after each one, on partial
    // text such as "Alt+Shift+".
    QTest::keyClicks(field, text);
  }
  // In the order CRC, MD5, SHA1.
  std::vector<std::string> Hashes() const {
    return {FWindow->eCRC->text().toStdString(), FWindow->eMSMD5->text().toStdString(),
            FWindow->eMSSHA1->text().toStdString()};
  }
  bool WaitForHash() {
    // Polls until the background hash is done; false means WaitFor gave up waiting.
    return WaitFor([this] { return !FWindow->Hashing(); });
  }

  TToolContext FContext;
  Twnd_zentrix_CodeTools* FWindow = nullptr;

 private:
  std::optional<std::string> FLcAll;
};

// ---------------------------------------------------------------------------------------------
// Two-way converters

struct TPairCase {
  const char* Name;
  QLineEdit* Twnd_zentrix_CodeTools::*Typed;
  QLineEdit* Twnd_zentrix_CodeTools::*Partner;
  const char* Text;
  const char* Expected;
};

class CodeToolsPairTest : public CodeToolsWindowTest, public ::testing::WithParamInterface<TPairCase> {};

// The typed text stays as typed: had the partner's handler run, it would rewrite it in its own
// form (Alt+Shift+C as Shift+Alt+C, 27 as 0x1B, a serial with fifteen digits).
TEST_P(CodeToolsPairTest, TypingFillsThePartnerAndNothingEchoes) {
  Open();
  const TPairCase& c = GetParam();
  // .* picks the named field of this window.
  QLineEdit* typed = FWindow->*c.Typed;
  Type(typed, QString::fromUtf8(c.Text));
  EXPECT_EQ((FWindow->*c.Partner)->text().toStdString(), c.Expected);
  EXPECT_EQ(typed->text().toStdString(), c.Text);
}

using W = Twnd_zentrix_CodeTools;
// The lambda names each instance after its Name, which must stay a valid test-name identifier.
// Across the cases: a shortcut with no key gives 0x0, "$" marks hex as "0x" does, and a code with
// no key leaves the hotkey empty. A serial takes a point or a comma, and invalid input gives
// 12/30/99 or 0. SIDs and accounts convert both ways, accounts match in any case, and unknown ones
// leave the partner empty.
INSTANTIATE_TEST_SUITE_P(
    Converters, CodeToolsPairTest,
    ::testing::Values(TPairCase{"ShortcutText", &W::eHotkey, &W::eShortcut, "Alt+Shift+C", "0xA043"},
                      TPairCase{"NoShortcutIsZero", &W::eHotkey, &W::eShortcut, "Alt+Shift+", "0x0"},
                      TPairCase{"ShortcutCode", &W::eShortcut, &W::eHotkey, "27", "Esc"},
                      TPairCase{"ShortcutCodeHex", &W::eShortcut, &W::eHotkey, "$A043", "Shift+Alt+C"},
                      TPairCase{"NoKeyCode", &W::eShortcut, &W::eHotkey, "0x1FFF", ""},
                      TPairCase{"SerialPoint", &W::eTS, &W::eDT, "36589.2563", "03/04/00 06:09:04"},
                      TPairCase{"SerialComma", &W::eTS, &W::eDT, "36589,2563", "03/04/00 06:09:04"},
                      TPairCase{"InvalidSerial", &W::eTS, &W::eDT, "36589x", "12/30/99"},
                      TPairCase{"DateTime", &W::eDT, &W::eTS, "03/04/00 06:09:04", "36589.2562962963"},
                      TPairCase{"InvalidDateTime", &W::eDT, &W::eTS, "03/04/00 25:00", "0"},
                      TPairCase{"Sid", &W::eSID, &W::eAccount, "S-1-5-32-544", "Administrators"},
                      TPairCase{"SidOfUser", &W::eSID, &W::eAccount, "S-1-22-1-0", "root"},
                      TPairCase{"UnknownSid", &W::eSID, &W::eAccount, "S-1-5-21-3000000000-4294967295-1-500", ""},
                      TPairCase{"Account", &W::eAccount, &W::eSID, "Administrators", "S-1-5-32-544"},
                      TPairCase{"AccountInAnyCase", &W::eAccount, &W::eSID, "everyone", "S-1-1-0"},
                      TPairCase{"UnknownAccount", &W::eAccount, &W::eSID, "no-such-account-zentrix", ""}),
    [](const auto& info) { return info.param.Name; });

// Under the C locale, error 2 reads "No such file or directory", and text that is not a number
// shows "Success".
TEST_F(CodeToolsWindowTest, ErrorCodesShowTheSystemMessage) {
  Open();
  Type(FWindow->eError, QStringLiteral("2"));
  EXPECT_EQ(FWindow->mError->toPlainText(), QStringLiteral("No such file or directory"));
  Type(FWindow->eError, QStringLiteral("x"));
  EXPECT_EQ(FWindow->mError->toPlainText(), QStringLiteral("Success"));
  EXPECT_TRUE(FWindow->mError->isReadOnly());
}

// ---------------------------------------------------------------------------------------------
// Colours

int IndexOf(const QComboBox& box, const QString& text) { return box.findText(text, Qt::MatchStartsWith); }

// The HTML field is read-only and follows the combo box's current colour.
TEST_F(CodeToolsWindowTest, StandardSystemAndCustomColoursGiveTheirHtmlCode) {
  Open();
  TColourComboBox& cp = *FWindow->cp;
  EXPECT_EQ(FWindow->eCP->text(), QStringLiteral("#000000"));
  EXPECT_TRUE(FWindow->eCP->isReadOnly());

  cp.setCurrentIndex(IndexOf(cp, QStringLiteral("#FF0000")));
  EXPECT_EQ(FWindow->eCP->text(), QStringLiteral("#FF0000"));

  // A system colour gives the palette's colour as it is now.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x12, 0xAB, 0xEF));
  // The palette is changed before the entry is selected, so the code shown is the palette's colour
  // as it is now.
  QApplication::setPalette(palette);
  cp.setCurrentIndex(IndexOf(cp, QStringLiteral("Highlight")));
  EXPECT_EQ(FWindow->eCP->text(), QStringLiteral("#12ABEF"));

  // The custom entry asks the colour dialog; asking again in the same entry updates too.
  for (const QColor colour : {QColor(0x01, 0x02, 0x03), QColor(0xFE, 0xDC, 0xBA)}) {
    // ExpectModal handles the next modal dialog by choosing the colour and accepting.
    ExpectModal([colour](QDialog& dialog) {
      auto& colours = dynamic_cast<QColorDialog&>(dialog);
      colours.setCurrentColor(colour);
      colours.accept();
    });
    // setCurrentIndex does not emit activated, the user signal the custom entry answers, so the
    // test emits it. On the second pass the index does not change, and only activated opens the
    // dialog.
    cp.setCurrentIndex(cp.CustomIndex());
    emit cp.activated(cp.CustomIndex());
    // QColor::name gives lower-case hex, while the field shows upper case.
    EXPECT_EQ(FWindow->eCP->text(), colour.name().toUpper());
  }
}

// ---------------------------------------------------------------------------------------------
// Hashes

TEST_F(CodeToolsWindowTest, TextHashesAndTheirEncodings) {
  // HEX is the starting encoding; changing the encoding re-encodes the same three digests.
  Open();
  EXPECT_EQ(FWindow->cbFormat->currentText(), QStringLiteral("HEX"));
  Type(FWindow->eText, QStringLiteral("abc"));
  EXPECT_EQ(Hashes(), (std::vector<std::string>{"AD957AB0", "0325B2BC5BC6ECFBAC751818498ECE3F",
                                                "710A9AB5E5CDA543FA5F3DE349A1A1466E0104AD"}));

  FWindow->cbFormat->setCurrentText(QStringLiteral("MIME64"));
  EXPECT_EQ(Hashes(),
            (std::vector<std::string>{"rZV6sA==", "AyWyvFvG7PusdRgYSY7OPw==", "cQqateXNpUP6Xz3jSaGhRm4BBK0="}));
  FWindow->cbFormat->setCurrentText(QStringLiteral("UU"));
  // In UU only the CRC is checked.
  EXPECT_EQ(FWindow->eCRC->text(), QStringLiteral("$K95ZL```"));
  FWindow->cbFormat->setCurrentText(QStringLiteral("HEX"));

  // Emptied: the CRC of no bytes, the digests of the terminator's two zero bytes.
  for (int i = 0; i < 3; ++i) QTest::keyClick(FWindow->eText, Qt::Key_Backspace);
  EXPECT_EQ(Hashes(), (std::vector<std::string>{"00000000", "C4103F122D27677C9DB144CAE1394A66",
                                                "1489F923C4DCA729178B3E3233458550D8DDDF29"}));
  // The empty text's MD5 is checked again in MIME64.
  FWindow->cbFormat->setCurrentText(QStringLiteral("MIME64"));
  EXPECT_EQ(FWindow->eMSMD5->text(), QStringLiteral("xBA/Ei0nZ3ydsUTK4TlKZg=="));
}

// Picking a file clears the typed text at once, hashes the file on another thread, and hides the
// progress bar when done. The digests are kept, so a later change of encoding needs no file.
TEST_F(CodeToolsWindowTest, AFileIsHashedOffTheInterfaceThreadAndReencodedWithoutReading) {
  Open();
  TTempDir dir;
  const auto path = dir.Write("abc.txt", "abc");
  Type(FWindow->eText, QStringLiteral("typed"));

  // NextFileName answers the open-file dialog that acOpenFile shows.
  NextFileName(QString::fromStdString(path.string()));
  FWindow->acOpenFile->trigger();
  EXPECT_TRUE(FWindow->eText->text().isEmpty());
  ASSERT_TRUE(WaitForHash());
  EXPECT_EQ(Hashes(), (std::vector<std::string>{"352441C2", "900150983CD24FB0D6963F7D28E17F72",
                                                "A9993E364706816ABA3E25717850C26C9CD0D89D"}));
  EXPECT_TRUE(FWindow->eText->text().isEmpty());
  EXPECT_FALSE(FWindow->pbHash->isVisible());

  // The same digests in another encoding, though the file has gone meanwhile.
  std::filesystem::remove(path);
  FWindow->cbFormat->setCurrentText(QStringLiteral("MIME64"));
  EXPECT_EQ(FWindow->eMSMD5->text(), QStringLiteral("kAFQmDzST7DWlj99KOF/cg=="));
  // The preset file name was used, and no dialog is left waiting.
  EXPECT_EQ(preset_answers::Pending(), 0);
}

// cmFilehash takes the path directly. The error box comes after hashing ends, so the test waits
// for both and then checks that the box named the path and the system message.
TEST_F(CodeToolsWindowTest, AFileThatCannotBeReadShowsTheSystemErrorAndLeavesTheFieldsEmpty) {
  Open();
  Type(FWindow->eText, QStringLiteral("abc"));
  // Queues Ok as the answer for the error box before it appears.
  NextAnswer(QMessageBox::Ok);
  FWindow->cmFilehash(QStringLiteral("/nonexistent/zentrix.bin"));
  ASSERT_TRUE(WaitForHash());
  ASSERT_TRUE(WaitFor([] { return preset_answers::Pending() == 0; }));
  ASSERT_EQ(preset_answers::Answered().size(), 1);
  EXPECT_TRUE(preset_answers::Answered().front().contains(QStringLiteral("/nonexistent/zentrix.bin")));
  EXPECT_TRUE(preset_answers::Answered().front().contains(QStringLiteral("No such file or directory")));
  EXPECT_EQ(Hashes(), (std::vector<std::string>{"", "", ""}));
  EXPECT_TRUE(FWindow->eText->text().isEmpty());
}

// /dev/zero never ends, so the hash runs until Cancel, and the window must keep handling input
// meanwhile.
TEST_F(CodeToolsWindowTest, AnEndlessFileShowsProgressAndCancelStopsIt) {
  Open();
  // A device that never ends: only Cancel stops it.
  FWindow->cmFilehash(QStringLiteral("/dev/zero"));
  ASSERT_TRUE(WaitFor([this] { return FWindow->bCancel->isVisible() && FWindow->pbHash->isVisible(); }));
  EXPECT_TRUE(FWindow->Hashing());
  // The window answers meanwhile.
  Type(FWindow->eShortcut, QStringLiteral("27"));
  EXPECT_EQ(FWindow->eHotkey->text(), QStringLiteral("Esc"));

  QTest::mouseClick(FWindow->bCancel, Qt::LeftButton);
  // Cancel ends hashing before the click returns, and no result is shown.
  EXPECT_FALSE(FWindow->Hashing());
  EXPECT_FALSE(FWindow->bCancel->isVisible());
  EXPECT_FALSE(FWindow->pbHash->isVisible());
  EXPECT_EQ(Hashes(), (std::vector<std::string>{"", "", ""}));

  // And the next file is hashed as ever.
  TTempDir dir;
  // A file after a cancelled one is hashed normally.
  FWindow->cmFilehash(QString::fromStdString(dir.Write("abc", "abc").string()));
  ASSERT_TRUE(WaitForHash());
  EXPECT_EQ(FWindow->eCRC->text(), QStringLiteral("352441C2"));
}

// ---------------------------------------------------------------------------------------------
// The bar's registry and languages

TEST_F(CodeToolsWindowTest, TheBarsRegistryOpensIt) {
  TToolContext context;
  context.Store = &Store();
  TToolWindows windows(Owner(), context);
  RegisterToolWindows(windows);
  ASSERT_TRUE(windows.Available(TToolKind::tkCodeTools));
  TToolWindow* window = windows.Open(TToolKind::tkCodeTools);
  ASSERT_NE(qobject_cast<Twnd_zentrix_CodeTools*>(window), nullptr);
  EXPECT_EQ(window->objectName(), QStringLiteral("Twnd_zentrix_CodeTools"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(kCtrlAlt | 'G', ToolOf(TToolKind::tkCodeTools).DefaultShortCut);
}

// Runs the caption test once per language code given at instantiation.
class CodeToolsLanguageTest : public CodeToolsWindowTest, public ::testing::WithParamInterface<const char*> {};

// Looks at the window as a person would: with ZENTRIX_SCREENSHOT_DIR set, it is saved there.
TEST_P(CodeToolsLanguageTest, CaptionsAreTranslatedAndShownWhole) {
  const QString language = QString::fromLatin1(GetParam());
  // The helper is made from the same context before Open.
  TTestLanguages languages(FContext);
  Open();
  ASSERT_TRUE(languages.Set(FWindow, language));
  Type(FWindow->eText, QStringLiteral("abc"));
  Type(FWindow->eError, QStringLiteral("2"));

  // Finds a label by object name, or null when there is none.
  const auto label = [this](const char* name) { return FWindow->findChild<QLabel*>(QString::fromLatin1(name)); };
  ASSERT_NE(label("lDT"), nullptr);
  if (language == QStringLiteral("en")) {
    EXPECT_EQ(label("lDT")->text(), QStringLiteral("Date and time:"));
  } else {
    EXPECT_NE(label("lDT")->text(), QStringLiteral("Date and time:"));
    EXPECT_NE(FWindow->windowTitle(), QStringLiteral("Code tools"));
    // System colour names go through translation too.
    EXPECT_EQ(FWindow->cp->findText(QStringLiteral("Highlight")), -1) << "system colour names translated";
  }
  // At the window's designed width every caption and field fits without scrolling sideways.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QApplication::processEvents();
  auto* scroll = FWindow->findChild<QScrollArea*>(QStringLiteral("Scroll"));
  ASSERT_NE(scroll, nullptr);
  // The content's minimum size fits the viewport in both directions, and no horizontal scroll bar
  // shows.
  EXPECT_LE(scroll->widget()->minimumSizeHint().height(), scroll->viewport()->height());
  EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
  // No label is left blank in any language.
  for (QLabel* caption : FWindow->findChildren<QLabel*>())
    EXPECT_FALSE(caption->text().isEmpty()) << caption->objectName().toStdString();
  // The SHA1 field, holding the longest of the three digests, keeps at least 150 pixels.
  EXPECT_GE(FWindow->eMSSHA1->width(), 150);

  const QString folder = qEnvironmentVariable("ZENTRIX_SCREENSHOT_DIR");
  if (!folder.isEmpty()) {
    QDir().mkpath(folder);
    EXPECT_TRUE(FWindow->grab().save(QStringLiteral("%1/codetools-%2.png").arg(folder, language)));
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, CodeToolsLanguageTest, ::testing::Values("en", "cs", "zh"));

}  // namespace
}  // namespace zentrix::test
