/*
 * Implements the docking logic of TAppBar. Every state change goes through SetEdge, which
 * registers the bar's strip with the shell via Send, computes the strip with GetDockRect and
 * AdjustForAutoHide, and moves the window with SlideTo. The settings record FABS is the state
 * every handler reads; LoadSettings, ExitSizeMove and Create rewrite it. A drag runs
 * EnterSizeMove, then Moving for each step, then ExitSizeMove. FabEdgeProposedPrev carries the
 * proposal between these calls and is abeUnknown outside a drag.
 */
#include "appbar/AppBar.h"

#include <cstdlib>

namespace zentrix {
namespace {

// Relies on the sizing answers lying contiguously in THitTest, from htLeft to htBottomRight.
bool IsSizingAnswer(THitTest h) { return h >= THitTest::htLeft && h <= THitTest::htBottomRight; }

// A value moving from v0 to v1 at t of span ms; integer division as the step arithmetic has it.
std::int32_t SlideValue(std::int32_t v0, std::int32_t v1, std::int64_t t, std::int64_t span) {
  // The product is taken in 64 bits so it cannot overflow. For example, v0 100, v1 0, t 30 and
  // span 200 give 100 - 3000/200 = 85.
  return static_cast<std::int32_t>(v0 - t * (std::int64_t{v0} - v1) / span);
}

}  // namespace

TAppBar::TAppBar(TAppBarShell& shell, TAppBarWindow& window, const TInterfaceTexts& texts, TAppBarMetrics metrics)
    : FShell(shell), FWindow(window), FTexts(texts), FMetrics(metrics) {
  const TRect screen = FShell.PrimaryScreen();
  // Defaults are sized from the primary screen at construction; LoadSettings may replace the whole
  // record later.
  FABS = DefaultAppBarSettings({screen.Width(), screen.Height()});
}

// Passes this bar as the notification sink. The rectangle the shell may adjust is copied back into
// rect when one was given, and the shell's answer is returned as it is.
std::uintptr_t TAppBar::Send(TAppBarMessage message, std::uint32_t edge, TRect* rect, std::intptr_t lParam) {
  TAppBarData data;
  data.Window = FWindow.Handle();
  data.Callback = this;
  data.Edge = edge;
  if (rect) data.Rect = *rect;
  data.lParam = lParam;
  const std::uintptr_t result = FShell.SendAppBarMessage(message, data);
  if (rect) *rect = data.Rect;
  return result;
}

TAppBarEdge TAppBar::Edge() const { return FabEdgeProposedPrev != abeUnknown ? FabEdgeProposedPrev : FABS.abEdge; }

void TAppBar::SetSlideTime(std::int32_t ms) {
  FABS.nTimerInterval = ms;
  // Applies the new interval but keeps the check timer's current on or off state; the same holds
  // for the reaction timer below.
  FWindow.SetTimer(TAppBarTimer::attCheck, ms, FCheckTimerEnabled);
}

void TAppBar::SetReactionTime(std::int32_t ms) {
  FReactionTime = ms;
  FWindow.SetTimer(TAppBarTimer::attReaction, ms, FReactionTimerEnabled);
}

void TAppBar::SetEdge(TAppBarEdge state) {
  // First releases any auto-hide claim this window holds. Each edge is asked for its owner, and
  // only a match with this window is released, with lParam 0.
  for (std::uint32_t edge = abeLeft; edge <= abeBottom; ++edge) {
    if (Send(TAppBarMessage::abmGetAutoHideBar, edge) == FWindow.Handle()) {
      Send(TAppBarMessage::abmSetAutoHideBar, edge, nullptr, 0);
      break;
    }
  }

  // AdjustForAutoHide reads FABS.abEdge, so the new state must be stored before the docked branch
  // uses it.
  FABS.abEdge = state;
  if (state == abeUnknown) {
    // abeUnknown unregisters the bar from the shell; Destroy leaves this way.
    Send(TAppBarMessage::abmRemove, abeFloat);
  } else if (state == abeFloat) {
    TRect none;
    // A floating bar reserves an empty strip and goes back to its stored floating rectangle.
    Send(TAppBarMessage::abmSetPos, abeFloat, &none);
    FWindow.SetBounds(FABS.rcFloat);
  } else {
    // If the shell refuses auto hide on this edge (answer 0), auto hide is switched off in the
    // record and the user is told. The bar then docks as a reserving strip.
    if (FABS.bAutohide && Send(TAppBarMessage::abmSetAutoHideBar, state, nullptr, 1) == 0) {
      FABS.bAutohide = false;
      ShowAutoHideRefused();
    }
    TRect rect;
    GetDockRect(state, rect);
    // An auto-hidden bar reserves an empty rectangle; otherwise the strip from GetDockRect is
    // reserved.
    if (FABS.bAutohide) {
      TRect none;
      Send(TAppBarMessage::abmSetPos, abeLeft, &none);
    } else {
      Send(TAppBarMessage::abmSetPos, state, &rect);
    }
    // Uses the current visibility, so a hidden bar stays hidden after re-docking.
    AdjustForAutoHide(FbAutoHideIsVisible, rect);
    SlideTo(rect);
  }

  // While a full-screen application is open, an always-on-top bar goes to the bottom.
  if (FABS.bAlwaysOnTop)
    FShell.SetZOrder(FWindow.Handle(), FbFullScreenAppOpen ? TAppBarZOrder::azBottom : TAppBarZOrder::azTopmost);
  else
    FShell.SetZOrder(FWindow.Handle(), TAppBarZOrder::azNoTopmost);

  Send(TAppBarMessage::abmActivate, abeFloat);
  StyleForState(false, state);

  switch (FABS.abTaskEntry) {
    case abtShow:
      FShell.ShowTaskbarButton(FWindow.Handle(), true);
      break;
    case abtHide:
      FShell.ShowTaskbarButton(FWindow.Handle(), false);
      break;
    // The button is shown only while floating; on unregistering it is left as it was.
    case abtFloatDependent:
      if (state != abeUnknown) FShell.ShowTaskbarButton(FWindow.Handle(), state == abeFloat);
      break;
  }
}

void TAppBar::GetDockRect(TAppBarEdge state, TRect& rect) const {
  // Only the four docked states change rect; for floating and unknown, the caller's rectangle
  // stays.
  if (!IsDockedEdge(state)) return;
  rect = FShell.PrimaryScreen();
  // Auto-hidden bars take the whole screen edge because they reserve nothing. Other bars take the
  // rectangle the shell answers to the query.
  if (!FABS.bAutohide) {
    // QueryPos only reports; asking it changes nothing, so a const bar may ask.
    TAppBarData data;
    data.Window = FWindow.Handle();
    data.Edge = state;
    data.Rect = rect;
    FShell.SendAppBarMessage(TAppBarMessage::abmQueryPos, data);
    rect = data.Rect;
  }
  // The strip keeps its extent along the edge and takes the dock size across it. For example, top
  // on a 1920x1080 screen at 0,0 with szDockSize.cy 30 gives 0,0,1920,30.
  switch (state) {
    case abeLeft:
      rect.Right = rect.Left + FABS.szDockSize.cx;
      break;
    case abeTop:
      rect.Bottom = rect.Top + FABS.szDockSize.cy;
      break;
    case abeRight:
      rect.Left = rect.Right - FABS.szDockSize.cx;
      break;
    case abeBottom:
      rect.Top = rect.Bottom - FABS.szDockSize.cy;
      break;
    default:
      break;
  }
}

bool TAppBar::AdjustForAutoHide(bool show, TRect& rect) const {
  if (!IsDockedEdge(FABS.abEdge) || !FABS.bAutohide) return false;
  const TRect screen = FShell.PrimaryScreen();
  // With the default metrics the sliver is 2 pixels, so a hidden 30-pixel top bar sits at Top + 2
  // - 30, which is 28 pixels above the screen.
  const std::int32_t sliverX = 2 * FMetrics.BorderX, sliverY = 2 * FMetrics.BorderY;
  const std::int32_t w = rect.Width(), h = rect.Height();
  // The monitor need not start at the root's origin: along the edge the bar starts where it does.
  switch (FABS.abEdge) {
    case abeLeft:
      rect = rect.MovedTo(show ? screen.Left : screen.Left + sliverX - w, screen.Top);
      break;
    case abeTop:
      rect = rect.MovedTo(screen.Left, show ? screen.Top : screen.Top + sliverY - h);
      break;
    case abeRight:
      rect = rect.MovedTo(show ? screen.Right - w : screen.Right - sliverX, screen.Top);
      break;
    case abeBottom:
      rect = rect.MovedTo(screen.Left, show ? screen.Bottom - h : screen.Bottom - sliverY);
      break;
    default:
      break;
  }
  return true;
}

void TAppBar::SetAutoHideVisible(bool show) {
  TRect rect = FWindow.Bounds();
  // Visibility is reset to shown first, so a floating or non-auto-hide bar, for which
  // AdjustForAutoHide declines, counts as visible.
  FbAutoHideIsVisible = true;
  if (AdjustForAutoHide(show, rect)) {
    FbAutoHideIsVisible = show;
    SlideTo(rect);
  }
}

void TAppBar::SlideTo(const TRect& target) {
  const TRect from = FWindow.Bounds();
  const std::int64_t span = FABS.nTimerInterval;
  if (FABS.bSlideEffect && target != from && span > 0 && FWindow.IsShown()) {
    const std::int64_t start = FWindow.TickMs();
    // Blocks the caller for about span milliseconds. Steps follow real elapsed time, not a frame
    // count, so slow frames give fewer steps.
    for (std::int64_t t = 0; t < span; t = FWindow.TickMs() - start) {
      const std::int32_t left = SlideValue(from.Left, target.Left, t, span);
      const std::int32_t top = SlideValue(from.Top, target.Top, t, span);
      const std::int32_t width = SlideValue(from.Width(), target.Width(), t, span);
      const std::int32_t height = SlideValue(from.Height(), target.Height(), t, span);
      FWindow.SetBounds({left, top, left + width, top + height});
      FWindow.SlideFrameShown();
    }
  }
  // The exact target is set at the end, since the loop stops before t reaches span.
  FWindow.SetBounds(target);
}

void TAppBar::StyleForState(bool proposedOnly, TAppBarEdge state) {
  // A proposal during a drag restyles only when whole windows are dragged; otherwise the style
  // follows at ExitSizeMove through SetEdge.
  if (proposedOnly && !FWindow.DragFullWindows()) return;
  const bool framed = state == abeFloat;
  if (FWindow.Framed() != framed) FWindow.SetFramed(framed);
}

std::string TAppBar::AutoHideRefusedText(const TInterfaceTexts& texts) {
  return texts.Get("lc_AutoHideRefused",
                   "There is already an auto hidden window on this edge.\n\r"
                   "Only one auto hidden window is allowed on each edge.");
}

void TAppBar::ShowAutoHideRefused() { FWindow.ShowInformation(AutoHideRefusedText(FTexts)); }

void TAppBar::FullScreenAppNotify(bool open) {
  // SetEdge, re-run by UpdateBar, reads this flag to choose the z-order.
  FbFullScreenAppOpen = open;
  UpdateBar();
}

void TAppBar::PositionChangedNotify() {
  // Floating and auto-hidden bars reserve no strip, so only a reserving docked bar re-docks when
  // the shell reports a position change.
  if (FABS.abEdge != abeFloat && !FABS.bAutohide) UpdateBar();
}

void TAppBar::WindowArrangeNotify(bool /*beginning*/) {}

void TAppBar::UpdateBar() { SetEdge(Edge()); }

bool TAppBar::LoadSettings() {
  // With no file, or a file that cannot be read, the record stays untouched and false is returned.
  if (FSettingsFile.empty()) return false;
  const std::optional<TAppBarSettings> stored = ReadAppBarSettingsFile(FSettingsFile);
  if (!stored) return false;
  FABS = *stored;
  return true;
}

bool TAppBar::SaveSettings() {
  if (FSettingsFile.empty()) return false;
  return WriteAppBarSettingsFile(FSettingsFile, FABS);
}

void TAppBar::Create() {
  FCheckTimerEnabled = true;
  // The check timer runs from creation at the slide interval. The reaction timer stays off until
  // the pointer reaches a hidden bar.
  FWindow.SetTimer(TAppBarTimer::attCheck, FABS.nTimerInterval, true);
  FReactionTimerEnabled = false;
  FWindow.SetTimer(TAppBarTimer::attReaction, FReactionTime, false);
  // The floating rectangle keeps its size and starts where the window is.
  const TRect bounds = FWindow.Bounds();
  // Only the position follows the window; the floating size stays the stored one.
  FABS.rcFloat = FABS.rcFloat.MovedTo(bounds.Left, bounds.Top);
  Send(TAppBarMessage::abmNew, abeFloat);
  UpdateBar();
  // Once the loop runs, an empty move records the sizes and docks again with them.
  FWindow.Post([this] {
    EnterSizeMove();
    ExitSizeMove();
  });
}

void TAppBar::Destroy() {
  FCheckTimerEnabled = false;
  FWindow.SetTimer(TAppBarTimer::attCheck, FABS.nTimerInterval, false);
  FReactionTimerEnabled = false;
  FWindow.SetTimer(TAppBarTimer::attReaction, FReactionTime, false);
  // When saving is off, the stored record is reloaded over this run's changes and written back
  // with saving still off. If nothing can be loaded, the current record is written instead.
  if (!FABS.bSaveSettings) {
    // Write back what is stored, so that a run that was not to save changes nothing.
    LoadSettings();
    FABS.bSaveSettings = false;
  }
  SaveSettings();
  // Unregisters only after the record has been written, so the saved edge is the one the bar had.
  SetEdge(abeUnknown);
}

void TAppBar::AppBarNotify(TAppBarNotification code, std::intptr_t lParam) {
  switch (code) {
    case TAppBarNotification::abnPosChanged:
      PositionChangedNotify();
      break;
    case TAppBarNotification::abnFullScreenApp:
      FullScreenAppNotify(lParam != 0);
      break;
    case TAppBarNotification::abnWindowArrange:
      WindowArrangeNotify(lParam != 0);
      break;
    case TAppBarNotification::abnStateChange:
      break;
  }
}

void TAppBar::CheckTimerFired(TPoint cursor) {
  const TRect bounds = FWindow.Bounds();
  // The neighbourhood is the bar grown on each side by twice the double-click size, 8 pixels with
  // the defaults. The bar hides only when it is inactive and the pointer is outside that area.
  const std::int32_t dx = 2 * FMetrics.DoubleClickX, dy = 2 * FMetrics.DoubleClickY;
  const TRect near{bounds.Left - dx, bounds.Top - dy, bounds.Right + dx, bounds.Bottom + dy};
  if (!FWindow.IsActive() && !near.Contains(cursor)) SetAutoHideVisible(false);
}

void TAppBar::ReactionTimerFired() {
  // Runs once the reaction time has passed over a hidden bar; a single show then stops the timer.
  SetAutoHideVisible(true);
  FReactionTimerEnabled = false;
  FWindow.SetTimer(TAppBarTimer::attReaction, FReactionTime, false);
}

void TAppBar::NcMouseMove() {
  // The reaction timer runs only while the bar is hidden; over a shown bar it is switched off.
  FReactionTimerEnabled = !FbAutoHideIsVisible;
  FWindow.SetTimer(TAppBarTimer::attReaction, FReactionTime, FReactionTimerEnabled);
}

void TAppBar::Activated(bool active) {
  // Losing focus hides an auto-hidden bar at once; the shell hears of the activation either way.
  if (!active) SetAutoHideVisible(false);
  Send(TAppBarMessage::abmActivate, abeFloat);
}

void TAppBar::WindowPosChanged() { Send(TAppBarMessage::abmWindowPosChanged, abeFloat); }

THitTest TAppBar::NcHitTest(THitTest answer, TPoint cursor, const TRect& client, bool primaryButtonDown,
                            bool childUnderCursor) const {
  // A primary-button press on bare client area counts as the caption, so the bar's body drags it;
  // children under the cursor keep their clicks.
  if (primaryButtonDown && answer == THitTest::htClient && !childUnderCursor) return THitTest::htCaption;
  if (!IsSizingAnswer(answer)) return answer;
  // A zero size increment on an axis forbids sizing along that axis.
  const bool sizeX = FABS.szSizeInc.cx != 0, sizeY = FABS.szSizeInc.cy != 0;

  if (FABS.abEdge == abeFloat) {
    switch (answer) {
      case THitTest::htLeft:
      case THitTest::htRight:
        return sizeX ? answer : THitTest::htBorder;
      case THitTest::htTop:
      case THitTest::htBottom:
        return sizeY ? answer : THitTest::htBorder;
      default:
        break;
    }
    // A corner keeps both axes, narrows to the one allowed side, or becomes plain border. For
    // example, with only sizeX, htTopLeft gives htLeft.
    if (sizeX && sizeY) return answer;
    if (!sizeX && !sizeY) return THitTest::htBorder;
    const bool top = answer == THitTest::htTopLeft || answer == THitTest::htTopRight;
    const bool left = answer == THitTest::htTopLeft || answer == THitTest::htBottomLeft;
    if (sizeX) return left ? THitTest::htLeft : THitTest::htRight;
    return top ? THitTest::htTop : THitTest::htBottom;
  }

  // A docked bar sizes only from the edge facing the screen's middle, and only with the cursor
  // beyond the client area on that side; every other sizing answer becomes plain border.
  switch (FABS.abEdge) {
    case abeLeft:
      if (sizeX && cursor.X >= client.Right) return THitTest::htRight;
      break;
    case abeTop:
      if (sizeY && cursor.Y >= client.Bottom) return THitTest::htBottom;
      break;
    case abeRight:
      if (sizeX && cursor.X < client.Left) return THitTest::htLeft;
      break;
    case abeBottom:
      if (sizeY && cursor.Y < client.Top) return THitTest::htTop;
      break;
    default:
      break;
  }
  return THitTest::htBorder;
}

// With a proposal set, Edge and ExitSizeMove treat a drag as under way.
void TAppBar::EnterSizeMove() { FabEdgeProposedPrev = FABS.abEdge; }

TAppBarEdge TAppBar::ProposeState(TPoint cursor, bool ctrlHeld) const {
  if (ctrlHeld && (FABS.abFlags & abfAllowFloat)) return abeFloat;
  return EdgeFromPoint(FABS.abFlags, cursor);
}

TAppBarEdge TAppBar::EdgeFromPoint(std::uint8_t flags, TPoint point) const {
  const bool floatAllowed = (flags & abfAllowFloat) != 0;
  if (floatAllowed) {
    const TRect work = FShell.WorkArea();
    const TRect inner{work.Left + FMetrics.VScrollWidth, work.Top + FMetrics.HScrollHeight,
                      work.Right - FMetrics.VScrollWidth, work.Bottom - FMetrics.HScrollHeight};
    // A point more than a scroll bar's width inside every side of the work area floats; so does
    // any point when no edge is allowed.
    if (inner.Contains(point) || (flags & kAppBarAllEdgeFlags) == 0) return abeFloat;
  }
  const TRect screen = FShell.PrimaryScreen();
  const std::int64_t w = screen.Width(), h = screen.Height();
  const std::int64_t dx = point.X - (screen.Left + w / 2), dy = point.Y - (screen.Top + h / 2);
  TAppBarEdge edge;
  // Compares slopes without division to find the screen triangle the point lies in. On 1920x1080
  // at 0,0, the point 1800,600 gives dx 840 and dy 60; since 1920*60 <= 1080*840, the edge is
  // right.
  if (w * std::llabs(dy) <= h * std::llabs(dx))
    edge = dx >= 0 ? abeRight : abeLeft;
  else
    edge = dy >= 0 ? abeBottom : abeTop;
  // An edge's flag bit is 1 shifted by its enum value. A disallowed edge falls back to floating,
  // or else to the current edge.
  if (flags & (1u << edge)) return edge;
  return floatAllowed ? abeFloat : FABS.abEdge;
}

void TAppBar::Moving(TPoint cursor, bool ctrlHeld, TRect& dragRect) {
  const TAppBarEdge proposal = ProposeState(cursor, ctrlHeld);
  // On the step where the proposal first turns to floating, the drag rectangle takes the floating
  // size, centred on the cursor horizontally with its top at the cursor. For example, width 200 at
  // cursor x 500 gives left 400.
  if (FabEdgeProposedPrev != abeFloat && proposal == abeFloat) {
    const std::int32_t w = FABS.rcFloat.Width(), h = FABS.rcFloat.Height();
    dragRect = {cursor.X - w / 2, cursor.Y, cursor.X - w / 2 + w, cursor.Y + h};
  }
  FabEdgeProposedPrev = proposal;
  // A docked proposal replaces the drag rectangle with that edge's strip; a floating one keeps it.
  GetDockRect(proposal, dragRect);
  StyleForState(true, proposal);
}

void TAppBar::ExitSizeMove() {
  const TAppBarEdge before = FABS.abEdge;
  // Without a move under way there is no proposal: the bar stays where it is.
  const TAppBarEdge proposal = FabEdgeProposedPrev != abeUnknown ? FabEdgeProposedPrev : before;
  FabEdgeProposedPrev = abeUnknown;
  const TRect bounds = FWindow.Bounds();
  // Only a drag ending in the state it began in counts as a resize and records the new thickness;
  // Create's empty move is one.
  if (proposal == before) {
    if (proposal == abeTop || proposal == abeBottom) FABS.szDockSize.cy = bounds.Height();
    if (proposal == abeLeft || proposal == abeRight) FABS.szDockSize.cx = bounds.Width();
  }
  if (proposal == abeFloat) {
    if (before == abeFloat) {
      FABS.rcFloat = bounds;
    } else {
      const TRect work = FShell.WorkArea();
      // Undocking a strip as wide or as tall as the work area keeps the stored floating size and
      // only moves it.
      if (bounds.Width() >= work.Width() || bounds.Height() >= work.Height())
        FABS.rcFloat = FABS.rcFloat.MovedTo(bounds.Left, bounds.Top);
      else
        FABS.rcFloat = bounds;
    }
  }
  SetEdge(proposal);
}

void TAppBar::Sizing(TSizingSide side, TRect& rect) const {
  // Sizes snap to the minimum plus whole increments, rounded to nearest. Size 47, minimum 20 and
  // increment 10 give 20 + 10*((47 + 5 - 20)/10) = 50; a zero increment leaves the size free.
  const TSize minimum = FABS.abEdge == abeFloat ? TSize{FABS.nMinWidth, FABS.nMinHeight} : FABS.szMinDockSize;
  const auto step = [](std::int32_t size, std::int32_t min, std::int32_t inc) {
    return inc == 0 ? size : min + inc * ((size + inc / 2 - min) / inc);
  };
  const std::int32_t w = step(rect.Width(), minimum.cx, FABS.szSizeInc.cx);
  const std::int32_t h = step(rect.Height(), minimum.cy, FABS.szSizeInc.cy);
  // The dragged side or corner moves while the opposite sides stay.
  switch (side) {
    case TSizingSide::szsLeft:
      rect.Left = rect.Right - w;
      break;
    case TSizingSide::szsRight:
      rect.Right = rect.Left + w;
      break;
    case TSizingSide::szsTop:
      rect.Top = rect.Bottom - h;
      break;
    case TSizingSide::szsBottom:
      rect.Bottom = rect.Top + h;
      break;
    case TSizingSide::szsTopLeft:
      rect.Left = rect.Right - w, rect.Top = rect.Bottom - h;
      break;
    case TSizingSide::szsTopRight:
      rect.Right = rect.Left + w, rect.Top = rect.Bottom - h;
      break;
    case TSizingSide::szsBottomLeft:
      rect.Left = rect.Right - w, rect.Bottom = rect.Top + h;
      break;
    case TSizingSide::szsBottomRight:
      rect.Right = rect.Left + w, rect.Bottom = rect.Top + h;
      break;
  }
}

TMinMaxInfo TAppBar::GetMinMaxInfo() const {
  // Floating limits come from the record. Docked bars may span the whole screen along their edge,
  // and across it are held to the record's dock maximum.
  if (FABS.abEdge == abeFloat) return {{FABS.nMinWidth, FABS.nMinHeight}, {FABS.nMaxWidth, FABS.nMaxHeight}};
  const TRect screen = FShell.PrimaryScreen();
  TMinMaxInfo info{FABS.szMinDockSize, {screen.Width(), screen.Height()}};
  if (FABS.abEdge != abeTop && FABS.abEdge != abeBottom) info.MaxTrackSize.cx = FABS.szMaxDockSize.cx;
  if (FABS.abEdge != abeLeft && FABS.abEdge != abeRight) info.MaxTrackSize.cy = FABS.szMaxDockSize.cy;
  return info;
}

}  // namespace zentrix
