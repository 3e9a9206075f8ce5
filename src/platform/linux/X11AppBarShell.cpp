/*
 * Implements the desktop-toolbar messages on an EWMH window manager over one xcb connection.
 * SendAppBarMessage routes each message to New, Remove, SetPos, QueryPos or SetAutoHideBar, which
 * keep bar records in FBars and write struts, window types and states. HandleEvent must receive
 * the connection's events: it tracks root size, RandR monitors, the work area, a root property
 * announcing strut changes and the active window's full-screen state, and relays changes to the
 * registered bars' sinks. The per-edge auto-hide list lives on the root window, shared with other
 * programs, and is edited under a server grab.
 */
#include "platform/linux/X11AppBarShell.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zentrix {
namespace {

// xcb hands replies and errors back as malloc'd memory, so they are released with free rather than
// delete.
template <class T>
struct TFree {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using TReply = std::unique_ptr<T, TFree<T>>;

// In EWMH, this _NET_WM_DESKTOP value means every desktop.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
// EWMH source indication for a normal application in client messages.
constexpr std::uint32_t kSourceApplication = 1;

// Holds the server for a read-modify-write of a root property shared by several programs.
class TServerGrab {
 public:
  explicit TServerGrab(xcb_connection_t* c) : FConnection(c) { xcb_grab_server(c); }
  // The ungrab is flushed at once, so other clients are not held until some later flush.
  ~TServerGrab() {
    xcb_ungrab_server(FConnection);
    xcb_flush(FConnection);
  }
  TServerGrab(const TServerGrab&) = delete;
  TServerGrab& operator=(const TServerGrab&) = delete;

 private:
  xcb_connection_t* FConnection;
};

}  // namespace

// Steps depend on each other: the screen and root size come first, then the EWMH atoms, then the
// two private atoms, and only then the event masks and first reads, which use them.
TX11AppBarShell::TX11AppBarShell(xcb_connection_t* connection, int screenNumber)
    : FConnection(connection), FScreenNumber(screenNumber), FEwmh(std::make_unique<xcb_ewmh_connection_t>()) {
  if (!connection || xcb_connection_has_error(connection))
    throw EAppBarError("The desktop toolbar needs a working connection to the X server.");
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // A negative number selects the first screen; one beyond the server's screens leaves rem at 0
  // and throws.
  for (int i = 0; it.rem && i < screenNumber; ++i) xcb_screen_next(&it);
  if (!it.rem) throw EAppBarError("The X server has no screen " + std::to_string(screenNumber) + ".");
  FScreen = it.data;
  FRootSize = {FScreen->width_in_pixels, FScreen->height_in_pixels};

  std::memset(FEwmh.get(), 0, sizeof(xcb_ewmh_connection_t));
  xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection, FEwmh.get());
  if (!xcb_ewmh_init_atoms_replies(FEwmh.get(), cookies, nullptr))
    throw EAppBarError("The X server did not answer for the desktop hints' atoms.");
  // only_if_exists is 0, so the atom is created if no client has interned it yet; each call waits
  // for its reply.
  const auto intern = [connection](const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    if (!reply) throw EAppBarError(std::string("The X server did not answer for the atom ") + name + ".");
    return reply->atom;
  };
  FAutoHideAtom = intern(kAutoHideProperty);
  FChangedAtom = intern(kChangedProperty);

