/*
 * Holds four FIFO queues of canned answers (buttons, file names, query answers and list choices)
 * and a log of answered texts, each in a function-local static. Push adds to the back and Take
 * removes from the front. An empty queue gives nullopt, so the caller shows the real dialog. Clear
 * empties every queue and the log; Pending counts the queues but not the log.
 */
#include "gui/PresetAnswers.h"

#include <deque>

namespace zentrix::preset_answers {

namespace {

std::deque<int>& Buttons() {
  static std::deque<int> buttons;
  return buttons;
}

std::deque<QString>& FileNames() {
  static std::deque<QString> names;
  return names;
}

std::deque<std::optional<QString>>& QueryAnswers() {
  static std::deque<std::optional<QString>> answers;
  return answers;
}

std::deque<int>& Choices() {
  static std::deque<int> choices;
  return choices;
}

QStringList& AnsweredTexts() {
  static QStringList texts;
  return texts;
}

}  // namespace

void PushButton(int button) { Buttons().push_back(button); }

void PushFileName(const QString& fileName) { FileNames().push_back(fileName); }

void PushQueryAnswer(std::optional<QString> answer) { QueryAnswers().push_back(std::move(answer)); }

void PushChoice(int index) { Choices().push_back(index); }

std::optional<int> TakeChoice() {
  if (Choices().empty()) return std::nullopt;
  const int index = Choices().front();
  Choices().pop_front();
  return index;
}

// The text is logged only when a button is actually taken, so Answered lists boxes answered by
// presets, not every box shown.
std::optional<int> TakeButton(const QString& text) {
  if (Buttons().empty()) return std::nullopt;
  AnsweredTexts().push_back(text);
  const int button = Buttons().front();
  Buttons().pop_front();
  return button;
}

std::optional<QString> TakeFileName() {
  if (FileNames().empty()) return std::nullopt;
  QString name = FileNames().front();
  FileNames().pop_front();
  return name;
}

// The outer optional says whether an answer was queued; the inner one says whether that answer is
// a cancel.
std::optional<std::optional<QString>> TakeQueryAnswer(const QString& text) {
  if (QueryAnswers().empty()) return std::nullopt;
  AnsweredTexts().push_back(text);
  auto answer = QueryAnswers().front();
  QueryAnswers().pop_front();
  return answer;
}

QStringList Answered() { return AnsweredTexts(); }

int Pending() {
  return static_cast<int>(Buttons().size() + FileNames().size() + QueryAnswers().size() + Choices().size());
}

void Clear() {
  Buttons().clear();
  FileNames().clear();
  QueryAnswers().clear();
  Choices().clear();
  AnsweredTexts().clear();
}

}  // namespace zentrix::preset_answers
