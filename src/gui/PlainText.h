#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace zentrix {

// Text from the network or from files (feeds, weather answers, the update page, day names,
// language files) as Qt shows it literally. Qt guesses rich text for tooltips, and for labels
// and message boxes in their default format, whenever a string looks like HTML: a feed title
// of nested tables would be laid out (and can overflow the stack), an <img> loaded.

// How much of such a text a hint or a caption shows; the rest is cut with an ellipsis.
inline constexpr int kMaxHintLength = 1000;
inline constexpr int kMaxCaptionLength = 200;

// text cut to at most maxLength characters (an ellipsis included), never inside a surrogate pair.
QString Bounded(const QString& text, int maxLength);

// A tooltip that shows text literally, bounded to kMaxHintLength: text that Qt would take for
// rich text comes escaped inside a preformatted paragraph, any other text unchanged.
QString PlainToolTip(const QString& text);
void SetPlainToolTip(QWidget* widget, const QString& text);

// Sets a label's text, bounded to kMaxCaptionLength, in plain format.
void SetPlainText(QLabel* label, const QString& text);

}  // namespace zentrix
