#pragma once
// fendrix_hal::Hal — the program's one connection to the GPU: instance,
// adapter, device and queue, shared by surfaces, compositors, the renderer
// and the GPU painters.
//
//   instancia(set) / instancia_con(set, window)   instances (validation and
//                                 debug labels off; the test support turns
//                                 validation on for the whole process)
//   backend_override()            FENDRIX_GPU_BACKEND
//   power_preference_override()   FENDRIX_GPU_POWER
//   resolver_memory_hint(a)       FENDRIX_GPU_MEM, else chosen from the adapter
//   limites_para(a)               the limits every device asks for
//   instalar_handler_errores(d)   device-lost and uncaptured-error handlers
//   Hal::new_generico(maker, s)   steps 1–7: instance, adapter (the full set
//                                 tried once when no set was forced), device
//   Hal::new_con_display(w, s)    the same with instancia_con and the window
//   simulate_device_loss_trip()   FENDRIX_SIMULATE_DEVICE_LOSS: true on every
//                                 N-th frame acquisition of the process
//
// Environment values are read anew at every creation; unset or not valid
// UTF-8 counts as unset; values are trimmed and ASCII-lower-cased. Every
// diagnostic goes through aviso::escribir.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform_gpu/gpu.hpp"
#include "platform_gpu/surface.hpp"

namespace fendrix_hal {

class HalError {
 public:
  enum class Kind : std::uint8_t { NoAdapter, RequestDevice, CreateSurface };
  static HalError no_adapter() { return HalError(Kind::NoAdapter, {}); }
  static HalError request_device(std::string text) { return HalError(Kind::RequestDevice, std::move(text)); }
  static HalError create_surface(std::string text) { return HalError(Kind::CreateSurface, std::move(text)); }
  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  friend bool operator==(const HalError&, const HalError&) = default;

 private:
  HalError(Kind k, std::string t) : kind_(k), text_(std::move(t)) {}
  Kind kind_;
  std::string text_;
};

// "no GPU adapter available", "request_device failed: {}", "create_surface failed: {}"
std::string display(const HalError& e);
// NoAdapter, RequestDevice("…"), CreateSurface("…")
std::string debug(const HalError& e);

// The device in use reported a loss. Written by the device-lost handler (any
// thread) and cleared by the rebuild; read by present.
extern std::atomic<bool> DEVICE_PERDIDO_GLOBAL;

class WindowSurface;

struct Hal {
  platform_gpu::Instance instance;
  platform_gpu::Adapter adapter;
  platform_gpu::Device device;
  platform_gpu::Queue queue;

  Hal() = default;
  Hal(const Hal&) = default;
  Hal& operator=(const Hal&) = default;
  ~Hal();  // releases instance, adapter, device, queue in that order

  using InstanceMaker = std::function<platform_gpu::Instance(platform_gpu::Backends)>;
  static std::expected<Hal, HalError> new_generico(const InstanceMaker& maker,
                                                   const platform_gpu::Surface* compatible = nullptr);
  static std::expected<Hal, HalError> new_con_display(std::shared_ptr<platform_gpu::NativeWindow> window,
                                                      const platform_gpu::Surface* compatible = nullptr);
  // After a device loss: a new Hal and a new surface for the window.
  static std::expected<std::pair<Hal, WindowSurface>, HalError> recreate_for_window(
      std::shared_ptr<platform_gpu::NativeWindow> window);
};

platform_gpu::Instance instancia(platform_gpu::Backends backends);
platform_gpu::Instance instancia_con(platform_gpu::Backends backends, std::shared_ptr<platform_gpu::NativeWindow> window);

std::optional<platform_gpu::Backends> backend_override();
platform_gpu::PowerPreference power_preference_override();
platform_gpu::MemoryHints resolver_memory_hint(const platform_gpu::Adapter& adapter);
platform_gpu::Limits limites_para(const platform_gpu::Adapter& adapter);
void instalar_handler_errores(const platform_gpu::Device& device);

// The period from a value of FENDRIX_SIMULATE_DEVICE_LOSS: a decimal u64,
// optionally after "+", above 0; anything else gives none.
std::optional<std::uint64_t> parse_simulate_period(std::optional<std::string_view> value);

bool simulate_device_loss_trip();

// The process-wide cells of simulate_device_loss_trip (a function and a
// namespace cannot share one name in C++).
struct simulate_device_loss_trip_cells {
  // Read once per process from FENDRIX_SIMULATE_DEVICE_LOSS.
  static const std::optional<std::uint64_t>& PERIOD();
  // Acquisitions counted so far; untouched without a period.
  static std::atomic<std::uint64_t> COUNT;
};

}  // namespace fendrix_hal
