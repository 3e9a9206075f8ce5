#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace zentrix {

// The one-line input query: an edit box holding text (at most maxLength characters) under an
// optional prompt, with OK and Cancel. The edited text on OK, nothing on Cancel. A preset answer
// (gui/PresetAnswers.h) is taken instead of showing the query.
std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt, const QString& text,
                                  int maxLength = 255);

}  // namespace zentrix