  // Property changes carry the work area, client list, active window and both private properties;
  // structure notify carries root resizes as ConfigureNotify.
  AddEventMask(FScreen->root, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  // Kept so HandleEvent can tell a real work-area change from a republished one.
  FLastWorkArea = ReadWorkArea();
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
  if (randr && randr->present) {
    TReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    // With no RandR 1.5, FRandrEventBase stays 0, so ReadMonitors returns nothing and HandleEvent
    // ignores RandR events.
    if (version && (version->major_version > 1 || version->minor_version >= 5)) {
      FRandrEventBase = randr->first_event;
      // The same selection as Qt's on a shared connection: a client has one RandR mask per window.
      xcb_randr_select_input(connection, FScreen->root,
                             XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                                 XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
      FMonitors = ReadMonitors();
    }
  }
  // The starting active window gets the same masks HandleEvent adds for each new one, so its state
  // changes and disappearance are seen.
  xcb_window_t active = XCB_WINDOW_NONE;
  if (xcb_ewmh_get_active_window_reply(FEwmh.get(), xcb_ewmh_get_active_window(FEwmh.get(), FScreenNumber), &active,
                                       nullptr) &&
      active != XCB_WINDOW_NONE) {
    FWatchedActive = active;
    AddEventMask(active, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  }
  // Taken as the baseline, so only a later change notifies; no bars are registered yet.
  FFullScreen = ActiveWindowIsFullScreen();
  xcb_flush(connection);
}

// Only the EWMH atom data is released; the connection belongs to the caller.
TX11AppBarShell::~TX11AppBarShell() { xcb_ewmh_connection_wipe(FEwmh.get()); }

// Waits for the server's verdict on a checked request: a round trip each time; true when no error
// came back.
bool TX11AppBarShell::Check(xcb_void_cookie_t cookie) const {
  TReply<xcb_generic_error_t> error(xcb_request_check(FConnection, cookie));
  return !error;
}

// A destroyed or invalid id gets no attributes reply and so counts as absent.
bool TX11AppBarShell::Exists(xcb_window_t window) const {
  TReply<xcb_get_window_attributes_reply_t> reply(
      xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, window), nullptr));
  return reply != nullptr;
}

// Viewable and unviewable both count as mapped; a missing window counts as unmapped.
bool TX11AppBarShell::IsMapped(xcb_window_t window) const {
  TReply<xcb_get_window_attributes_reply_t> reply(
      xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, window), nullptr));
  return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

void TX11AppBarShell::AddEventMask(xcb_window_t window, std::uint32_t mask) {
  // Event masks are per client: keep what this connection (perhaps a toolkit's) selected already.
  TReply<xcb_get_window_attributes_reply_t> reply(
      xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, window), nullptr));
  if (!reply) return;
  // OR-ing keeps earlier selections; no request is made when nothing would be added.
  const std::uint32_t value = reply->your_event_mask | mask;
  if (value != reply->your_event_mask)
    Check(xcb_change_window_attributes_checked(FConnection, window, XCB_CW_EVENT_MASK, &value));
}

std::vector<std::uint32_t> TX11AppBarShell::GetCardinals(xcb_window_t window, xcb_atom_t property,
                                                         xcb_atom_t type) const {
  // Reads up to 1024 values from offset 0 without deleting the property.
  return Cardinals(xcb_get_property(FConnection, 0, window, property, type, 0, 1024), type);
}

std::vector<std::uint32_t> TX11AppBarShell::Cardinals(xcb_get_property_cookie_t cookie, xcb_atom_t type) const {
  TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(FConnection, cookie, nullptr));
  // An absent property and one of another type or format both give an empty vector.
  if (!reply || reply->type != type || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes, so dividing by 4 counts 32-bit values: 48 bytes give 12.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return {values, values + std::max(count, 0)};
}

bool TX11AppBarShell::SetCardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                   const std::vector<std::uint32_t>& values) {
  // Replace mode makes the property exactly values; an empty vector leaves an empty property, not
  // a deleted one.
  return Check(xcb_change_property_checked(FConnection, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                                           static_cast<std::uint32_t>(values.size()), values.data()));
}

// EWMH requests to the window manager are client messages on the root with both substructure
// masks, naming the target window inside the event.
bool TX11AppBarShell::SendToRoot(xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  std::copy(data.begin(), data.end(), event.data.data32);
  return Check(xcb_send_event_checked(FConnection, 0, FScreen->root,
                                      XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                      reinterpret_cast<const char*>(&event)));
}

