#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zentrix {

// Tool windows by kind, in the order a click on the bar re-shows them.
enum class TToolKind {
  tkDeskExp,
  tkCalendar,
  tkWeather,
  tkRSS,
  tkCodeTools,
  tkASCIITable,
  tkNotepad,
  tkCalculator,
  tkSpreadsheet
};
inline constexpr std::size_t kToolKindCount = 9;

// Shortcut codes: virtual key in the low byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000.
inline constexpr int kCtrlAlt = 0x4000 | 0x8000;

// One action of the bar's tool menu: the window it opens (none for the magnifier's switch), the
// menu caption, the window's settings section and class name, its system-wide hot key's id and
// default shortcut, and the window's client size at design.
struct TToolEntry {
  std::optional<TToolKind> Kind;
  std::string_view Action;
  std::string_view Caption;
  std::string_view StoragePath;
  std::string_view ClassName;
  int HotKeyId;  // 1 to 10, also the menu order
  int DefaultShortCut;
  int ClientWidth;
  int ClientHeight;
};

// The one list of the tools, in the order their shortcuts are stored. Adding a tool window means
// adding its row here and its factory to RegisterToolWindows.
inline constexpr std::array<TToolEntry, 10> kTools = {{
    {TToolKind::tkCalculator, "acCalculator", "计算器", "计算器\\", "Twnd_zentrix_Calculator", 3, kCtrlAlt | 'K', 256,
     386},
    {TToolKind::tkCalendar, "acCalendar", "日历", "日历", "Twnd_zentrix_Calendar", 4, kCtrlAlt | 'R', 587, 445},
    {TToolKind::tkDeskExp, "acDeskExp", "桌面放大镜", "桌面浏览器", "Twnd_zentrix_DeskExp", 1, kCtrlAlt | 'L', 256,
     538},
    {std::nullopt, "acDeskExpOnOff", "桌面开关", "", "", 2, kCtrlAlt | 'O', 0, 0},
    {TToolKind::tkNotepad, "acNotepad", "记事本", "记事本", "Twnd_zentrix_Notepad", 7, kCtrlAlt | 'N', 704, 531},
    {TToolKind::tkCodeTools, "acCodeTools", "编码工具", "编码工具", "Twnd_zentrix_CodeTools", 5, kCtrlAlt | 'G', 314,
     475},
    {TToolKind::tkASCIITable, "acASCIITable", "ASCII表", "ASCII表", "Twnd_zentrix_ASCIITable", 6, kCtrlAlt | 'A', 538,
     666},
    {TToolKind::tkRSS, "acRSS", "RSS阅读器", "RSS\\", "Twnd_zentrix_RSS", 9, kCtrlAlt | 'F', 615, 487},
    {TToolKind::tkWeather, "acWeather", "气象预报", "Weather\\", "Twnd_zentrix_Weather", 8, kCtrlAlt | 'W', 469, 626},
    {TToolKind::tkSpreadsheet, "acSpreadsheet", "电子表格", "电子表格", "Twnd_zentrix_SS", 10, kCtrlAlt | 'S', 615,
     412},
}};
inline constexpr std::size_t kHotKeyCount = kTools.size();

// The row of a window kind, of a hot key id (1 to 10), of an action name; the index of an action
// in kTools (-1 for none).
const TToolEntry& ToolOf(TToolKind kind);
const TToolEntry& ToolOfHotKey(int hotKeyId);
int ToolIndex(std::string_view action);

}  // namespace zentrix
