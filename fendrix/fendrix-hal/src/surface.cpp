// Window and raw surfaces: configuration, acquisition with recovery,
// presentation, resizing.
//
// Invariants:
//   1. intermediate_ and overlay_target_ have the configuration's size, except
//      after a failed resize, when both keep the previous size.
//   2. device_lost_ only goes from false to true; once set, every acquire
//      answers DeviceLost until the surface is replaced.
//   3. A window surface without its GPU surface (after soltar_vk_surface) is
//      never used again: acquire and resize stop the process.
#include "fendrix_hal/surface.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "env.hpp"
#include "fendrix_hal/aviso.hpp"
#include "platform_base/debug_text.hpp"
#include "platform_base/stop.hpp"

namespace fendrix_hal {

using namespace platform_gpu;

// ---- colour targets ---------------------------------------------------------------------------

std::string_view name(ColorTarget t) {
  switch (t) {
    case ColorTarget::Srgb8: return "srgb8";
    case ColorTarget::Rgb10: return "rgb10";
    case ColorTarget::Float16: return "float16";
  }
  return "srgb8";
}

// The order is the preference: elegir_formato takes the first of these that the surface offers.
std::vector<TextureFormat> own_formats(ColorTarget t) {
  switch (t) {
    case ColorTarget::Srgb8: return {TextureFormat::Bgra8Unorm, TextureFormat::Rgba8Unorm};
    case ColorTarget::Rgb10: return {TextureFormat::Rgb10a2Unorm};
    case ColorTarget::Float16: return {TextureFormat::Rgba16Float};
  }
  return {};
}

// Each chain starts with the requested target and only steps down in depth, so a request for srgb8
// never ends in a deeper format of another target.
std::vector<ColorTarget> fallback_chain(ColorTarget t) {
  switch (t) {
    case ColorTarget::Srgb8: return {ColorTarget::Srgb8};
    case ColorTarget::Rgb10: return {ColorTarget::Rgb10, ColorTarget::Srgb8};
    case ColorTarget::Float16: return {ColorTarget::Float16, ColorTarget::Rgb10, ColorTarget::Srgb8};
  }
  return {};
}

std::string display(const SurfaceError& e) {
  switch (e.kind()) {
    case SurfaceError::Kind::Lost: return "surface lost";
    case SurfaceError::Kind::Outdated: return "surface outdated";
    case SurfaceError::Kind::OutOfMemory: return "surface out of memory";
    case SurfaceError::Kind::Timeout: return "surface timeout";
    case SurfaceError::Kind::Occluded: return "ventana tapada (no es falla: saltear el cuadro)";
    case SurfaceError::Kind::DeviceLost: return "device lost (full GPU-stack rebuild required)";
    case SurfaceError::Kind::Other: return "surface error: " + e.text();
  }
  return {};
}

std::string debug(const SurfaceError& e) {
  // Indexed by the enum's value, so the names must stay in the order of SurfaceError::Kind. Other
  // carries text and is answered before the lookup.
  static constexpr std::string_view kNames[] = {"Lost", "Outdated", "OutOfMemory", "Timeout", "Occluded", "DeviceLost"};
  if (e.kind() == SurfaceError::Kind::Other) return "Other(" + platform_base::debug_quote(e.text()) + ")";
  return std::string(kNames[static_cast<std::size_t>(e.kind())]);
}

// Nothing means that no wish was stated, which also covers a blank value. An unknown word still
// counts as a request, for srgb8, so formato_de_swapchain reports the outcome for it too.
std::optional<ColorTarget> objetivo_pedido() {
  const auto raw = detail::env_text("FENDRIX_COLOR");
  if (!raw) return std::nullopt;
  const std::string v = detail::normalise(*raw);
  if (v.empty()) return std::nullopt;
  if (v == "srgb" || v == "srgb8" || v == "8") return ColorTarget::Srgb8;
  if (v == "10" || v == "rgb10" || v == "10bit") return ColorTarget::Rgb10;
  if (v == "f16" || v == "hdr" || v == "float16") return ColorTarget::Float16;
  aviso::escribir("fendrix-hal: FENDRIX_COLOR=«{}» no reconocido; uso srgb8", v);
  return ColorTarget::Srgb8;
}

// The target's chain decides and the order of `offered` does not matter. Float16 against an offer
// of Rgba8Unorm and Rgb10a2Unorm picks Rgb10a2Unorm, because the rgb10 step comes before srgb8.
// Nothing is returned if no step of the chain is offered.
std::optional<TextureFormat> elegir_formato(const std::vector<TextureFormat>& offered, ColorTarget target) {
  for (ColorTarget t : fallback_chain(target)) {
    for (TextureFormat f : own_formats(t)) {
      if (std::find(offered.begin(), offered.end(), f) != offered.end()) return f;
    }
  }
  return std::nullopt;
}

namespace {
std::string format_list(const std::vector<TextureFormat>& fs) {
  std::string out = "[";
  for (std::size_t i = 0; i < fs.size(); ++i) out += (i ? ", " : "") + std::string(name(fs[i]));
  return out + "]";
}
}  // namespace

std::string informe_formato(ColorTarget requested, std::optional<TextureFormat> chosen,
                            const std::vector<TextureFormat>& offered) {
  if (!chosen) return fmt::format("FENDRIX_COLOR={}: la surface no ofrece ningún formato", name(requested));
  const auto own = own_formats(requested);
  // Granted means a format of the requested target itself. Anything lower in the chain, or the
  // surface's first format taken as a last resort, is reported as degraded along with both lists.
  if (std::find(own.begin(), own.end(), *chosen) != own.end()) {
    return fmt::format("FENDRIX_COLOR={} concedido: {}", name(requested), name(*chosen));
  }
  return fmt::format("FENDRIX_COLOR={} DEGRADADO a {}: la surface no ofrece ninguno de {}; ofrece {}", name(requested),
                     name(*chosen), format_list(own), format_list(offered));
}

std::optional<TextureFormat> formato_de_swapchain(const std::vector<TextureFormat>& offered, std::string_view label) {
  const std::optional<ColorTarget> requested = objetivo_pedido();
  std::optional<TextureFormat> f = elegir_formato(offered, requested.value_or(ColorTarget::Srgb8));
  // A surface offering nothing from the chain still gets its own first format. Only an empty offer
  // leaves the result empty, which first_config turns into an error.
  if (!f && !offered.empty()) f = offered.front();
  // The report appears only when a colour target was requested, so default runs stay quiet.
  if (requested) aviso::escribir("fendrix-hal[{}]: {}", label, informe_formato(*requested, f, offered));
  return f;
}

// A wish from the environment counts only if the surface offers it; otherwise the default applies
// without a message. The default is Mailbox when offered, else Fifo, which is returned without a
// look at the list because Vulkan requires it of every surface.
PresentMode choose_present_mode(const std::vector<PresentMode>& offered) {
  auto has = [&](PresentMode m) { return std::find(offered.begin(), offered.end(), m) != offered.end(); };
  if (const auto raw = detail::env_text("FENDRIX_PRESENT_MODE")) {
    const std::string v = detail::normalise(*raw);
    std::optional<PresentMode> want;
    if (v == "fifo" || v == "vsync") want = PresentMode::Fifo;
    if (v == "fifo_relaxed" || v == "fiforelaxed") want = PresentMode::FifoRelaxed;
    if (v == "mailbox") want = PresentMode::Mailbox;
    if (v == "immediate" || v == "novsync") want = PresentMode::Immediate;
    if (want && has(*want)) return *want;
  }
  return has(PresentMode::Mailbox) ? PresentMode::Mailbox : PresentMode::Fifo;
}

// ---- error-scoped calls -----------------------------------------------------------------------

std::optional<std::string> configure_checked(const Device& device, const platform_gpu::Surface& surface,
                                             const SurfaceConfiguration& config) {
  // configure() returns no result, so the scope is the way to learn of a validation error; outside
  // one it would only reach the uncaptured handler's log. Each push needs its pop, which is why
  // nothing may return between the two.
  device.push_error_scope(ErrorFilter::Validation);
  surface.configure(device, config);
  if (auto e = device.pop_error_scope()) return e->message;
  return std::nullopt;
}

namespace {
TextureDescriptor intermediate_desc(std::uint32_t w, std::uint32_t h) {
  // Always Rgba8Unorm, whatever format the swapchain got: it is the format the compositor
  // pipelines are built for, and the blitter bridges the difference when presenting. Sampling and
  // rendering are both allowed because a blur or filter reads the target as well as writing it.
  return {"fendrix-intermediate", {w, h, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
          {TextureUsages::TEXTURE_BINDING | TextureUsages::STORAGE_BINDING | TextureUsages::RENDER_ATTACHMENT |
           TextureUsages::COPY_DST},
          {}};
}
}  // namespace

Target create_intermediate(const Device& device, std::uint32_t w, std::uint32_t h) {
  Target t;
  t.texture = device.create_texture(intermediate_desc(w, h));
  t.view = t.texture.create_view();
  return t;
}

// The texture and its view are both created inside the scope, so a fault in either is reported
// here. On error the half-made target is dropped.
std::expected<Target, std::string> create_intermediate_checked(const Device& device, std::uint32_t w, std::uint32_t h) {
  device.push_error_scope(ErrorFilter::Validation);
  Target t = create_intermediate(device, w, h);
  if (auto e = device.pop_error_scope()) return std::unexpected(e->message);
  return t;
}

// ---- window surfaces --------------------------------------------------------------------------

namespace {

// Steps 2–4 shared by window and raw surfaces: the configuration, or why not.
std::expected<SurfaceConfiguration, HalError> first_config(const Hal& hal, const platform_gpu::Surface& surface,
                                                           std::uint32_t w, std::uint32_t h, std::string_view label,
                                                           bool raw) {
  const SurfaceCapabilities caps = surface.get_capabilities(hal.adapter);
  const std::optional<TextureFormat> format = formato_de_swapchain(caps.formats, label);
  if (!format) {
    const std::string_view be = debug(hal.adapter.info().backend);
    return std::unexpected(HalError::create_surface(
        fmt::format("la superficie no expone formatos (adapter {}/{}): el compositor no la soporta por {} WSI", be,
                    debug(hal.adapter.info().device_type), be)));
  }
  SurfaceConfiguration c;
  c.usage = {TextureUsages::RENDER_ATTACHMENT};
  c.format = *format;
  // A window can report a size of 0, which is not a valid surface size, so both sides are raised
  // to at least 1.
  c.width = std::max<std::uint32_t>(w, 1);
  c.height = std::max<std::uint32_t>(h, 1);
  c.present_mode = choose_present_mode(caps.present_modes);
  c.desired_maximum_frame_latency = 2;
  auto has = [&](CompositeAlphaMode m) {
    return std::find(caps.alpha_modes.begin(), caps.alpha_modes.end(), m) != caps.alpha_modes.end();
  };
  // Raw surfaces look for a mode that lets what lies behind show through, premultiplied first.
  // Windows take the first mode the surface lists.
  if (raw) {
    c.alpha_mode = has(CompositeAlphaMode::PreMultiplied)    ? CompositeAlphaMode::PreMultiplied
                   : has(CompositeAlphaMode::PostMultiplied) ? CompositeAlphaMode::PostMultiplied
                   : has(CompositeAlphaMode::Inherit)        ? CompositeAlphaMode::Inherit
                                                             : CompositeAlphaMode::Auto;
  } else {
    c.alpha_mode = caps.alpha_modes.empty() ? CompositeAlphaMode::Auto : caps.alpha_modes.front();
  }
  // On success the surface is already configured with the returned values, so callers store them
  // and must not change one without the other.
  if (auto e = configure_checked(hal.device, surface, c)) return std::unexpected(HalError::create_surface(*e));
  return c;
}

// Precondition: `st` holds a texture, which both acquire methods establish with is_image before
// calling.
std::expected<Frame, SurfaceError> frame_from(std::expected<SurfaceTexture, SurfaceStatus> st, const Target& inter,
                                              const Target& over, const SurfaceConfiguration& c) {
  // Made before the frame is built, because the move of the texture below would leave nothing to
  // create it from.
  TextureView view = st->texture().create_view();
  return Frame{std::move(*st), std::move(view), inter.view, over.view, c.width, c.height};
}

// A suboptimal image can still be drawn and presented, so it is used as it is and triggers no
// reconfiguration.
bool is_image(SurfaceStatus s) { return s == SurfaceStatus::Success || s == SurfaceStatus::Suboptimal; }

// The answers passed on as they are; none for Outdated and Lost, which the
// surfaces repair.
std::optional<SurfaceError> plain_error(SurfaceStatus s) {
  switch (s) {
    case SurfaceStatus::Timeout: return SurfaceError(SurfaceError::Kind::Timeout);
    case SurfaceStatus::Occluded: return SurfaceError(SurfaceError::Kind::Occluded);
    case SurfaceStatus::Validation: return SurfaceError::other("Validation");
    default: return std::nullopt;
  }
}

}  // namespace

std::expected<WindowSurface, HalError> WindowSurface::create(const Hal& hal, std::shared_ptr<NativeWindow> window) {
  auto s = hal.instance.create_surface(window);
  if (!s) return std::unexpected(HalError::create_surface(s.error()));
  return from_surface(hal, std::move(window), *s);
}

// Takes over a surface that already exists, which lets the rebuild pass in the one it used to
// choose the adapter. Nothing is stored until first_config has succeeded.
std::expected<WindowSurface, HalError> WindowSurface::from_surface(const Hal& hal, std::shared_ptr<NativeWindow> window,
                                                                   platform_gpu::Surface surface) {
  const auto [w, h] = window->inner_size();
  auto config = first_config(hal, surface, w, h, "ventana", false);
  if (!config) return std::unexpected(config.error());
  WindowSurface ws;
  ws.config_ = *config;
  ws.surface_ = std::move(surface);
  // Sized from the configuration and not from w and h, since those may be 0 while the
  // configuration holds at least 1.
  ws.intermediate_ = create_intermediate(hal.device, ws.config_.width, ws.config_.height);
  ws.overlay_target_ = create_intermediate(hal.device, ws.config_.width, ws.config_.height);
  ws.blitter_ = TextureBlitter::create(hal.device, ws.config_.format);
  ws.window_ = std::move(window);
  // Kept so that acquire and resize can repair the surface without being handed a Hal.
  ws.device_ = hal.device;
  ws.instance_ = hal.instance;
  return ws;
}

// Leaves device_lost_ alone: that is how check_alive tells this deliberate release from a
// recreation that failed.
void WindowSurface::soltar_vk_surface() { surface_.reset(); }

void WindowSurface::check_alive() const {
  // A surface whose recreation failed has none either, but it is lost, and
  // answers DeviceLost until the runtime replaces it.
  if (!surface_ && !device_lost_) platform_base::stop("WindowSurface usada después de soltar su VkSurface");
}

// Returns the next image, repairing an outdated or lost surface on the way. The repair escalates:
// first configure the same surface again, then replace it with a new one for the same window, then
// report DeviceLost, which asks the caller for a full rebuild. Timeout, Occluded and Validation
// are returned directly, with no repair.
std::expected<Frame, SurfaceError> WindowSurface::acquire() {
  check_alive();
  if (device_lost_) return std::unexpected(SurfaceError(SurfaceError::Kind::DeviceLost));
  // A simulated loss leaves device_lost_ false, so the next acquire goes to the GPU again.
  if (simulate_device_loss_trip()) return std::unexpected(SurfaceError(SurfaceError::Kind::DeviceLost));
  auto st = surface_->get_current_texture();
  const SurfaceStatus first = st ? st->status() : st.error();
  if (!is_image(first)) {
    if (auto e = plain_error(first)) return std::unexpected(*e);
    // Outdated or Lost: reconfigure, else recreate.
    if (auto e1 = configure_checked(device_, *surface_, config_)) {
      // The old surface goes before its successor is created, because a native window can be tied
      // to only one Vulkan swapchain at a time.
      surface_.reset();
      std::string e2;
      auto fresh = instance_.create_surface(window_);
      if (!fresh) {
        e2 = "create_surface: " + fresh.error();
      } else if (auto e = configure_checked(device_, *fresh, config_)) {
        e2 = *e;
      }
      // `e2` stays empty when both the creation and the configuration worked, and otherwise says
      // which of them failed.
      if (!e2.empty()) {
        aviso::escribir("fendrix-hal: reconfigurar tras {} falló ({}); recrear también falló ({}) → DeviceLost",
                        debug(first), *e1, e2);
        // A new surface that exists but could not be configured is kept and device_lost_ stays
        // false. Without any surface the flag must be set, or check_alive would take the empty
        // surface_ for a deliberate release and stop the process.
        if (fresh) {
          surface_ = *fresh;  // for the rebuild to drop
        } else {
          device_lost_ = true;  // no GPU surface left to acquire from
        }
        return std::unexpected(SurfaceError(SurfaceError::Kind::DeviceLost));
      }
      surface_ = *fresh;
      aviso::escribir("fendrix-hal: WindowSurface RECREADA tras {} (reconfigure falló: {})", debug(first), *e1);
    }
    // One retry only. If the image is still outdated or lost, plain_error has no answer and the
    // result becomes DeviceLost; a timeout or occlusion keeps its own kind.
    st = surface_->get_current_texture();
    const SurfaceStatus second = st ? st->status() : st.error();
    if (!is_image(second)) {
      return std::unexpected(plain_error(second).value_or(SurfaceError(SurfaceError::Kind::DeviceLost)));
    }
  }
  return frame_from(std::move(st), intermediate_, overlay_target_, config_);
}

// Copies the intermediate texture into the swapchain image, submits and presents. The frame is
// taken by value, so it ends here whether or not it was shown.
void WindowSurface::present(Frame frame, const Hal& hal) {
  CommandEncoder e = hal.device.create_command_encoder("fendrix-blit");
  blitter_.copy(hal.device, e, frame.intermediate_view, frame.view);
  hal.queue.submit({e.finish()});
  // Read after the submit, so a loss reported during that call is seen too. The member then
  // remembers it for this surface, even after the global flag has been cleared for a new device.
  if (DEVICE_PERDIDO_GLOBAL.load(std::memory_order_acquire)) {
    device_lost_ = true;
    aviso::escribir("fendrix-hal: device perdido — no presento este frame; DeviceLost en el próximo acquire");
    return;  // the frame goes without presenting
  }
  frame.surface_texture.present();
}

// Creates both new targets before touching any state, so a failure leaves the old size,
// configuration and targets matching each other. Sizes of 0 become 1, and an unchanged size does
// nothing.
void WindowSurface::resize(std::uint32_t w, std::uint32_t h) {
  check_alive();
  if (!surface_) return;
  w = std::max<std::uint32_t>(w, 1);
  h = std::max<std::uint32_t>(h, 1);
  if (w == config_.width && h == config_.height) return;
  auto a = create_intermediate_checked(device_, w, h);
  // The second texture is not attempted when the first failed. The empty text standing in for it
  // is never shown, as the message below then uses the first error.
  auto b = a ? create_intermediate_checked(device_, w, h) : std::expected<Target, std::string>(std::unexpected(""));
  if (!a || !b) {
    aviso::escribir("fendrix-hal: no se pudo crear la textura intermedia {}x{} ({}); me quedo en {}x{}", w, h,
                    !a ? a.error() : b.error(), config_.width, config_.height);
    return;
  }
  config_.width = w;
  config_.height = h;
  // A failure is only logged. The configuration keeps the new size, so a later repair in acquire
  // configures with that size, and the targets are swapped in either way to match it.
  if (auto e = configure_checked(device_, *surface_, config_)) {
    aviso::escribir("fendrix-hal: configure en resize falló (surface perdida?): {}", *e);
  }
  intermediate_ = std::move(*a);
  overlay_target_ = std::move(*b);
}

// ---- raw surfaces -----------------------------------------------------------------------------

std::expected<RawSurface, HalError> RawSurface::from_surface(const Hal& hal, platform_gpu::Surface surface,
                                                             NativeWindowHandle handles, std::uint32_t w,
                                                             std::uint32_t h) {
  // Same path as a window surface, except that the `true` selects the alpha preference for raw
  // surfaces and the size comes from the caller.
  auto config = first_config(hal, surface, w, h, "layer", true);
  if (!config) return std::unexpected(config.error());
  RawSurface rs;
  rs.config_ = *config;
  rs.surface_ = std::move(surface);
  rs.intermediate_ = create_intermediate(hal.device, rs.config_.width, rs.config_.height);
  rs.overlay_target_ = create_intermediate(hal.device, rs.config_.width, rs.config_.height);
  rs.blitter_ = TextureBlitter::create(hal.device, rs.config_.format);
  rs.handles_ = handles;
  rs.device_ = hal.device;
  rs.instance_ = hal.instance;
  return rs;
}

// Builds and configures a replacement from the stored handles, so these must still be valid.
// surface_ is replaced only after both steps succeed; on failure it keeps the old one and the
// error text is returned.
std::optional<std::string> RawSurface::recreate() {
  auto fresh = instance_.create_surface_from_raw(handles_);
  if (!fresh) return "create_surface_unsafe: " + fresh.error();
  if (auto e = configure_checked(device_, *fresh, config_)) return e;
  surface_ = *fresh;
  return std::nullopt;
}

// Follows the same repair steps as WindowSurface::acquire but keeps no lost state, so each call
// starts afresh.
std::expected<Frame, SurfaceError> RawSurface::acquire() {
  if (simulate_device_loss_trip()) return std::unexpected(SurfaceError(SurfaceError::Kind::DeviceLost));
  auto st = surface_.get_current_texture();
  const SurfaceStatus first = st ? st->status() : st.error();
  if (!is_image(first)) {
    if (auto e = plain_error(first)) return std::unexpected(*e);
    if (auto e1 = configure_checked(device_, surface_, config_)) {
      if (auto e2 = recreate()) {
        aviso::escribir("fendrix-hal: reconfigurar tras {} falló ({}); recrear también falló ({}) → DeviceLost",
                        debug(first), *e1, *e2);
        return std::unexpected(SurfaceError(SurfaceError::Kind::DeviceLost));
      }
      aviso::escribir("fendrix-hal: surface RECREADA tras {} (reconfigure falló: {})", debug(first), *e1);
    }
    st = surface_.get_current_texture();
    // Any second failure counts as DeviceLost here, a timeout included, whereas the window surface
    // passes a timeout on.
    if (!st || !is_image(st->status())) return std::unexpected(SurfaceError(SurfaceError::Kind::DeviceLost));
  }
  return frame_from(std::move(st), intermediate_, overlay_target_, config_);
}

void RawSurface::present(Frame frame, const Hal& hal) {
  CommandEncoder e = hal.device.create_command_encoder("fendrix-blit-raw");
  blitter_.copy(hal.device, e, frame.intermediate_view, frame.view);
  hal.queue.submit({e.finish()});
  frame.surface_texture.present();
}

void RawSurface::resize(std::uint32_t w, std::uint32_t h) {
  w = std::max<std::uint32_t>(w, 1);
  h = std::max<std::uint32_t>(h, 1);
  if (w == config_.width && h == config_.height) return;
  // Stored before configuring, because both configure_checked and recreate read the size from
  // config_.
  config_.width = w;
  config_.height = h;
  if (auto e1 = configure_checked(device_, surface_, config_)) {
    if (auto e2 = recreate()) {
      aviso::escribir("fendrix-hal: configure en resize falló ({}); recrear también falló ({})", *e1, *e2);
    } else {
      aviso::escribir("fendrix-hal: surface RECREADA en resize (reconfigure falló: {})", *e1);
    }
  }
  // Replaced whatever the outcome above, so the targets follow the size in config_.
  intermediate_ = create_intermediate(device_, w, h);
  overlay_target_ = create_intermediate(device_, w, h);
}

// ---- the rebuild retry policy ---------------------------------------------------------------------

std::optional<std::chrono::duration<double>> RebuildRetry::next_wait() const {
  // No failure means no wait, and after the last allowed failure there is no next attempt to wait
  // for. The first test also keeps the shift below from going negative.
  if (failures_ == 0 || stopped()) return std::nullopt;
  // 0.25 s after the first failure, doubling, at most 8 s.
  return std::chrono::duration<double>(std::min(0.25 * static_cast<double>(1u << (failures_ - 1)), 8.0));
}

// The first attempt may run at once. After a failure the time set by failed() must have passed,
// and once the limit is reached nothing is allowed until window_changed().
bool RebuildRetry::may_try(Clock::time_point now) const { return !stopped() && (failures_ == 0 || now >= next_); }

void RebuildRetry::failed(Clock::time_point now) {
  // Checked before and after counting: the first test ignores further reports once stopped, so the
  // message below is logged once for each time the limit is reached.
  if (stopped()) return;
  ++failures_;
  if (stopped()) {
    aviso::escribir("fendrix-hal: no pude reconstruir la GPU tras {} intentos; espero a que cambie la ventana",
                    kMaxFailures);
    return;
  }
  // next_wait() has a value here, because at least one failure is counted and the limit is not
  // reached.
  next_ = now + std::chrono::duration_cast<Clock::duration>(*next_wait());
}

void RebuildRetry::succeeded() { failures_ = 0; }

void RebuildRetry::window_changed() {
  // Only a policy that has given up starts over. While retries are still running, a window change
  // neither shortens the wait nor resets the count, so a stream of resizes cannot defeat the
  // growing delays.
  if (stopped()) failures_ = 0;
}

}  // namespace fendrix_hal
