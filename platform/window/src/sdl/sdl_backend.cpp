// The SDL2 back end.
//
// Facts this file keeps, on top of event_loop.hpp's:
//   1. SDL's video subsystem lives as long as the back end or any of its
//      windows (SdlContext, shared), so windows may outlive the loop.
//   2. A drain pumps once and then takes what SDL has queued, so continuous
//      input cannot keep a drain from ending.
//   3. A key press takes the text input queued right behind it (same window)
//      as its text. Text input with no key right before it is typed as a
//      key of its own (typed_text.hpp): what a dead key or a Compose
//      sequence makes can come after the press of the key that completed
//      it, which then has no text, and SDL sends no press at all for a
//      keycode it did not know at start-up. Pre-edit text stays an
//      input-method event.
//   4. Positions are SDL's window coordinates times the window's pixel ratio
//      (1 on X11), so they are physical pixels on every driver.
//   5. One registered SDL user event wakes the loop for the proxy; the proxy
//      sends at most one at a time (event_loop.hpp), so SDL's queue cannot
//      fill with them.
//   6. On X11 a new window is placed from its size in pixels, the scale
//      applied (placement.hpp), on the screen that SDL put it on; a window
//      whose size a new scale changes stays wholly on that screen.

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "loop_core.hpp"
#include "placement.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_window/event_loop.hpp"
#include "sdl/sdl_keys.hpp"
#include "sdl/x11_extras.hpp"
#include "typed_text.hpp"

namespace platform_window {

namespace {

class SdlWindow;

struct SdlContext {
  Uint32 wake_type = 0;
  detail::LoopCore core;
  std::map<WindowId, SdlWindow*> windows;
  std::array<SDL_Cursor*, kCursorKinds> cursors{};
  Modifiers modifiers{};
  bool watching_resources = false;

