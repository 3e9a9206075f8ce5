// The one-line input query: the dialog it shows, and the preset answers that stand in for it.
#include <QInputDialog>
#include <QLineEdit>

#include "gui/InputQuery.h"
#include "gui/PresetAnswers.h"
#include "support/GuiFixture.h"

namespace zentrix::test {
namespace {

class InputQueryTest : public TGuiTest {};

TEST_F(InputQueryTest, TheDialogHoldsTheTextWithinItsLengthAndGivesTheEditedText) {
  // The initial text is 300 characters long, longer than the edit's limit.
  const QString longText(300, QLatin1Char('7'));
  ExpectModal([&](QDialog& dialog) {
    auto* query = qobject_cast<QInputDialog*>(&dialog);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), QStringLiteral("Kalkulačka"));
    EXPECT_TRUE(query->labelText().isEmpty());
    auto* edit = query->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // The edit caps input at 255 characters, so the dialog shows only the first 255 characters of
    // the initial text.
    EXPECT_EQ(edit->maxLength(), 255);
    EXPECT_EQ(edit->text(), longText.left(255));
    edit->setText(QStringLiteral("<b>2</b>*3"));
    dialog.accept();
  });
  // The result is the edited text exactly as typed, markup included.
  EXPECT_EQ(InputQuery(nullptr, QStringLiteral("Kalkulačka"), QString(), longText), QStringLiteral("<b>2</b>*3"));

  // Rejecting the dialog gives nullopt instead of an empty string.
  ExpectModal([](QDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(InputQuery(nullptr, QStringLiteral("Kalkulačka"), QString(), QStringLiteral("1")), std::nullopt);
}

TEST_F(InputQueryTest, PresetAnswersStandInForTheDialog) {
  // The queued answers are used up in order. A nullopt answer makes InputQuery return nullopt, as
  // if the dialog had been rejected.
  preset_answers::PushQueryAnswer(QStringLiteral("edited"));
  preset_answers::PushQueryAnswer(std::nullopt);
  EXPECT_EQ(InputQuery(nullptr, {}, {}, QStringLiteral("first")), QStringLiteral("edited"));
  EXPECT_EQ(InputQuery(nullptr, {}, {}, QStringLiteral("second")), std::nullopt);
  // Answered records the initial texts passed to each query, not the answers that were given.
  EXPECT_EQ(preset_answers::Answered(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

}  // namespace
}  // namespace zentrix::test
