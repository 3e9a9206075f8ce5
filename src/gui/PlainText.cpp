/*
 * Cuts text from outside to a length and hands it to tooltips and labels in a form Qt shows
 * literally.
 */
#include "gui/PlainText.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace zentrix {

QString Bounded(const QString& text, int maxLength) {
  if (text.size() <= maxLength) return text;
  if (maxLength <= 0) return {};
  // One character is kept free for the ellipsis, and one more is dropped if the cut would split a
  // surrogate pair. For example, maxLength 5 keeps 4 characters plus U+2026, or only 3 when the
  // fourth is a high surrogate.
  qsizetype keep = maxLength - 1;
  if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
  return text.left(keep) + QChar(0x2026);
}

QString PlainToolTip(const QString& text) {
  const QString bounded = Bounded(text, kMaxHintLength);
  // Text Qt would not take for rich text goes out as is; other text is escaped, and pre-wrap keeps
  // its spaces and line breaks.
  if (!Qt::mightBeRichText(bounded)) return bounded;
  return QStringLiteral("<p style='white-space:pre-wrap'>") + bounded.toHtmlEscaped() + QStringLiteral("</p>");
}

void SetPlainToolTip(QWidget* widget, const QString& text) { widget->setToolTip(PlainToolTip(text)); }

void SetPlainText(QLabel* label, const QString& text) {
  label->setTextFormat(Qt::PlainText);
  label->setText(Bounded(text, kMaxCaptionLength));
}

}  // namespace zentrix