bool TX11AppBarShell::ChangeStates(xcb_window_t window, const std::vector<std::pair<xcb_atom_t, bool>>& changes) {
  if (IsMapped(window)) {
    bool ok = true;
    // Each atom is its own request; ok stands last in the expression, so a refusal does not stop
    // the remaining requests.
    for (const auto& [atom, on] : changes)
      ok = SendToRoot(window, FEwmh->_NET_WM_STATE,
                      {on ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE, atom, 0, kSourceApplication, 0}) &&
           ok;
    return ok;
  }
  // Before mapping, the window manager reads the property when it takes the window on, so the list
  // is edited in place; adding a present atom or removing an absent one changes nothing.
  std::vector<std::uint32_t> states = GetCardinals(window, FEwmh->_NET_WM_STATE, XCB_ATOM_ATOM);
  for (const auto& [atom, on] : changes) {
    const auto it = std::find(states.begin(), states.end(), atom);
    if (on && it == states.end()) states.push_back(atom);
    if (!on && it != states.end()) states.erase(it);
  }
  return SetCardinals(window, FEwmh->_NET_WM_STATE, XCB_ATOM_ATOM, states);
}

TSize TX11AppBarShell::RootSize() const { return FRootSize; }

TRect TX11AppBarShell::PrimaryScreen() const { return ChooseMonitor(FMonitors, FMonitorName, FRootSize); }

// Asks for active monitors only. Name lookups are all sent before any reply is read, and matched
// back by index; a failed lookup leaves that name empty.
std::vector<TMonitor> TX11AppBarShell::ReadMonitors() const {
  std::vector<TMonitor> monitors;
  if (!FRandrEventBase) return monitors;
  TReply<xcb_randr_get_monitors_reply_t> reply(
      xcb_randr_get_monitors_reply(FConnection, xcb_randr_get_monitors(FConnection, FScreen->root, 1), nullptr));
  if (!reply) return monitors;
  std::vector<xcb_get_atom_name_cookie_t> names;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
    const xcb_randr_monitor_info_t* m = it.data;
    // Right and bottom are exclusive: a 1920x1080 monitor at (1920, 0) becomes {1920, 0, 3840,
    // 1080}.
    monitors.push_back({{}, {m->x, m->y, m->x + m->width, m->y + m->height}, m->primary != 0});
    names.push_back(xcb_get_atom_name(FConnection, m->name));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    TReply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(FConnection, names[i], nullptr));
    if (name)
      monitors[i].Name.assign(xcb_get_atom_name_name(name.get()),
                              static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
  }
  return monitors;
}

bool TX11AppBarShell::RefreshMonitors() {
  std::vector<TMonitor> monitors = ReadMonitors();
  // Element-wise comparison, so the same monitors in another order also count as a change.
  if (monitors == FMonitors) return false;
  FMonitors = std::move(monitors);
  return true;
}

std::vector<std::uint32_t> TX11AppBarShell::ReadWorkArea() const {
  return GetCardinals(FScreen->root, FEwmh->_NET_WORKAREA, XCB_ATOM_CARDINAL);
}

// The root work area spans every monitor, so it is clipped to the chosen one; when they do not
// overlap, the whole monitor is used.
TRect TX11AppBarShell::WorkArea() const {
  const TRect screen = PrimaryScreen();
  const TRect work = RootWorkArea().Intersected(screen);
  return work.IsEmpty() ? screen : work;
}

TRect TX11AppBarShell::RootWorkArea() const {
  const std::vector<std::uint32_t> all = ReadWorkArea();
  std::vector<std::uint32_t> current = GetCardinals(FScreen->root, FEwmh->_NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL);
  // _NET_WORKAREA holds x, y, width, height per desktop: desktop 2 reads values 8 to 11 and needs
  // at least 12; a missing current desktop or a short list falls back to desktop 0.
  std::size_t desktop = current.empty() ? 0 : current[0];
  if (4 * desktop + 4 > all.size()) desktop = 0;
  // Fewer than four values means no work area is published, so the whole root is used.
  if (all.size() < 4) return {0, 0, FRootSize.cx, FRootSize.cy};
  const auto at = [&](std::size_t i) { return static_cast<std::int32_t>(all[4 * desktop + i]); };
  return {at(0), at(1), at(0) + at(2), at(1) + at(3)};
}

