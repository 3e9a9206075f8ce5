#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/DesktopInspector.h"

extern char** environ;

namespace zentrix {
namespace {

template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
TReply<T> Own(T* reply) {
  return TReply<T>(reply, &std::free);
}

// Property texts are bounded: a window cannot make us read megabytes every time it is pointed at.
constexpr std::uint32_t kMaxPropertyWords = 1024;
// Windows searched below a frame for the client; a frame holds one client a few levels down.
constexpr std::size_t kMaxSearchedWindows = 256;

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

class TX11DesktopInspector final : public TDesktopInspector {
 public:
  explicit TX11DesktopInspector(xcb_connection_t* c) : FC(c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    FRoot = screen->root;
    FScreenWidth = screen->width_in_pixels;
    FScreenHeight = screen->height_in_pixels;
    FWmState = Atom("WM_STATE");
    FNetWmName = Atom("_NET_WM_NAME");
    FNetWmPid = Atom("_NET_WM_PID");
    FUtf8String = Atom("UTF8_STRING");
  }

  TPoint PointerPosition() override {
    Check();
    auto reply = Own(xcb_query_pointer_reply(FC, xcb_query_pointer(FC, FRoot), nullptr));
    if (!reply) throw EDesktopError("The pointer position could not be read.");
    FLastChild = reply->child;
    FPointer = {reply->root_x, reply->root_y};
    return FPointer;
  }

  TScreenPixels Capture(int left, int top, int width, int height) override {
    Check();
    TScreenPixels out;
    out.Width = std::max(width, 0);
    out.Height = std::max(height, 0);
    out.Pixels.assign(static_cast<std::size_t>(out.Width) * static_cast<std::size_t>(out.Height), 0);
    // Only the part on the screen can be read; the rest stays black.
    const TRect wanted{left, top, left + out.Width, top + out.Height};
    const TRect part = wanted.Intersected({0, 0, FScreenWidth, FScreenHeight});
    if (part.IsEmpty()) return out;
    xcb_generic_error_t* error = nullptr;
    auto image = Own(
        xcb_get_image_reply(FC,
                            xcb_get_image(FC, XCB_IMAGE_FORMAT_Z_PIXMAP, FRoot, static_cast<std::int16_t>(part.Left),
                                          static_cast<std::int16_t>(part.Top), static_cast<std::uint16_t>(part.Width()),
                                          static_cast<std::uint16_t>(part.Height()), ~0u),
                            &error));
    std::free(error);
    if (!image) return out;
    const int bpp = BitsPerPixel(image->depth);
    if (bpp != 32) return out;  // every true-colour X server today; others show black
    const auto* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    const int stride = part.Width() * 4;
    if (length < stride * part.Height()) return out;
    for (int y = 0; y < part.Height(); ++y) {
      std::uint32_t* row = out.Pixels.data() + static_cast<std::size_t>(part.Top - top + y) * out.Width;
      const std::uint8_t* src = data + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < part.Width(); ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, src + x * 4, 4);
        row[part.Left - left + x] = pixel & 0xFFFFFFu;
      }
    }
    return out;
  }

  std::uint32_t WindowAt(TPoint point) override {
    Check();
    // The frame under the pointer: the child of the root the last pointer query named, or ask.
    xcb_window_t frame = FLastChild;
    if (point != FPointer) {
      auto reply = Own(xcb_translate_coordinates_reply(
          FC,
          xcb_translate_coordinates(FC, FRoot, FRoot, static_cast<std::int16_t>(point.X),
                                    static_cast<std::int16_t>(point.Y)),
          nullptr));
      frame = reply ? reply->child : xcb_window_t{XCB_WINDOW_NONE};
    }
    if (frame == XCB_WINDOW_NONE) return 0;
    if (frame == FLastFrame) return FLastClient;
    FLastFrame = frame;
    FLastClient = ClientBelow(frame);
    return FLastClient;
  }

