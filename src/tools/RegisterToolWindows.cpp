/*
 * Registers one factory per tool kind with TToolWindows: nine kinds, each mapped to a lambda that
 * builds that kind's window from the owner widget and the tool context it is given. The lambdas
 * capture nothing, so they stay valid for as long as the registry keeps them and are called only
 * when a window of that kind is made.
 */
#include "tools/ToolWindows.h"
#include "tools/Tools_ASCIITable.h"
#include "tools/Tools_Calc.h"
#include "tools/Tools_Calendar.h"
#include "tools/Tools_CodeTools.h"
#include "tools/Tools_DeskExp.h"
#include "tools/Tools_Notepad.h"
#include "tools/Tools_RSS.h"
#include "tools/Tools_Spreadsheet.h"
#include "tools/Tools_Weather.h"

namespace zentrix {

// Each tool window adds its factory here as it arrives; a kind without one keeps its menu entry
// disabled.
void RegisterToolWindows(TToolWindows& windows) {
  windows.Register(TToolKind::tkCalculator, [](QWidget* owner, const TToolContext& context) {
    return new Twnd_zentrix_Calculator(owner, context);
  });
  windows.Register(TToolKind::tkCalendar, [](QWidget* owner, const TToolContext& context) {
    return new Twnd_zentrix_Calendar(owner, context);
  });
  windows.Register(TToolKind::tkASCIITable, [](QWidget* owner, const TToolContext& context) {
    return new Twnd_zentrix_ASCIITable(owner, context);
  });
  windows.Register(TToolKind::tkCodeTools, [](QWidget* owner, const TToolContext& context) {
    return new Twnd_zentrix_CodeTools(owner, context);
  });
  windows.Register(TToolKind::tkRSS,
                   [](QWidget* owner, const TToolContext& context) { return new Twnd_zentrix_RSS(owner, context); });
  windows.Register(TToolKind::tkDeskExp, [](QWidget* owner, const TToolContext& context) {
    return new Twnd_zentrix_DeskExp(owner, context);
  });
  windows.Register(TToolKind::tkWeather, [](QWidget* owner, const TToolContext& context) {
    return new Twnd_zentrix_Weather(owner, context);
  });
  windows.Register(TToolKind::tkNotepad, [](QWidget* owner, const TToolContext& context) {
    return new Twnd_zentrix_Notepad(owner, context);
  });
  // The spreadsheet kind builds Twnd_zentrix_SS.
  windows.Register(TToolKind::tkSpreadsheet,
                   [](QWidget* owner, const TToolContext& context) { return new Twnd_zentrix_SS(owner, context); });
}

}  // namespace zentrix
