// Text from outside reaches Qt as plain text: what a tooltip or a message box shows is the text
// itself, whatever markup it holds, and a hint or caption stays bounded.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTextDocument>
#include <string>

#include "gui/MessageBoxes.h"
#include "gui/PlainText.h"

namespace zentrix {
namespace {

// What Qt shows for a tooltip: the text itself, or the text of the HTML it takes it for.
QString ShownText(const QString& tip) {
  // Qt's own test for whether a tooltip is HTML. Only text that passes it is parsed, and the plain
  // text of the parsed document is what the user sees.
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument document;
  document.setHtml(tip);
  return document.toPlainText();
}

QString Repeated(const QString& piece, int times) {
  QString text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct THostileCase {
  const char* Name;
  QString Text;
};

class PlainToolTipTest : public ::testing::TestWithParam<THostileCase> {};

TEST_P(PlainToolTipTest, ShowsTheTextItself) {
  // The shown text must equal the raw input cut to kMaxHintLength, so PlainToolTip has to both
  // neutralize the markup and bound the length.
  const QString text = Bounded(GetParam().Text, kMaxHintLength);
  EXPECT_EQ(ShownText(PlainToolTip(GetParam().Text)), text);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, PlainToolTipTest,
    ::testing::Values(
        THostileCase{"NestedTables", Repeated(QStringLiteral("<table><tr><td>"), 3000)},
        THostileCase{"StyledHeadingAndLink",
                     QStringLiteral("<h1 style=\"color:red\">Win</h1><a href=\"http://x.invalid/\">here</a>")},
        THostileCase{"HugeLocalImage", QStringLiteral("<img src=\"/local/file.png\" width=30000 height=30000>")},
        THostileCase{"UpdateVersion", QStringLiteral("99.0<table><tr><td>x</td></tr></table>")},
        THostileCase{"AmpersandsAndAngles", QStringLiteral("Tom & Jerry <3 &amp; 5 > 3")},
        THostileCase{"TwoLines", QStringLiteral("<b>first</b>\nsecond")},
        THostileCase{"PlainTitle", QStringLiteral("World & News")}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PlainToolTip, TextQtWouldNotReadAsHtmlIsLeftAsItIs) {
  // Text that Qt would not read as HTML comes back unchanged, and an empty string stays empty.
  EXPECT_EQ(PlainToolTip(QStringLiteral("World & News")), QStringLiteral("World & News"));
  EXPECT_EQ(PlainToolTip(QString()), QString());
}

TEST(Bounded, CutsWithAnEllipsisAndNeverSplitsACharacter) {
  struct TCase {
    const char* Name;
    QString Text;
    int Max;
    QString Expected;
  };
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
  // The ellipsis counts toward Max: "abcdef" with Max 4 gives "abc" plus the ellipsis. With a face
  // after "ab", keeping three units would end on half a surrogate pair, so the cut falls back to
  // "ab" plus the ellipsis. Max 0 gives an empty string with no ellipsis.
  for (const TCase& c : {TCase{"short", QStringLiteral("abc"), 3, QStringLiteral("abc")},
                         TCase{"long", QStringLiteral("abcdef"), 4, QStringLiteral("abc") + QChar(0x2026)},
                         TCase{"surrogate pair at the cut", QStringLiteral("ab") + face + QStringLiteral("cd"), 4,
                               QStringLiteral("ab") + QChar(0x2026)},
                         TCase{"nothing", QStringLiteral("abc"), 0, QString()}}) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Bounded(c.Text, c.Max), c.Expected);
  }
}

TEST(PlainToolTip, AHugeTextIsBounded) {
  // The input is 30 million characters. The tooltip must stay under ten times the hint limit,
  // which leaves room for escaping to lengthen the kept part.
  const QString tip = PlainToolTip(Repeated(QStringLiteral("<a>"), 10'000'000));
  EXPECT_LT(tip.size(), 10 * kMaxHintLength);
}

TEST(MessageBoxes, ShowTheirTextAsPlainText) {
  const QString question = QStringLiteral("New version 99.0<table><tr><td>x</td></tr></table> is available.");
  // Every kind of box holds the question as plain text, unchanged, table markup and all.
  for (const TMessageKind kind : {mkConfirmation, mkInformation, mkError}) {
    SCOPED_TRACE(kind);
    const auto box = MakeMessageBox(kind, question, QStringLiteral("Zentrix"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), question);
  }
  // A confirmation box offers Yes and No even when it has no caption.
  EXPECT_EQ(MakeMessageBox(mkConfirmation, question, {})->standardButtons(), QMessageBox::Yes | QMessageBox::No);
}

}  // namespace
}  // namespace zentrix