  TDesktopWindowInfo ReadWindow(std::uint32_t window) override {
    Check();
    TDesktopWindowInfo info;
    info.Handle = window;
    // All requests first, then the answers: one round trip for the lot.
    const auto classCookie = xcb_get_property(FC, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kMaxPropertyWords);
    const auto netNameCookie = xcb_get_property(FC, 0, window, FNetWmName, FUtf8String, 0, kMaxPropertyWords);
    const auto nameCookie =
        xcb_get_property(FC, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPropertyWords);
    const auto pidCookie = xcb_get_property(FC, 0, window, FNetWmPid, XCB_ATOM_CARDINAL, 0, 1);
    const std::string wmClass = PropertyText(classCookie);
    // WM_CLASS is "instance\0class\0": the class names the program.
    const std::size_t nul = wmClass.find('\0');
    info.ClassName = nul == std::string::npos ? wmClass : wmClass.substr(nul + 1);
    if (const std::size_t end = info.ClassName.find('\0'); end != std::string::npos) info.ClassName.resize(end);
    info.ClassName = Latin1ToUtf8(info.ClassName);
    info.Text = PropertyText(netNameCookie);
    auto name = Own(xcb_get_property_reply(FC, nameCookie, nullptr));
    if (info.Text.empty() && name && name->format == 8) {
      const std::string_view text(static_cast<const char*>(xcb_get_property_value(name.get())),
                                  static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
      info.Text = name->type == FUtf8String ? std::string(text) : Latin1ToUtf8(text);
    }
    auto pid = Own(xcb_get_property_reply(FC, pidCookie, nullptr));
    if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
      info.Process = *static_cast<const std::uint32_t*>(xcb_get_property_value(pid.get()));
    if (info.Process == 0) info.Process = ClientPid(window);
    ReadRects(window, info.Rect, info.ClientRect);
    return info;
  }

  bool ReadRects(std::uint32_t window, TRect& rect, TRect& clientRect) override {
    Check();
    const xcb_window_t frame = FrameOf(window);
    const auto clientGeometry = xcb_get_geometry(FC, window);
    const auto clientOrigin = xcb_translate_coordinates(FC, window, FRoot, 0, 0);
    const auto frameGeometry = xcb_get_geometry(FC, frame);
    auto cg = Own(xcb_get_geometry_reply(FC, clientGeometry, nullptr));
    auto co = Own(xcb_translate_coordinates_reply(FC, clientOrigin, nullptr));
    auto fg = Own(xcb_get_geometry_reply(FC, frameGeometry, nullptr));
    if (!cg || !co) return false;
    clientRect = {co->dst_x, co->dst_y, co->dst_x + cg->width, co->dst_y + cg->height};
    if (fg && frame != window) {
      // A frame is a child of the root: its position is in screen coordinates already.
      const int border = fg->border_width;
      rect = {fg->x, fg->y, fg->x + fg->width + 2 * border, fg->y + fg->height + 2 * border};
    } else {
      rect = clientRect;
    }
    return true;
  }

 private:
  void Check() const {
    if (xcb_connection_has_error(FC)) throw EDesktopError("The connection to the display is broken.");
  }

  xcb_atom_t Atom(const char* name) {
    auto reply = Own(xcb_intern_atom_reply(
        FC, xcb_intern_atom(FC, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  int BitsPerPixel(std::uint8_t depth) const {
    const xcb_setup_t* setup = xcb_get_setup(FC);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
      if (it.data->depth == depth) return it.data->bits_per_pixel;
    return 0;
  }

  std::string PropertyText(xcb_get_property_cookie_t cookie) {
    auto reply = Own(xcb_get_property_reply(FC, cookie, nullptr));
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  }

  // The process of the client that created window, as the X server knows it (X-Resource 1.2);
  // 0 for a remote client or a server without the extension.
  std::uint32_t ClientPid(xcb_window_t window) {
    if (!FResChecked) {
      FResChecked = true;
      const xcb_query_extension_reply_t* ext = xcb_get_extension_data(FC, &xcb_res_id);
      if (ext != nullptr && ext->present) {
        auto version = Own(xcb_res_query_version_reply(FC, xcb_res_query_version(FC, 1, 2), nullptr));
        FHasRes = version && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
      }
    }
    if (!FHasRes) return 0;
    const xcb_res_client_id_spec_t wanted{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto reply = Own(xcb_res_query_client_ids_reply(FC, xcb_res_query_client_ids(FC, 1, &wanted), nullptr));
    if (!reply) return 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem; xcb_res_client_id_value_next(&it)) {
      // Each answer: which client and id kind it is about, then the value's length.
      [[maybe_unused]] const auto& [about, length] = *it.data;
      if ((about.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && xcb_res_client_id_value_value_length(it.data) >= 1)
        return *xcb_res_client_id_value_value(it.data);
    }
    return 0;
  }

  bool HasWmState(xcb_window_t window) {
    auto reply = Own(xcb_get_property_reply(FC, xcb_get_property(FC, 0, window, FWmState, FWmState, 0, 0), nullptr));
    return reply && reply->type == FWmState;
  }

  // The window with WM_STATE at or below a frame, breadth first; the frame itself when none has
  // it (an override-redirect window, a desktop without a window manager).
  xcb_window_t ClientBelow(xcb_window_t frame) {
    std::deque<xcb_window_t> queue{frame};
    std::size_t searched = 0;
    while (!queue.empty() && searched++ < kMaxSearchedWindows) {
      const xcb_window_t w = queue.front();
      queue.pop_front();
      if (HasWmState(w)) return w;
      auto tree = Own(xcb_query_tree_reply(FC, xcb_query_tree(FC, w), nullptr));
      if (!tree) continue;
      const xcb_window_t* children = xcb_query_tree_children(tree.get());
      queue.insert(queue.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    return frame;
  }

  // The child of the root that holds window (its frame), window itself when it is one.
  xcb_window_t FrameOf(xcb_window_t window) {
    if (window == FLastClient && FLastFrame != XCB_WINDOW_NONE) return FLastFrame;
    xcb_window_t w = window;
    for (int depth = 0; depth < 16; ++depth) {
      auto tree = Own(xcb_query_tree_reply(FC, xcb_query_tree(FC, w), nullptr));
      if (!tree || tree->parent == XCB_WINDOW_NONE) return window;
      if (tree->parent == FRoot) return w;
      w = tree->parent;
    }
    return window;
  }

  xcb_connection_t* FC;
  xcb_window_t FRoot = XCB_WINDOW_NONE;
  int FScreenWidth = 0;
  int FScreenHeight = 0;
  xcb_atom_t FWmState = XCB_ATOM_NONE;
  xcb_atom_t FNetWmName = XCB_ATOM_NONE;
  xcb_atom_t FNetWmPid = XCB_ATOM_NONE;
  xcb_atom_t FUtf8String = XCB_ATOM_NONE;
  bool FResChecked = false;
  bool FHasRes = false;
  // The pointer query's child of the root, and the frame and client found last: moving within
  // one window asks nothing more.
  xcb_window_t FLastChild = XCB_WINDOW_NONE;
  TPoint FPointer{-1, -1};
  xcb_window_t FLastFrame = XCB_WINDOW_NONE;
  xcb_window_t FLastClient = XCB_WINDOW_NONE;
};

// Runs a program and gives what it wrote on its standard output (at most 64 KiB); empty when it
// cannot be run.
std::string RunForOutput(const char* program, const std::vector<std::string>& args) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int error = posix_spawnp(&child, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (error == 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (out.size() < 65536) out.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  close(fds[0]);
  return out;
}

}  // namespace

std::unique_ptr<TDesktopInspector> MakeX11DesktopInspector(TDisplayConnection display) {
  auto* c = static_cast<xcb_connection_t*>(display);
  if (c == nullptr || xcb_connection_has_error(c)) return nullptr;
  return std::make_unique<TX11DesktopInspector>(c);
}

std::string ProcessExecutable(std::uint32_t pid, const std::filesystem::path& procRoot) {
  if (pid == 0) return {};
  const std::filesystem::path dir = procRoot / std::to_string(pid);
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink(dir / "exe", ec);
  if (!ec && !exe.empty()) return exe.string();
  std::ifstream comm(dir / "comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

TPackageInfo PackageInfoOfFile(const std::string& file) {
  if (file.empty() || file.front() != '/') return {};
  std::string package = ParseDpkgOwner(RunForOutput("dpkg-query", {"-S", file}), file);
  // With merged /usr the database may know /bin/x for /usr/bin/x.
  if (package.empty() && file.rfind("/usr/", 0) == 0) {
    const std::string merged = file.substr(4);
    package = ParseDpkgOwner(RunForOutput("dpkg-query", {"-S", merged}), merged);
  }
  if (package.empty()) return {};
  return ParseDpkgFields(
      RunForOutput("dpkg-query", {"-W", "-f", "${binary:Summary}\\n${Maintainer}\\n${Version}\\n", package}));
}

}  // namespace zentrix