// Every path ends in a flush, so requests a handler queued reach the server before the caller goes
// on.
std::uintptr_t TX11AppBarShell::SendAppBarMessage(TAppBarMessage message, TAppBarData& data) {
  std::uintptr_t result = 0;
  switch (message) {
    case TAppBarMessage::abmNew:
      result = New(data);
      break;
    case TAppBarMessage::abmRemove:
      result = Remove(data);
      break;
    case TAppBarMessage::abmQueryPos:
      // The narrowed rect is written back into data, and the message always answers 1.
      data.Rect = QueryPos(data.Window, data.Rect);
      result = 1;
      break;
    case TAppBarMessage::abmSetPos:
      result = SetPos(data);
      break;
    case TAppBarMessage::abmGetAutoHideBar: {
      // AutoHideBars pads to four entries, so any edge up to abeBottom indexes in range.
      const std::vector<xcb_window_t> bars = AutoHideBars();
      // A bar whose program ended without letting go holds its edge no longer.
      if (data.Edge <= abeBottom && bars[data.Edge] != XCB_WINDOW_NONE && Exists(bars[data.Edge]))
        result = bars[data.Edge];
      break;
    }
    case TAppBarMessage::abmSetAutoHideBar:
      result = SetAutoHideBar(data);
      break;
    // The window manager keeps docks stacked and placed by itself: nothing to tell it.
    case TAppBarMessage::abmActivate:
    case TAppBarMessage::abmWindowPosChanged:
      result = 1;
      break;
  }
  xcb_flush(FConnection);
  return result;
}

// Refuses a window already registered or one the server does not know. The bar is recorded, with
// the caller's sink and the next registration order, only when every request succeeded.
std::uintptr_t TX11AppBarShell::New(const TAppBarData& data) {
  const xcb_window_t window = data.Window;
  if (FBars.count(window) || !Exists(window)) return 0;
  xcb_atom_t dock = FEwmh->_NET_WM_WINDOW_TYPE_DOCK;
  // Each later step puts its call before "&& ok", so it runs even after an earlier failure.
  bool ok = Check(xcb_ewmh_set_wm_window_type_checked(FEwmh.get(), window, 1, &dock));
  // Openbox moves the work area only for the desktops a strut's window is on: all of them.
  ok = Check(xcb_ewmh_set_wm_desktop_checked(FEwmh.get(), window, kAllDesktops)) && ok;
  if (IsMapped(window))
    ok = SendToRoot(window, FEwmh->_NET_WM_DESKTOP, {kAllDesktops, kSourceApplication, 0, 0, 0}) && ok;
  ok = ChangeStates(window, {{FEwmh->_NET_WM_STATE_STICKY, true},
                             {FEwmh->_NET_WM_STATE_SKIP_TASKBAR, true},
                             {FEwmh->_NET_WM_STATE_SKIP_PAGER, true}}) &&
       ok;
  if (!ok) return 0;
  // The strut starts empty; SetPos fills it.
  FBars[window] = {data.Callback, {}, FNextOrder++};
  return 1;
}

// An unregistered window still answers 1. A registered bar first drops its strut (floating gives
// all zeros) while still in FBars, so the change is announced, then clears every edge it holds;
// SetAutoHideBar leaves edges held by others alone.
std::uintptr_t TX11AppBarShell::Remove(const TAppBarData& data) {
  const xcb_window_t window = data.Window;
  if (!FBars.count(window)) return 1;
  SetPos({window, nullptr, abeFloat, {}, 0});
  for (std::uint32_t edge = abeLeft; edge <= abeBottom; ++edge) SetAutoHideBar({window, nullptr, edge, {}, 0});
  FBars.erase(window);
  return 1;
}