  ~SdlContext() {
    for (SDL_Cursor* c : cursors) {
      if (c != nullptr) SDL_FreeCursor(c);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  SDL_Cursor* cursor(CursorKind kind, SDL_Window* window);
};

// The kinds SDL draws itself; the others come from the cursor theme.
std::optional<SDL_SystemCursor> sdl_system_cursor(CursorKind kind) {
  switch (kind) {
    case 0: return SDL_SYSTEM_CURSOR_ARROW;
    case 1: return SDL_SYSTEM_CURSOR_HAND;
    case 2: return SDL_SYSTEM_CURSOR_IBEAM;
    case 3: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 4: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 7: return SDL_SYSTEM_CURSOR_NO;
    case 10: return SDL_SYSTEM_CURSOR_WAIT;
    case 11: return SDL_SYSTEM_CURSOR_WAITARROW;
    case 15: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 16: return SDL_SYSTEM_CURSOR_SIZENS;
    case 17: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 18: return SDL_SYSTEM_CURSOR_SIZENWSE;
    default: return std::nullopt;
  }
}

SDL_Cursor* cursor_from_theme(const detail::ThemeCursorImage& image) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                        static_cast<int>(image.height), 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  // The theme's pixels go through unchanged: SDL hands ARGB8888 surfaces to
  // Xcursor as they are, premultiplied as the theme stores them.
  for (std::uint32_t y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
    for (std::uint32_t x = 0; x < image.width; ++x) row[x] = image.argb[std::size_t{y} * image.width + x];
  }
  SDL_Cursor* c = SDL_CreateColorCursor(surface, static_cast<int>(image.xhot), static_cast<int>(image.yhot));
  SDL_FreeSurface(surface);
  return c;
}

SDL_Cursor* SdlContext::cursor(CursorKind kind, SDL_Window* window) {
  if (kind >= kCursorKinds) kind = 0;
  if (cursors[kind] != nullptr) return cursors[kind];
  SDL_Cursor* made = nullptr;
  if (auto system = sdl_system_cursor(kind)) {
    made = SDL_CreateSystemCursor(*system);
  } else if (auto image = detail::load_theme_cursor(window, std::string(cursor_css_name(kind)))) {
    made = cursor_from_theme(*image);
  }
  if (made == nullptr) made = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  cursors[kind] = made;
  return made;
}

class SdlWindow final : public Window {
 public:
  SdlWindow(std::shared_ptr<SdlContext> ctx, SDL_Window* w, double scale)
      : ctx_(std::move(ctx)), window_(w), id_(SDL_GetWindowID(w)), scale_(scale) {
    ctx_->windows[id_] = this;
  }
  ~SdlWindow() override {
    ctx_->windows.erase(id_);
    ctx_->core.forget_window(id_);
    SDL_DestroyWindow(window_);
  }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  WindowId id() const override { return id_; }
  std::string title() const override { return SDL_GetWindowTitle(window_); }
  void set_visible(bool visible) override {
    if (visible) {
      SDL_ShowWindow(window_);
    } else {
      SDL_HideWindow(window_);
    }
  }
  bool is_visible() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }
  PhysicalSize inner_size() const override {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {static_cast<std::uint32_t>(std::max(w, 0)), static_cast<std::uint32_t>(std::max(h, 0))};
  }
  PhysicalPosition inner_position() const override {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const double r = pixel_ratio();
    return {static_cast<std::int32_t>(std::lround(x * r)), static_cast<std::int32_t>(std::lround(y * r))};
  }
  // X11's own scale (Wayland's is the window's pixels per SDL coordinate).
  double scale_factor() const override { return scale_ * pixel_ratio(); }
  void request_redraw() override { ctx_->core.request_redraw(id_); }
  void set_cursor(CursorKind kind) override { SDL_SetCursor(ctx_->cursor(kind, window_)); }
  void focus() override { SDL_RaiseWindow(window_); }
  void set_minimized(bool minimized) override {
    if (minimized) {
      SDL_MinimizeWindow(window_);
    } else {
      SDL_RestoreWindow(window_);
    }
  }
  bool is_minimized() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }
  void set_fullscreen(bool fullscreen) override {
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  bool is_fullscreen() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
  void pre_present_notify() override {}
  std::optional<NativeHandles> native_handles() const override { return detail::sdl_native_handles(window_); }

  // A new X11 scale keeps the window's size in logical pixels; SDL reports
  // the new pixel size as a size change. A window that grows from its
  // top-left corner would reach past the screen's right and bottom edges:
  // it moves, and shrinks if it must, to stay wholly on the screen, as a new
  // window is placed. False when the scale is the same.
  bool rescale(double scale) {
    if (scale == scale_) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const double logical_w = w / scale_, logical_h = h / scale_;
    scale_ = scale;
    const PhysicalSize wanted{static_cast<std::uint32_t>(std::max(1L, std::lround(logical_w * scale))),
                              static_cast<std::uint32_t>(std::max(1L, std::lround(logical_h * scale)))};
    const std::optional<detail::Placement> kept = kept_on_screen(wanted);
    const PhysicalSize size = kept ? kept->size : wanted;
    SDL_SetWindowSize(window_, static_cast<int>(size.width), static_cast<int>(size.height));
    if (kept) SDL_SetWindowPosition(window_, kept->position.x, kept->position.y);
    return true;
  }

  // Physical pixels per SDL window coordinate.
  double pixel_ratio() const {
    int w = 0, pw = 0, h = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    return w > 0 && pw > 0 ? static_cast<double>(pw) / w : 1.0;
  }

 private:
  // Where the window goes to stay on its screen at `size`, on X11 (Wayland
  // places windows itself) and for a window that is neither maximised nor
  // full screen (the window manager sizes those); none when it may stay.
  std::optional<detail::Placement> kept_on_screen(PhysicalSize size) const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) return std::nullopt;
    if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0)
      return std::nullopt;
    SDL_Rect screen{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &screen) != 0 || screen.w <= 0 || screen.h <= 0)
      return std::nullopt;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const detail::Placement kept = detail::keep_on_screen(
        {screen.x, screen.y}, {static_cast<std::uint32_t>(screen.w), static_cast<std::uint32_t>(screen.h)}, {x, y}, size);
    if (kept.position == PhysicalPosition{x, y} && kept.size == size) return std::nullopt;
    return kept;
  }

  std::shared_ptr<SdlContext> ctx_;
  SDL_Window* window_;
  WindowId id_;
  double scale_;
};

std::string sdl_text(const char* bytes) { return platform_unicode::well_formed_utf8(bytes != nullptr ? bytes : ""); }

