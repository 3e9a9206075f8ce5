#pragma once

#include <QString>

class QWidget;

namespace zentrix {

// The program's file dialogs; an empty result means the user cancelled. Preset answers
// (gui/PresetAnswers.h) are taken instead of showing a dialog.
QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
// selectedFilter, when given, holds the filter to start with and receives the one chosen.
QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                     QString* selectedFilter = nullptr);

// A save dialog with a list of choices beside the file name (a file's encodings): choice holds
// the preset index and receives the chosen one. The dialog asks before it overwrites a file and
// adds defaultSuffix to a name without one.
QString SaveFileNameWithChoice(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                               const QString& defaultSuffix, const QString& choiceLabel, const QStringList& choices,
                               int& choice);

}  // namespace zentrix
