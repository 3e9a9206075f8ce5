// The window tests' base must catch what it promises to catch, or every window test is weaker.
#include <gtest/gtest-spi.h>

#include <QDialog>
#include <QMessageBox>

#include "gui/FileDialogs.h"
#include "gui/MessageBoxes.h"
#include "gui/PresetAnswers.h"
#include "platform/Environment.h"
#include "support/GuiFixture.h"

namespace zentrix::test {
namespace {

class GuiFixtureTest : public TGuiTest {};

// Preset answers are used up in the order they were queued. Yes makes the first ConfirmBox true,
// No makes the second false, and Ok is taken by ErrorBox. The file names go to the two file
// dialogs in turn.
TEST_F(GuiFixtureTest, PresetAnswersStandInForBoxesAndFileDialogs) {
  NextAnswer(QMessageBox::Yes);
  NextAnswer(QMessageBox::No);
  NextAnswer(QMessageBox::Ok);
  NextFileName(QStringLiteral("/tmp/a.txt"));
  NextFileName(QString());
  EXPECT_TRUE(ConfirmBox(QStringLiteral("First?")));
  EXPECT_FALSE(ConfirmBox(QStringLiteral("Second?")));
  ErrorBox(QStringLiteral("It broke"));
  EXPECT_EQ(OpenFileName(nullptr, {}, {}, {}), QStringLiteral("/tmp/a.txt"));
  EXPECT_EQ(SaveFileName(nullptr, {}, {}, {}), QString());
  // Answered lists the texts of the three boxes in the order they were shown. The file dialogs add
  // nothing to it.
  EXPECT_EQ(preset_answers::Answered(),
            QStringList({QStringLiteral("First?"), QStringLiteral("Second?"), QStringLiteral("It broke")}));
}

TEST_F(GuiFixtureTest, AnExpectedModalDialogIsHandedToTheTest) {
  QDialog dialog;
  bool handled = false;
  // The handler is given the very dialog that exec was called on, and accepting it ends exec with
  // Accepted.
  ExpectModal([&](QDialog& d) {
    handled = &d == &dialog;
    d.accept();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(handled);
}

TEST_F(GuiFixtureTest, AnUnexpectedModalDialogFailsTheTestAndIsClosed) {
  // The fixture must report a non-fatal failure naming the caption and then the text. By the time
  // exec returns, the box must already be hidden.
  EXPECT_NONFATAL_FAILURE(
      {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Caption"), QStringLiteral("Surprise"));
        box.exec();
        EXPECT_FALSE(box.isVisible());
      },
      "unexpected modal dialog Caption: Surprise");
}

TEST_F(GuiFixtureTest, TheUsersFoldersAreTheTestsOwn) {
  // The platform's user data and config folders must be the fixture's own folders.
  EXPECT_EQ(platform::UserDataFolder(), DataFolder());
  EXPECT_EQ(platform::UserConfigFolder(), ConfigFolder());
}

}  // namespace
}  // namespace zentrix::test
