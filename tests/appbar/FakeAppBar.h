/*
 * Fakes for the desktop shell and the window that TAppBar drives. TFakeAppBarShell answers app-bar
 * messages from maps keyed by window handle: each bar's notification sink, edge and reserved
 * strip, and each edge's auto-hide holder. It also passes notifications to the registered sinks.
 * TFakeAppBarWindow stores bounds, frame, activation, timers, posted tasks and shown messages. Its
 * clock moves forward by FFrameMs each time a slide frame is shown, which makes slide steps
 * predictable, and posted tasks wait until a test calls RunPosted. Tests read both fakes' public
 * fields directly.
 */
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "appbar/AppBarWindow.h"
#include "platform/AppBarShell.h"

namespace zentrix::test {

// A desktop that keeps bars the way the shell does: each registered window may reserve one strip,
// each edge has at most one auto-hide bar, and a query leaves out the other bars' strips.
class TFakeAppBarShell : public TAppBarShell {
 public:
  struct TBar {
    // Left null for foreign bars, so Notify skips them.
    TAppBarNotifySink* Sink = nullptr;
    // A bar that has registered but not yet set a position counts as floating, so its strip is
    // left out of nobody's rectangle.
    std::uint32_t Edge = abeFloat;
    TRect Reserved;
  };

  explicit TFakeAppBarShell(TRect screen = {0, 0, 1024, 768}) : FScreen(screen) {}

  // Every message is appended to FSent, including ones that fail, so tests can count how many a
  // bar sent.
  std::uintptr_t SendAppBarMessage(TAppBarMessage message, TAppBarData& data) override {
    FSent.push_back(message);
    switch (message) {
      case TAppBarMessage::abmNew:
        // A second registration of the same window is refused with 0.
        if (FBars.count(data.Window)) return 0;
        FBars[data.Window].Sink = data.Callback;
        return 1;
      case TAppBarMessage::abmRemove:
        FBars.erase(data.Window);
        // Removing a bar also releases any edge it held for auto hide.
        for (auto& [edge, window] : FAutoHide)
          if (window == data.Window) window = 0;
        return 1;
      case TAppBarMessage::abmQueryPos:
        data.Rect = LeaveOutOthers(data.Window, data.Rect);
        return 1;
      case TAppBarMessage::abmSetPos: {
        // operator[] creates the entry if needed, so a window that never registered still gets a
        // strip here.
        TBar& bar = FBars[data.Window];
        bar.Edge = data.Edge;
        // An empty rectangle is stored as an empty TRect{}, which Reserved and LeaveOutOthers
        // treat as holding nothing.
        bar.Reserved = data.Rect.IsEmpty() ? TRect{} : data.Rect;
        return 1;
      }
      case TAppBarMessage::abmGetAutoHideBar:
        // Gives 0 for an edge nobody holds.
        return FAutoHide[data.Edge];
      case TAppBarMessage::abmSetAutoHideBar: {
        TNativeWindow& holder = FAutoHide[data.Edge];
        // A non-zero lParam claims the edge and fails if another window holds it; a zero lParam
        // releases the edge, and only the holder may do that.
        if (data.lParam != 0) {
          if (holder != 0 && holder != data.Window) return 0;
          holder = data.Window;
          return 1;
        }
        if (holder != data.Window) return 0;
        holder = 0;
        return 1;
      }
      case TAppBarMessage::abmActivate:
      case TAppBarMessage::abmWindowPosChanged:
        return 1;
    }
    return 0;
  }

  TRect PrimaryScreen() const override {
    // The root size is taken from FScreen's right and bottom, so the root is assumed to start at
    // 0, 0.
    return ChooseMonitor(FMonitors, FMonitorName, {FScreen.Right, FScreen.Bottom});
  }
  // Passing handle 0 leaves out every bar's strip, since no bar has handle 0.
  TRect WorkArea() const override { return LeaveOutOthers(0, PrimaryScreen()); }
  std::vector<TMonitor> Monitors() const override { return FMonitors; }
  void SetMonitorName(const std::string& name) override { FMonitorName = name; }
  // Monitors come and go: bars hear of it as the desktop tells them.
  void SetMonitors(std::vector<TMonitor> monitors) {
    FMonitors = std::move(monitors);
    Notify(TAppBarNotification::abnPosChanged, 0);
  }
  void SetZOrder(TNativeWindow window, TAppBarZOrder order) override { FZOrder[window] = order; }
  void ShowTaskbarButton(TNativeWindow window, bool show) override { FTaskbarButton[window] = show; }

