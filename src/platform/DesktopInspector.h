#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "engines/DeskExp.h"
#include "platform/Geometry.h"
#include "platform/WindowStates.h"

namespace zentrix {

// Pixels of a screen area, row by row, each 0x00RRGGBB.
struct TScreenPixels {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
};

// The display connection broke; the magnifier stops its live update.
class EDesktopError : public EZentrixError {
 public:
  using EZentrixError::EZentrixError;
};

// What the desktop says about a top-level window a user sees.
struct TDesktopWindowInfo {
  std::uint32_t Handle = 0;
  std::string ClassName;
  std::string Text;
  std::uint32_t Process = 0;  // _NET_WM_PID, else the X server's record of the client; 0 unknown
  TRect Rect;                 // the window with its frame, screen coordinates
  TRect ClientRect;           // the window's own area, screen coordinates
};

// The screen and the windows on it, as the magnifier reads them. Every call answers at once:
// what the display server cannot tell (a window gone meanwhile, a property missing) comes back
// empty. A broken connection raises EDesktopError.
class TDesktopInspector {
 public:
  virtual ~TDesktopInspector() = default;
  virtual TPoint PointerPosition() = 0;
  // The area with top left corner (left, top); parts off the screen are black.
  virtual TScreenPixels Capture(int left, int top, int width, int height) = 0;
  // The top-level client window under the point, 0 over the bare desktop.
  virtual std::uint32_t WindowAt(TPoint point) = 0;
  // Class, text, process and rectangles of a window WindowAt gave.
  virtual TDesktopWindowInfo ReadWindow(std::uint32_t window) = 0;
  // Only the two rectangles again; false when the window is gone.
  virtual bool ReadRects(std::uint32_t window, TRect& rect, TRect& clientRect) = 0;
};

// The inspector on an X11 connection (xcb_connection_t*), which the caller keeps open; null
// without one.
std::unique_ptr<TDesktopInspector> MakeX11DesktopInspector(TDisplayConnection display);

// The executable of a process: the target of <procRoot>/PID/exe, or, where that cannot be read
// (another user's process), the name the process gives in <procRoot>/PID/comm; empty when there
// is no such process.
std::string ProcessExecutable(std::uint32_t pid, const std::filesystem::path& procRoot = "/proc");

// What Debian's package database says about the package owning file; empty fields when no
// package owns it or dpkg-query is missing. Runs dpkg-query: call it off the interface thread.
TPackageInfo PackageInfoOfFile(const std::string& file);

}  // namespace zentrix
