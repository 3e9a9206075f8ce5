#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <vector>

#include "astro/CalendarEvents.h"
#include "sysinfo/TZif.h"
#include "tools/ToolWindow.h"

class QSplitter;
class QTableWidget;

namespace zentrix {

class TMCalendar;

// The calendar: a month grid with the day names of the bar's list in its cells, the Hebrew date
// of the selected day, and the coming events of the sky, the calendar and the time zone.
class Twnd_zentrix_Calendar : public TToolWindow {
  Q_OBJECT

 public:
  Twnd_zentrix_Calendar(QWidget* owner, const TToolContext& context);
  ~Twnd_zentrix_Calendar() override;

  // The zone whose time changes the list shows; the process's own zone until set.
  void SetZone(const TPosixTZ& zone);
  // The rows the list shows, in its order.
  const std::vector<TCalendarEvent>& Events() const { return FEvents; }
  // The day the list was filled on.
  TDateTime FilledOn() const { return FFilledOn; }

  void bTodayClick();
  void bPrevMonthClick();
  void bNextMonthClick();
  void ListDblClick(int row);

  QWidget* CalTitle;
  QPushButton* bToday;
  QPushButton* bPrevMonth;
  QPushButton* bNextMonth;
  QLabel* Title;
  TMCalendar* Calendar;
  QLabel* JD;
  QSplitter* Splitter;
  QTableWidget* List;

 protected:
  void FormShow() override;

 private:
  void RefreshTitle();
  void SetTitleText();
  void FillList();
  void LangCtrlLanguageChanged();
  void CalendarSelectCell(TDateTime date);

  const TInterfaceTexts& FTexts;
  const TClock& FClock;
  std::filesystem::path FNamesFile;
  std::vector<std::string> FDayNames;
  TPosixTZ FZone;
  std::vector<TCalendarEvent> FEvents;
  TDateTime FFilledOn = 0;
};

}  // namespace zentrix
