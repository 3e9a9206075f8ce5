#include "tools/ToolWindows.h"
#include "tools/Tools_Calc.h"
#include "tools/Tools_CodeTools.h"
#include "tools/Tools_Notepad.h"

namespace zentrix {

// Each tool window adds its factory here as it arrives; a kind without one keeps its menu entry
// disabled.
void RegisterToolWindows(TToolWindows& windows) {
  windows.Register(TToolKind::tkCalculator, [](QWidget* owner, const TToolContext& context) {
    return new Twnd_zentrix_Calculator(owner, context);
  });
  windows.Register(TToolKind::tkCodeTools, [](QWidget* owner, const TToolContext& context) {
    return new Twnd_zentrix_CodeTools(owner, context);
  });
  windows.Register(TToolKind::tkNotepad, [](QWidget* owner, const TToolContext& context) {
    return new Twnd_zentrix_Notepad(owner, context);
  });
}

}  // namespace zentrix