// Edges beyond abeFloat are treated as floating, giving all zeros. Both the twelve-value partial
// strut and the plain strut, its first four values, are written.
std::uintptr_t TX11AppBarShell::SetPos(const TAppBarData& data) {
  const TNetWmStrut strut =
      StrutForDock(data.Edge <= abeFloat ? static_cast<TAppBarEdge>(data.Edge) : abeFloat, data.Rect, RootSize());
  const std::vector<std::uint32_t> partial(strut.Values.begin(), strut.Values.end());
  const std::vector<std::uint32_t> plain(strut.Values.begin(), strut.Values.begin() + 4);
  const auto it = FBars.find(data.Window);
  // A window not registered here always counts as changed; its strut is written but not stored.
  const bool changed = it == FBars.end() || it->second.Strut != strut;
  bool ok = SetCardinals(data.Window, FEwmh->_NET_WM_STRUT_PARTIAL, XCB_ATOM_CARDINAL, partial);
  ok = SetCardinals(data.Window, FEwmh->_NET_WM_STRUT, XCB_ATOM_CARDINAL, plain) && ok;
  // The stored strut is updated only when both writes succeed, so a failed write is announced
  // again on the next call.
  if (it != FBars.end() && ok) it->second.Strut = strut;
  // The work area does not always show a change (a strip under a longer strut), so other bars
  // hear of it here. Only a change is announced: bars answer by docking again.
  if (ok && changed) SetCardinals(FScreen->root, FChangedAtom, XCB_ATOM_WINDOW, {data.Window});
  return ok ? 1 : 0;
}

// Narrows rect by the struts of bars ranked ahead of self, then by work-area strips no known strut
// explains. Candidates are the client list plus this program's bars, sorted and deduplicated so
// each is read once; the sort is by id only, ranking comes from rank.
TRect TX11AppBarShell::QueryPos(xcb_window_t self, const TRect& rect) const {
  const TSize root = RootSize();
  std::vector<xcb_window_t> listed;
  xcb_ewmh_get_windows_reply_t list;
  if (xcb_ewmh_get_client_list_reply(FEwmh.get(), xcb_ewmh_get_client_list(FEwmh.get(), FScreenNumber), &list,
                                     nullptr)) {
    listed.assign(list.windows, list.windows + list.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&list);
  }
  // A strut counts from the root's edge, so a bar docked below another reserves the other's
  // strip too. Bars therefore yield only to the bars that docked before them, in the order the
  // window manager took them on (its client list is in mapping order), then in the order this
  // program registered its own.
  const auto rank = [&](xcb_window_t w) {
    const auto at = std::find(listed.begin(), listed.end(), w);
    const auto own = FBars.find(w);
    // A window missing from the client list gets the list size as position, ranking it after every
    // listed window; among those, windows not registered here rank last through ~0. With list {A,
    // B} and own unlisted bar C of order 3, C ranks (2, 3).
    return std::pair{at - listed.begin(), own != FBars.end() ? own->second.Order : ~std::uint64_t{0}};
  };
  std::vector<xcb_window_t> windows = listed;
  for (const auto& [window, bar] : FBars) windows.push_back(window);
  std::sort(windows.begin(), windows.end());
  windows.erase(std::unique(windows.begin(), windows.end()), windows.end());

  TRect r = rect;
  std::array<std::uint32_t, 4> known{};
  // Both struts of every window asked at once: one round trip, however many windows there are.
  std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
  // The partial strut is asked for 12 values, the plain one for 4.
  for (xcb_window_t window : windows)
    cookies.emplace_back(
        xcb_get_property(FConnection, 0, window, FEwmh->_NET_WM_STRUT_PARTIAL, XCB_ATOM_CARDINAL, 0, 12),
        xcb_get_property(FConnection, 0, window, FEwmh->_NET_WM_STRUT, XCB_ATOM_CARDINAL, 0, 4));
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const xcb_window_t window = windows[i];
    std::vector<std::uint32_t> values = Cardinals(cookies[i].first);
    std::vector<std::uint32_t> plain = Cardinals(cookies[i].second);
    // A window without a partial strut falls back to its plain one; any other length gives an
    // all-zero strut.
    if (values.empty()) values = std::move(plain);
    const TNetWmStrut strut = StrutFromProperty(values, root);
    // known takes the widest reserve on each side over all candidates, self included, for the
    // work-area check below.
    for (std::size_t side = 0; side < 4; ++side) known[side] = std::max(known[side], strut.Values[side]);
    // A bar never trims by its own strut, nor by bars ranked after it.
    if (window != self && rank(window) < rank(self)) r = LeaveOutStrut(r, strut, root);
  }

  // The work area also counts strips that no window we can see reserves (a panel outside the
  // client list): a side counts where it reserves more than every strut we know of.
  if (!ReadWorkArea().empty()) {
    const TRect work = RootWorkArea();
    const std::int64_t left = work.Left, top = work.Top;
    // Right and bottom reserves are distances to the root edge: a 1920-wide root with work area
    // right at 1870 reserves 50, and if no known strut reaches 50 the rect is clipped at 1870.
    const std::int64_t right = std::int64_t{root.cx} - work.Right, bottom = std::int64_t{root.cy} - work.Bottom;
    if (left > known[0]) r.Left = std::max(r.Left, work.Left);
    if (right > known[1]) r.Right = std::min(r.Right, work.Right);
    if (top > known[2]) r.Top = std::max(r.Top, work.Top);
    if (bottom > known[3]) r.Bottom = std::min(r.Bottom, work.Bottom);
  }
  return r;
}

