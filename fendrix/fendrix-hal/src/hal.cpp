/*
 * Builds the GPU stack in order: instance, adapter, device with queue, then the error handlers.
 * Environment switches steer the backend, the power preference and the memory hint, and a value
 * that is not recognised falls back to the default. The lost-device handler reports through a
 * process-wide flag that surfaces read when presenting. A separate counter can make acquires
 * pretend that the device was lost, so the recovery path can be exercised.
 */
#include "fendrix_hal/hal.hpp"

#include <charconv>
#include <mutex>

#include "env.hpp"
#include "hal_detail.hpp"
#include "fendrix_hal/aviso.hpp"
#include "platform_base/debug_text.hpp"

namespace fendrix_hal {

using namespace platform_gpu;

// Set by the handler in instalar_handler_errores, read in WindowSurface::present and cleared in
// Hal::recreate_for_window once a new device exists. It is one flag for the process, not one per
// device.
std::atomic<bool> DEVICE_PERDIDO_GLOBAL{false};
std::atomic<std::uint64_t> simulate_device_loss_trip_cells::COUNT{0};

std::string display(const HalError& e) {
  switch (e.kind()) {
    case HalError::Kind::NoAdapter: return "no GPU adapter available";
    case HalError::Kind::RequestDevice: return "request_device failed: " + e.text();
    case HalError::Kind::CreateSurface: return "create_surface failed: " + e.text();
  }
  return {};
}

std::string debug(const HalError& e) {
  switch (e.kind()) {
    case HalError::Kind::NoAdapter: return "NoAdapter";
    case HalError::Kind::RequestDevice: return "RequestDevice(" + platform_base::debug_quote(e.text()) + ")";
    case HalError::Kind::CreateSurface: return "CreateSurface(" + platform_base::debug_quote(e.text()) + ")";
  }
  return {};
}

// Resets the handles in a written order, instance first, so the release does not depend on the
// order in which the members are declared.
Hal::~Hal() {
  instance = {};
  adapter = {};
  device = {};
  queue = {};
}

Instance instancia(Backends backends) { return Instance::create({backends, false, false, std::nullopt, nullptr}); }

Instance instancia_con(Backends backends, std::shared_ptr<NativeWindow> window) {
  InstanceDescriptor d{backends, false, false, std::nullopt, nullptr};
  if (window) {
    const NativeWindowHandle h = window->handle();
    // Any handle kind other than Xlib and Xcb is passed on as Wayland.
    d.display = DisplayHandle{h.kind == NativeWindowHandle::Kind::Xlib  ? DisplayHandle::Kind::Xlib
                              : h.kind == NativeWindowHandle::Kind::Xcb ? DisplayHandle::Kind::Xcb
                                                                        : DisplayHandle::Kind::Wayland,
                              h.display};
    // The instance shares ownership of the window so that the raw display pointer stays valid. The
    // move comes after the handle has been read, since it empties `window`.
    d.display_owner = std::move(window);
  }
  return Instance::create(d);
}

// A result means the user forced a backend, and callers then do not retry with all backends. So
// "primary" differs from leaving the variable unset: both start with the primary set, but only the
// unset case may fall back. An unknown or blank value is logged and counts as unset.
std::optional<Backends> backend_override() {
  constexpr const char* kVar = "FENDRIX_GPU_BACKEND";
  const std::optional<std::string> raw = detail::env_text(kVar);
  if (!raw) return std::nullopt;
  const std::string v = detail::normalise(*raw);
  std::optional<Backends> set;
  if (v == "gl" || v == "gles" || v == "opengl" || v == "egl") set = Backends::gl();
  if (v == "vulkan" || v == "vk") set = Backends::vulkan();
  if (v == "primary") set = Backends::primary();
  if (v == "all") set = Backends::all();
  if (!set) {
    aviso::escribir("fendrix-hal: backend «{}» ({}) no reconocido; uso el default (PRIMARY)", *raw, kVar);
    return std::nullopt;
  }
  aviso::escribir("fendrix-hal: backend {} pedido por {}", flag_names(*set), kVar);
  return set;
}

PowerPreference power_preference_override() {
  // Unset and blank both mean high performance without a message; only an unknown word is logged.
  const std::optional<std::string> raw = detail::env_text("FENDRIX_GPU_POWER");
  if (!raw) return PowerPreference::HighPerformance;
  const std::string v = detail::normalise(*raw);
  if (v == "low" || v == "ahorro" || v == "integrada") return PowerPreference::LowPower;
  if (v == "high" || v == "alto" || v == "discreta" || v.empty()) return PowerPreference::HighPerformance;
  aviso::escribir("fendrix-hal: FENDRIX_GPU_POWER=«{}» no reconocido; uso HighPerformance", v);
  return PowerPreference::HighPerformance;
}

MemoryHints resolver_memory_hint(const Adapter& adapter) {
  // A CPU adapter draws its memory from system RAM, so without an override it gets the thrifty
  // hint.
  const MemoryHints automatic =
      adapter.info().device_type == DeviceType::Cpu ? MemoryHints::MemoryUsage : MemoryHints::Performance;
  const std::optional<std::string> raw = detail::env_text("FENDRIX_GPU_MEM");
  if (!raw) return automatic;
  const std::string v = detail::normalise(*raw);
  if (v == "low" || v == "min" || v == "ram" || v == "memoria") return MemoryHints::MemoryUsage;
  if (v == "perf" || v == "performance" || v == "velocidad") return MemoryHints::Performance;
  if (!v.empty()) aviso::escribir("fendrix-hal: FENDRIX_GPU_MEM=«{}» no reconocido; autodetecto", v);
  return automatic;
}

Limits limites_para(const Adapter& adapter) {
  const Limits& a = adapter.limits();
  Limits l;  // the fixed values (WebGPU's defaults where WebGPU has the limit)
  l.max_texture_dimension_1d = a.max_texture_dimension_1d;
  l.max_texture_dimension_3d = a.max_texture_dimension_3d;
  // The largest power of two not above the adapter's 2D size (0 stays 0).
  std::uint32_t p = 0;
  // Halving the limit in the loop test keeps the doubling from overflowing. An adapter limit of
  // 20000 gives 16384, and 16384 stays as it is.
  if (a.max_texture_dimension_2d > 0) {
    p = 1;
    while (p <= a.max_texture_dimension_2d / 2) p *= 2;
  }
  l.max_texture_dimension_2d = p;
  // From here on the numbers ignore the adapter, so each device is requested with the same values.
  l.max_texture_array_layers = 256;
  l.max_bind_groups = 4;
  l.max_bindings_per_bind_group = 1000;
  l.max_dynamic_uniform_buffers_per_pipeline_layout = 8;
  l.max_dynamic_storage_buffers_per_pipeline_layout = 4;
  l.max_sampled_textures_per_shader_stage = 16;
  l.max_samplers_per_shader_stage = 16;
  l.max_storage_buffers_per_shader_stage = 8;
  l.max_storage_textures_per_shader_stage = 4;
  l.max_uniform_buffers_per_shader_stage = 12;
  l.max_uniform_buffer_binding_size = 65536;
  l.max_storage_buffer_binding_size = 134217728;
  l.max_vertex_buffers = 8;
  l.max_buffer_size = 268435456;
  l.max_vertex_attributes = 16;
  l.max_vertex_buffer_array_stride = 2048;
  l.max_inter_stage_shader_variables = 16;
  l.min_uniform_buffer_offset_alignment = 256;
  l.min_storage_buffer_offset_alignment = 256;
  l.max_color_attachments = 8;
  l.max_color_attachment_bytes_per_sample = 32;
  l.max_compute_workgroup_storage_size = 16384;
  l.max_compute_invocations_per_workgroup = 256;
  l.max_compute_workgroup_size_x = 256;
  l.max_compute_workgroup_size_y = 256;
  l.max_compute_workgroup_size_z = 64;
  l.max_compute_workgroups_per_dimension = 65535;
  l.max_push_constant_size = 0;
  l.max_non_sampler_bindings = 1000000;
  return l;
}

void instalar_handler_errores(const Device& device) {
  device.on_device_lost([](DeviceLostReason reason, std::string_view message) {
    // The release store pairs with the acquire load in WindowSurface::present.
    DEVICE_PERDIDO_GLOBAL.store(true, std::memory_order_release);
    aviso::escribir("fendrix-hal: DEVICE PERDIDO ({}): {}", debug(reason), message);
  });
  // Errors that no error scope catches are only logged. Calls whose failure matters must therefore
  // run inside a scope, as configure_checked does.
  device.on_uncaptured_error([](const Error& e) {
    aviso::escribir("fendrix-hal: error GPU no capturado (no fatal, ignorado): {}", e.message);
  });
}

namespace detail {

// Needs hal.adapter to be set already. On failure the error is returned and device and queue keep
// their old values.
std::optional<HalError> request_hal_device(Hal& hal) {
  DeviceDescriptor desc;
  desc.label = "fendrix-hal-device";
  desc.required_limits = limites_para(hal.adapter);
  desc.memory_hints = resolver_memory_hint(hal.adapter);
  auto dq = hal.adapter.request_device(desc);
  if (!dq) return HalError::request_device(dq.error());
  hal.device = dq->first;
  hal.queue = dq->second;
  return std::nullopt;
}

}  // namespace detail

// Tries the primary backends first and, if no adapter answers and none was forced, starts again
// with a new instance over all backends. A forced backend fails at once instead, so the user's
// choice is never silently replaced. `maker` may run twice and so must not consume what it
// captured.
std::expected<Hal, HalError> Hal::new_generico(const InstanceMaker& maker, const Surface* compatible) {
  const PowerPreference power = power_preference_override();
  const std::optional<Backends> forced = backend_override();
  Hal hal;
  hal.instance = maker(forced.value_or(Backends::primary()));
  const RequestAdapterOptions options{power, false, compatible};
  std::optional<Adapter> adapter = hal.instance.request_adapter(options);
  if (!adapter) {
    if (forced) return std::unexpected(HalError::no_adapter());
    hal.instance = maker(Backends::all());
    adapter = hal.instance.request_adapter(options);
    if (!adapter) return std::unexpected(HalError::no_adapter());
  }
  hal.adapter = *adapter;
  if (auto e = detail::request_hal_device(hal)) return std::unexpected(*e);
  instalar_handler_errores(hal.device);
  return hal;
}

std::expected<Hal, HalError> Hal::new_con_display(std::shared_ptr<NativeWindow> window, const Surface* compatible) {
  return new_generico([window](Backends b) { return instancia_con(b, window); }, compatible);
}

// Accepts decimal digits with at most one leading plus, which from_chars itself would refuse.
// "+12" gives 12; "", "-3", "++5", "0" and numbers beyond 64 bits give nothing. Refusing 0 also
// protects the modulo in simulate_device_loss_trip.
std::optional<std::uint64_t> parse_simulate_period(std::optional<std::string_view> value) {
  if (!value) return std::nullopt;
  std::string_view v = *value;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n == 0) return std::nullopt;
  return n;
}

const std::optional<std::uint64_t>& simulate_device_loss_trip_cells::PERIOD() {
  // Evaluated on the first call and kept for the life of the process, so later changes to the
  // variable have no effect.
  static const std::optional<std::uint64_t> period = [] {
    const std::optional<std::string> raw = detail::env_text("FENDRIX_SIMULATE_DEVICE_LOSS");
    return raw ? parse_simulate_period(detail::normalise(*raw)) : std::nullopt;
  }();
  return period;
}

// Window and raw surfaces share the counter, so the period counts their acquires together. With
// period 3, calls 3, 6 and 9 trip. Without a period nothing is counted.
bool simulate_device_loss_trip() {
  const std::optional<std::uint64_t>& period = simulate_device_loss_trip_cells::PERIOD();
  if (!period) return false;
  const std::uint64_t n = simulate_device_loss_trip_cells::COUNT.fetch_add(1) + 1;
  return n % *period == 0;
}

}  // namespace fendrix_hal