// Byte offsets of the preedit cursor: SDL counts characters.
std::optional<std::pair<std::size_t, std::size_t>> preedit_cursor(const std::string& text, int start, int length) {
  if (text.empty() || start < 0) return std::nullopt;
  auto byte_of = [&](int chars) {
    std::size_t i = 0;
    for (int n = 0; n < chars && i < text.size(); ++n) i += platform_unicode::decode_utf8(text, i).length;
    return i;
  };
  const std::size_t b0 = byte_of(start);
  const std::size_t b1 = byte_of(start + std::max(length, 0));
  return std::pair{b0, b1};
}

// SDL centres a new window by the size it was created with, before the
// scale made it larger: from there a window that grew can reach past the
// screen's right and bottom edges. X11 only: Wayland places windows itself.
void place_on_its_screen(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) return;
  SDL_Rect screen{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &screen) != 0 || screen.w <= 0 || screen.h <= 0) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const PhysicalPosition at = detail::place_on_screen(
      {screen.x, screen.y}, {static_cast<std::uint32_t>(screen.w), static_cast<std::uint32_t>(screen.h)},
      {static_cast<std::uint32_t>(std::max(w, 0)), static_cast<std::uint32_t>(std::max(h, 0))});
  SDL_SetWindowPosition(window, at.x, at.y);
}

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(std::shared_ptr<SdlContext> ctx) : ctx_(std::move(ctx)) {}

  std::expected<std::shared_ptr<Window>, std::string> create_window(const WindowAttributes& attrs) override {
    const int w = static_cast<int>(std::max<std::uint32_t>(attrs.logical_width, 1));
    const int h = static_cast<int>(std::max<std::uint32_t>(attrs.logical_height, 1));
    // Resizable and decorated, no SDL_WINDOW_VULKAN (the GPU layer loads
    // Vulkan itself); high-DPI so that Wayland reports real pixels.
    SDL_Window* raw = SDL_CreateWindow(attrs.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (raw == nullptr) return std::unexpected(std::string(SDL_GetError()));
    // X11 counts in pixels: the logical size becomes physical here, while the
    // window is still unmapped. Wayland scales by itself.
    const double scale = detail::sdl_x11_scale(raw);
    if (scale != 1.0) {
      SDL_SetWindowSize(raw, static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale)));
    }
    place_on_its_screen(raw);
    if (!ctx_->watching_resources) {
      detail::sdl_x11_watch_resources(raw);
      ctx_->watching_resources = true;
    }
    auto window = std::make_shared<SdlWindow>(ctx_, raw, scale);
    if (attrs.visible) window->set_visible(true);
    return window;
  }

  void set_control_flow(ControlFlow flow) override { ctx_->core.flow = flow; }
  ControlFlow control_flow() const override { return ctx_->core.flow; }
  void exit() override { ctx_->core.exit_requested = true; }
  bool exiting() const override { return ctx_->core.exit_requested; }
  Instant now() const override { return Clock::now(); }

  std::function<void()> waker() override {
    return [type = ctx_->wake_type] {
      SDL_Event e{};
      e.type = type;
      SDL_PushEvent(&e);
    };
  }

  std::expected<void, std::string> run(LoopCallbacks& callbacks) override {
    auto& core = ctx_->core;
    auto alive = [&](WindowId id) { return ctx_->windows.count(id) != 0; };
    callbacks.resumed(*this);
    SDL_Event e;
    while (!core.exit_requested) {
      SDL_PumpEvents();
      while (!core.exit_requested && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        dispatch(e, callbacks);
      }
      if (!core.finish_iteration(*this, callbacks, alive, [] {})) break;
      if (core.has_redraws() || core.flow.kind == ControlFlow::Kind::Poll) continue;
      int got = 0;
      if (core.flow.kind == ControlFlow::Kind::Wait) {
        got = SDL_WaitEvent(&e);
      } else {
        const auto left = core.flow.deadline - Clock::now();
        if (left <= Clock::duration::zero()) continue;
        // Whole milliseconds rounded up, so the wake-up is never early.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<long long>(ms, 1 << 30)));
      }
      if (got == 1) dispatch(e, callbacks);
    }
    callbacks.exiting(*this);
    return {};
  }

 private:
  SdlWindow* find(Uint32 id) const {
    auto it = ctx_->windows.find(id);
    return it == ctx_->windows.end() ? nullptr : it->second;
  }

  void send(LoopCallbacks& cb, Uint32 id, WindowEvent event) {
    if (find(id) == nullptr) return;  // a window already dropped, or never ours
    cb.window_event(*this, id, std::move(event));
  }

  void modifiers_from(LoopCallbacks& cb, Uint32 id, Uint16 mod) {
    const Modifiers m = detail::sdl_modifiers(mod);
    if (m == ctx_->modifiers) return;
    ctx_->modifiers = m;
    send(cb, id, ModifiersChanged{m});
  }

  void dispatch(const SDL_Event& e, LoopCallbacks& cb) {
    if (e.type == ctx_->wake_type) {
      cb.user_wake(*this);
      return;
    }
    switch (e.type) {
      case SDL_WINDOWEVENT: window_event(e.window, cb); break;
      case SDL_SYSWMEVENT:
        if (const auto scale = detail::sdl_x11_scale_change(e.syswm.msg)) rescale_all(*scale, cb);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: key_event(e.key, cb); break;
      case SDL_TEXTINPUT:
        for (KeyEvent& key : detail::keys_of_text(sdl_text(e.text.text))) {
          send(cb, e.text.windowID, KeyboardInput{std::move(key), false});
        }
        break;
      case SDL_TEXTEDITING: {
        std::string text = sdl_text(e.edit.text);
        auto cursor = preedit_cursor(text, e.edit.start, e.edit.length);
        send(cb, e.edit.windowID, Ime{ImeEvent{ImeEvent::Preedit{std::move(text), cursor}}});
        break;
      }
      case SDL_TEXTEDITING_EXT: {
        std::string text = sdl_text(e.editExt.text);
        SDL_free(e.editExt.text);
        auto cursor = preedit_cursor(text, e.editExt.start, e.editExt.length);
        send(cb, e.editExt.windowID, Ime{ImeEvent{ImeEvent::Preedit{std::move(text), cursor}}});
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        SdlWindow* w = find(e.motion.windowID);
        if (w == nullptr) break;
        const double r = w->pixel_ratio();
        send(cb, e.motion.windowID, CursorMoved{e.motion.x * r, e.motion.y * r});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        MouseButton b;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: b.kind = MouseButton::Kind::Left; break;
          case SDL_BUTTON_RIGHT: b.kind = MouseButton::Kind::Right; break;
          case SDL_BUTTON_MIDDLE: b.kind = MouseButton::Kind::Middle; break;
          case SDL_BUTTON_X1: b.kind = MouseButton::Kind::Back; break;
          case SDL_BUTTON_X2: b.kind = MouseButton::Kind::Forward; break;
          default: b = {MouseButton::Kind::Other, e.button.button}; break;
        }
        const auto state = e.type == SDL_MOUSEBUTTONDOWN ? ElementState::Pressed : ElementState::Released;
        send(cb, e.button.windowID, MouseInput{state, b});
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        send(cb, e.wheel.windowID, MouseWheel{LineDelta{sign * e.wheel.preciseX, sign * e.wheel.preciseY},
                                              TouchPhase::Moved});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        SdlWindow* w = find(e.tfinger.windowID);
        if (w == nullptr) break;
        const auto size = w->inner_size();
        const auto phase = e.type == SDL_FINGERDOWN  ? TouchPhase::Started
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                     : TouchPhase::Moved;
        send(cb, e.tfinger.windowID,
             Touch{phase, double{e.tfinger.x} * size.width, double{e.tfinger.y} * size.height,
                   static_cast<std::uint64_t>(e.tfinger.fingerId)});
        break;
      }
      case SDL_DROPFILE: {
        std::string path = sdl_text(e.drop.file);
        SDL_free(e.drop.file);
        send(cb, e.drop.windowID, DroppedFile{std::move(path)});
        break;
      }
      case SDL_DROPTEXT: SDL_free(e.drop.file); break;
      default: break;
    }
  }

  // Xft.dpi changed (xrdb): every window takes the new scale.
  void rescale_all(double scale, LoopCallbacks& cb) {
    std::vector<WindowId> ids;
    for (const auto& [id, w] : ctx_->windows) ids.push_back(id);
    for (const WindowId id : ids) {
      SdlWindow* w = find(static_cast<Uint32>(id));
      if (w != nullptr && w->rescale(scale)) send(cb, static_cast<Uint32>(id), ScaleFactorChanged{w->scale_factor()});
    }
  }

  void window_event(const SDL_WindowEvent& we, LoopCallbacks& cb) {
    SdlWindow* w = find(we.windowID);
    if (w == nullptr) return;
    switch (we.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        const auto size = w->inner_size();
        send(cb, we.windowID, Resized{size.width, size.height});
        break;
      }
      case SDL_WINDOWEVENT_MOVED: send(cb, we.windowID, Moved{we.data1, we.data2}); break;
      case SDL_WINDOWEVENT_CLOSE: send(cb, we.windowID, CloseRequested{}); break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        send(cb, we.windowID, Focused{true});
        modifiers_from(cb, we.windowID, static_cast<Uint16>(SDL_GetModState()));
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST: send(cb, we.windowID, Focused{false}); break;
      case SDL_WINDOWEVENT_ENTER: send(cb, we.windowID, CursorEntered{}); break;
      case SDL_WINDOWEVENT_LEAVE: send(cb, we.windowID, CursorLeft{}); break;
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_MINIMIZED: send(cb, we.windowID, Occluded{true}); break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED: send(cb, we.windowID, Occluded{false}); break;
      case SDL_WINDOWEVENT_EXPOSED: w->request_redraw(); break;
      default: break;
    }
  }

  void key_event(const SDL_KeyboardEvent& ke, LoopCallbacks& cb) {
    if (find(ke.windowID) == nullptr) return;
    modifiers_from(cb, ke.windowID, ke.keysym.mod);
    const bool pressed = ke.type == SDL_KEYDOWN;
    std::optional<std::string> text;
    if (pressed) {
      SDL_Event next;
      if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
          next.type == SDL_TEXTINPUT && next.text.windowID == ke.windowID) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        text = sdl_text(next.text.text);
        if (text->empty()) text.reset();
      }
      if (!text) text = detail::sdl_control_text(ke.keysym.sym);
    }
    KeyEvent event;
    event.logical_key = detail::sdl_logical_key(ke.keysym.sym, ke.keysym.scancode, ke.keysym.mod, text);
    event.text = std::move(text);
    event.state = pressed ? ElementState::Pressed : ElementState::Released;
    event.repeat = ke.repeat != 0;
    event.scancode = static_cast<std::uint32_t>(ke.keysym.scancode);
    send(cb, ke.windowID, KeyboardInput{std::move(event), false});
  }

  std::shared_ptr<SdlContext> ctx_;
};

}  // namespace