// Indexed by edge; a missing or short property is padded with None so four entries always exist.
std::vector<xcb_window_t> TX11AppBarShell::AutoHideBars() const {
  std::vector<std::uint32_t> bars = GetCardinals(FScreen->root, FAutoHideAtom, XCB_ATOM_WINDOW);
  bars.resize(4, XCB_WINDOW_NONE);
  return bars;
}

// Nonzero lParam claims the edge, failing when another window that still exists holds it; a holder
// that is gone is overwritten. Zero releases it, only for the window that holds it.
std::uintptr_t TX11AppBarShell::SetAutoHideBar(const TAppBarData& data) {
  if (data.Edge > abeBottom) return 0;
  // The grab lasts until return, so no other program can rewrite the list between this read and
  // the write.
  TServerGrab grab(FConnection);
  std::vector<xcb_window_t> bars = AutoHideBars();
  xcb_window_t& holder = bars[data.Edge];
  if (data.lParam != 0) {
    if (holder != XCB_WINDOW_NONE && holder != data.Window && Exists(holder)) return 0;
    holder = data.Window;
  } else {
    if (holder != data.Window) return 0;
    holder = XCB_WINDOW_NONE;
  }
  return SetCardinals(FScreen->root, FAutoHideAtom, XCB_ATOM_WINDOW, bars) ? 1 : 0;
}

// Topmost sets ABOVE and clears BELOW, bottom does the reverse, and any other order clears both.
void TX11AppBarShell::SetZOrder(TNativeWindow window, TAppBarZOrder order) {
  ChangeStates(window, {{FEwmh->_NET_WM_STATE_ABOVE, order == TAppBarZOrder::azTopmost},
                        {FEwmh->_NET_WM_STATE_BELOW, order == TAppBarZOrder::azBottom}});
  xcb_flush(FConnection);
}

void TX11AppBarShell::ShowTaskbarButton(TNativeWindow window, bool show) {
  ChangeStates(window, {{FEwmh->_NET_WM_STATE_SKIP_TASKBAR, !show}});
  xcb_flush(FConnection);
}

// Only the watched active window counts, and never one of this program's own bars; a window whose
// state cannot be read counts as not full screen.
bool TX11AppBarShell::ActiveWindowIsFullScreen() {
  if (FWatchedActive == XCB_WINDOW_NONE || FBars.count(FWatchedActive)) return false;
  const std::vector<std::uint32_t> states = GetCardinals(FWatchedActive, FEwmh->_NET_WM_STATE, XCB_ATOM_ATOM);
  return std::find(states.begin(), states.end(), FEwmh->_NET_WM_STATE_FULLSCREEN) != states.end();
}

// except skips the bar that caused the change; sinks are called in window-id order.
void TX11AppBarShell::NotifyAll(TAppBarNotification code, std::intptr_t lParam, xcb_window_t except) {
  // A bar answering may register or remove bars: tell the ones registered now.
  std::vector<TAppBarNotifySink*> sinks;
  for (const auto& [window, bar] : FBars)
    if (bar.Sink && window != except) sinks.push_back(bar.Sink);
  for (TAppBarNotifySink* sink : sinks) sink->AppBarNotify(code, lParam);
}