  // Tells every registered bar, as the desktop does.
  void Notify(TAppBarNotification code, std::intptr_t lParam) {
    // The sinks are collected first, so a bar that registers or removes itself while handling a
    // notification cannot disturb the walk over FBars.
    std::vector<TAppBarNotifySink*> sinks;
    for (auto& [window, bar] : FBars)
      if (bar.Sink) sinks.push_back(bar.Sink);
    for (TAppBarNotifySink* sink : sinks) sink->AppBarNotify(code, lParam);
  }

  // Another program's bar that reserves a strip.
  void AddForeignBar(TNativeWindow window, TAppBarEdge edge, TRect strip) { FBars[window] = {nullptr, edge, strip}; }

  TRect Reserved(TNativeWindow window) const {
    auto it = FBars.find(window);
    return it == FBars.end() ? TRect{} : it->second.Reserved;
  }
  bool IsRegistered(TNativeWindow window) const { return FBars.count(window) != 0; }

  TRect FScreen;  // the root window
  std::vector<TMonitor> FMonitors;
  std::string FMonitorName;
  std::map<TNativeWindow, TBar> FBars;
  std::map<std::uint32_t, TNativeWindow> FAutoHide;
  std::map<TNativeWindow, TAppBarZOrder> FZOrder;
  std::map<TNativeWindow, bool> FTaskbarButton;
  std::vector<TAppBarMessage> FSent;

 private:
  // Narrows rect past each other bar's non-empty strip on that bar's edge: a top strip ending at
  // 25 raises rect.Top to 25, and a left strip ending at 50 moves rect.Left to 50. Floating bars
  // have no effect.
  TRect LeaveOutOthers(TNativeWindow self, TRect rect) const {
    for (const auto& [window, bar] : FBars) {
      if (window == self || bar.Reserved.IsEmpty()) continue;
      switch (bar.Edge) {
        case abeLeft:
          rect.Left = std::max(rect.Left, bar.Reserved.Right);
          break;
        case abeTop:
          rect.Top = std::max(rect.Top, bar.Reserved.Bottom);
          break;
        case abeRight:
          rect.Right = std::min(rect.Right, bar.Reserved.Left);
          break;
        case abeBottom:
          rect.Bottom = std::min(rect.Bottom, bar.Reserved.Top);
          break;
        default:
          break;
      }
    }
    return rect;
  }
};

// A window that records what the bar does to it. Its clock moves one frame per slide step.
class TFakeAppBarWindow : public TAppBarWindow {
 public:
  explicit TFakeAppBarWindow(TNativeWindow handle, TRect bounds = {100, 100, 300, 140})
      : FHandle(handle), FBounds(bounds) {}

  TNativeWindow Handle() const override { return FHandle; }
  TRect Bounds() const override { return FBounds; }
  void SetBounds(const TRect& bounds) override {
    FBounds = bounds;
    // Every call is kept in order, which is how the slide tests read each step.
    FBoundsSet.push_back(bounds);
  }
  bool Framed() const override { return FFramed; }
  void SetFramed(bool framed) override {
    FFramed = framed;
    // Counts every call, even one that sets the same value.
    ++FFrameChanges;
  }
  bool IsActive() const override { return FActive; }
  bool IsShown() const override { return FShown; }
  bool DragFullWindows() const override { return FDragFullWindows; }
  std::int64_t TickMs() const override { return FTick; }
  // Advances the fake clock by FFrameMs, so slide steps show elapsed time without real waiting.
  void SlideFrameShown() override { FTick += FFrameMs; }
  void SetTimer(TAppBarTimer timer, std::int32_t intervalMs, bool enabled) override {
    FTimers[timer] = {intervalMs, enabled};
  }
  void Post(std::function<void()> task) override { FPosted.push_back(std::move(task)); }
  void ShowInformation(const std::string& text) override { FMessages.push_back(text); }

  // Runs tasks first-in, first-out, including tasks posted while running, until none are left.
  // Each task is moved out and popped before it runs.
  void RunPosted() {
    while (!FPosted.empty()) {
      auto task = std::move(FPosted.front());
      FPosted.pop_front();
      task();
    }
  }

  struct TTimerState {
    std::int32_t Interval = 0;
    bool Enabled = false;
  };

  TNativeWindow FHandle;
  TRect FBounds;
  std::vector<TRect> FBoundsSet;
  // Starts framed, so a bar that docks has to remove the frame itself.
  bool FFramed = true;
  int FFrameChanges = 0;
  bool FActive = false;
  bool FShown = true;
  bool FDragFullWindows = true;
  std::int64_t FTick = 5000;
  std::int64_t FFrameMs = 100;
  std::map<TAppBarTimer, TTimerState> FTimers;
  std::deque<std::function<void()>> FPosted;
  std::vector<std::string> FMessages;
};

}  // namespace zentrix::test