std::expected<std::shared_ptr<Backend>, std::string> create_sdl_backend() {
  if (auto claim = claim_event_loop(); !claim) return std::unexpected(std::move(claim.error()));
  // SDL without a display falls back to its offscreen driver and
  // "succeeds"; the program must be able to tell that no desktop is there.
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  // SIGINT and SIGTERM keep their default action instead of becoming a quit
  // event nobody asked for.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // A desktop program: the screen saver keeps working and the compositor
  // keeps compositing, unlike SDL's defaults for games.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Touch arrives as touch only; the program decides what a finger means.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // SDL drops a click that comes within 10 ms of a focus change; a desktop
  // program gets every click, the one that focuses its window included.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Before SDL's X11 driver starts: it keeps the handler it finds and puts
  // that one back while it closes its connections, which is when the errors
  // of events sent at the end (a wake-up to a window just destroyed) arrive.
  detail::install_x11_error_filter();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::unexpected(std::string(SDL_GetError()));
  auto ctx = std::make_shared<SdlContext>();
  ctx->wake_type = SDL_RegisterEvents(1);
  if (ctx->wake_type == static_cast<Uint32>(-1)) return std::unexpected(std::string("no SDL user event left"));
  return std::make_shared<SdlBackend>(std::move(ctx));
}

}  // namespace platform_window