// Returns true for RandR screen and notify events, root resizes, the watched active window's unmap
// or destroy, and root changes of the work area, changed-bar property, client list or active
// window, plus the active window's state changes.
bool TX11AppBarShell::HandleEvent(const xcb_generic_event_t* event) {
  if (!event) return false;
  // The top bit marks events delivered by SendEvent; masking it treats them like server-generated
  // ones.
  const std::uint8_t type = event->response_type & 0x7F;
  if (FRandrEventBase &&
      (type == FRandrEventBase + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == FRandrEventBase + XCB_RANDR_NOTIFY)) {
    // Monitors added, removed, moved or resized (xrandr --setmonitor among them): dock again.
    if (RefreshMonitors()) NotifyAll(TAppBarNotification::abnPosChanged, 0);
    return true;
  }
  if (type == XCB_CONFIGURE_NOTIFY) {
    const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
    if (e->window != FScreen->root) return false;
    // A root resize always notifies, even with unchanged monitors, since struts count from the
    // root's edges.
    FRootSize = {e->width, e->height};
    RefreshMonitors();
    NotifyAll(TAppBarNotification::abnPosChanged, 0);
    return true;
  }
  if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
    // A full-screen window that goes away may leave _NET_ACTIVE_WINDOW naming it for a while.
    const xcb_window_t gone = type == XCB_UNMAP_NOTIFY
                                  ? reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window
                                  : reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
    // Other windows' unmaps and destroys are left to the caller.
    if (gone != FWatchedActive || gone == XCB_WINDOW_NONE) return false;
    FWatchedActive = XCB_WINDOW_NONE;
    if (FFullScreen) {
      FFullScreen = false;
      // lParam 0 tells bars full screen has ended.
      NotifyAll(TAppBarNotification::abnFullScreenApp, 0);
    }
    return true;
  }
  if (type != XCB_PROPERTY_NOTIFY) return false;
  const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);

  bool recheckFullScreen = false;
  if (e->window == FScreen->root && e->atom == FEwmh->_NET_WORKAREA) {
    // Rewriting a strut makes some window managers republish an unchanged work area: only a
    // change is news, or bars answering it would never stop.
    std::vector<std::uint32_t> work = ReadWorkArea();
    if (work != FLastWorkArea) {
      FLastWorkArea = std::move(work);
      NotifyAll(TAppBarNotification::abnPosChanged, 0);
    }
    return true;
  }
  if (e->window == FScreen->root && (e->atom == FChangedAtom || e->atom == FEwmh->_NET_CLIENT_LIST)) {
    // A deleted changed-bar property announces nothing; a client-list change notifies every bar, a
    // changed-bar write every bar but its writer.
    if (e->atom == FChangedAtom && e->state == XCB_PROPERTY_DELETE) return true;
    // A bar that changed its own strip needs no telling; the others dock again.
    const std::vector<std::uint32_t> changed = GetCardinals(FScreen->root, FChangedAtom, XCB_ATOM_WINDOW);
    // An empty property yields no source, so every bar is told.
    const xcb_window_t source =
        e->atom == FChangedAtom && !changed.empty() ? changed[0] : xcb_window_t{XCB_WINDOW_NONE};
    NotifyAll(TAppBarNotification::abnPosChanged, 0, source);
    return true;
  }
  if (e->window == FScreen->root && e->atom == FEwmh->_NET_ACTIVE_WINDOW) {
    xcb_window_t active = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_active_window_reply(FEwmh.get(), xcb_ewmh_get_active_window(FEwmh.get(), FScreenNumber), &active,
                                          nullptr))
      active = XCB_WINDOW_NONE;
    // Only a newly active window gets the masks added; the one watched before keeps its selection.
    if (active != FWatchedActive && active != XCB_WINDOW_NONE)
      AddEventMask(active, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    FWatchedActive = active;
    recheckFullScreen = true;
  } else if (e->window == FWatchedActive && e->atom == FEwmh->_NET_WM_STATE) {
    recheckFullScreen = true;
  }
  if (!recheckFullScreen) return false;
  const bool fullScreen = ActiveWindowIsFullScreen();
  if (fullScreen != FFullScreen) {
    FFullScreen = fullScreen;
    NotifyAll(TAppBarNotification::abnFullScreenApp, fullScreen ? 1 : 0);
  }
  // Flushes the mask change that a new active window may have queued.
  xcb_flush(FConnection);
  return true;
}

}  // namespace zentrix
