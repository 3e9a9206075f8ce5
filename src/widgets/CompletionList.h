#pragma once

#include <QFrame>
#include <QPoint>
#include <QString>
#include <utility>
#include <vector>

class QLabel;
class QTreeWidget;

namespace zentrix {

// A list of proposals for an editor: a title over two columns, the text a proposal inserts in
// bold and its description. It is a window of its own so that long descriptions are not cut at
// the editor's edge, and it never takes the focus: the editor keeps the keyboard and passes on
// the keys that move in the list.
class TCompletionList : public QFrame {
  Q_OBJECT

 public:
  explicit TCompletionList(QWidget* owner);

  void SetTitle(const QString& title);
  // Insert text and description of every proposal; all of them shown.
  void SetEntries(const std::vector<std::pair<QString, QString>>& entries);
  // Shows only the proposals at indexes (in the list's order) and selects the first of them.
  void ShowOnly(const std::vector<std::size_t>& indexes);
  // The selected proposal's index, -1 when none is shown.
  int Current() const;
  // Moves the selection by delta shown rows, stopping at the ends.
  void MoveCurrent(int delta);
  int ShownCount() const;
  QString InsertText(int index) const;
  QString Description(int index) const;
  // Opens the list with its top left at globalPos, sized to its contents within the screen.
  void Popup(QPoint globalPos);

 signals:
  // A proposal was double-clicked.
  void Chosen(int index);

 private:
  QLabel* FTitle;
  QTreeWidget* FList;
};

}  // namespace zentrix
