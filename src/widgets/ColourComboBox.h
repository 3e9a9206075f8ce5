#pragma once

#include <QColor>
#include <QComboBox>
#include <QPalette>
#include <QString>
#include <utility>
#include <vector>

namespace zentrix {

// A colour drop-down: the standard colours, on request the palette's system colours, and, last,
// a custom entry that opens the colour dialog. Values are colour references 0x00BBGGRR; a value that is no standard
// colour is shown as the custom entry.
class TColourComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TColourComboBox(QWidget* parent = nullptr);

  int ColourRef() const;
  void SetColourRef(int colourRef);
  bool IsCustom() const { return currentIndex() == CustomIndex(); }
  int CustomIndex() const { return count() - 1; }
  void SetCustomCaption(const QString& caption);

  // Entries for colours of the application's palette, before the custom entry, named as given;
  // calling it again renames them. Such an entry's ColourRef is the palette's colour at the time
  // it is asked for.
  using TSystemColour = std::pair<QPalette::ColorGroup, QPalette::ColorRole>;
  void SetSystemColours(const std::vector<std::pair<TSystemColour, QString>>& colours);

 signals:
  // The user picked an entry or a custom colour (also a custom colour in the custom entry again).
  void ColourChanged();

 private:
  void SetCustom(int colourRef);
  void ChooseCustom();

  int FSystemCount = 0;
  int FCustomRef = 0;
  int FLastIndex = 0;
  QString FCustomCaption = QStringLiteral("Custom...");
};

}  // namespace zentrix
