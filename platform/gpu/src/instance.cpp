// Instances and adapters of both back ends.
#include "core.hpp"
#include "fake/fake_backend.hpp"
#include "surface_core.hpp"
#include "vulkan/vk_instance.hpp"

namespace platform_gpu {

using detail::Access;

// Always returns an instance. If Vulkan is not asked for, its state stays unset, so it lists no
// adapters and surface creation returns an error.
Instance Instance::create(const InstanceDescriptor& desc) {
  Instance out;
  auto impl = std::make_shared<detail::InstanceImpl>();
  impl->backends = desc.backends;
  impl->display_owner = desc.display_owner;
  if (desc.backends.contains(Backends::VULKAN)) {
    impl->state = detail::vk_create_instance(desc);
  }
  // The callbacks are stored inside the object they need, so a strong pointer would form a cycle
  // and the instance would never be freed.
  std::weak_ptr<detail::InstanceImpl> weak = impl;
  impl->make_surface = [weak](const NativeWindowHandle& h, std::shared_ptr<NativeWindow>)
      -> std::expected<std::unique_ptr<detail::SurfaceBackend>, std::string> {
    auto self = weak.lock();
    if (!self || !self->state) return std::unexpected(std::string("create_surface: no Vulkan instance"));
    return detail::vk_make_surface(self->state, h);
  };
  impl->enumerate = [weak](Backends wanted) -> std::vector<Adapter> {
    auto self = weak.lock();
    // Vulkan must be both wanted by this call and enabled when the instance was created.
    if (!self || !self->state || !wanted.contains(Backends::VULKAN) || !self->backends.contains(Backends::VULKAN)) {
      return {};
    }
    return detail::vk_enumerate_adapters(self->state);
  };
  out.impl_ = std::move(impl);
  return out;
}

// Builds an instance whose callbacks answer from a script and do not touch Vulkan.
Instance Instance::create_fake(const FakeScript& script) {
  Instance out;
  auto impl = std::make_shared<detail::InstanceImpl>();
  impl->backends = Backends::all();
  impl->fake = true;
  // The script is copied, so later changes to the caller's adapter list have no effect. Its
  // surface script is held by pointer and stays shared with the caller if one was set.
  auto state = std::make_shared<FakeScript>(script);
  if (!state->surfaces) state->surfaces = std::make_shared<FakeSurfaceScript>();
  impl->state = state;
  // Capturing the state strongly makes no cycle here, because the script does not point back to
  // the instance. The backend mask is ignored, so all scripted adapters are returned.
  impl->enumerate = [state](Backends) { return detail::fake_adapters(state); };
  impl->make_surface = [state](const NativeWindowHandle&, std::shared_ptr<NativeWindow>) {
    return detail::fake_make_surface(state->surfaces);
  };
  out.impl_ = std::move(impl);
  return out;
}

std::vector<Adapter> Instance::enumerate_adapters(Backends backends) const {
  if (!impl_) return {};
  return impl_->enumerate(backends);
}

// Filters the instance's adapters by the options, then picks the best rank. Returns nothing if no
// adapter passes the filters.
std::optional<Adapter> Instance::request_adapter(const RequestAdapterOptions& options) const {
  if (!impl_) return std::nullopt;
  std::vector<Adapter> adapters = impl_->enumerate(impl_->backends);
  // Compatible with the surface when one is given.
  std::erase_if(adapters, [&](const Adapter& a) {
    return options.compatible_surface != nullptr && !a.is_surface_supported(*options.compatible_surface);
  });
  if (options.force_fallback_adapter) {
    std::erase_if(adapters, [](const Adapter& a) { return a.info().device_type != DeviceType::Cpu; });
  }
  if (adapters.empty()) return std::nullopt;
  // Lower is better. Low power only swaps the first two places, so integrated comes before
  // discrete; a CPU adapter wins only when no other known type is left.
  auto rank = [&](const Adapter& a) {
    const DeviceType t = a.info().device_type;
    const bool low = options.power_preference == PowerPreference::LowPower;
    switch (t) {
      case DeviceType::DiscreteGpu: return low ? 1 : 0;
      case DeviceType::IntegratedGpu: return low ? 0 : 1;
      case DeviceType::VirtualGpu: return 2;
      case DeviceType::Other: return 3;
      case DeviceType::Cpu: return 4;
    }
    return 5;
  };
  // The sort is stable, so adapters of equal rank keep their enumeration order and the first one
  // listed wins.
  std::stable_sort(adapters.begin(), adapters.end(), [&](auto& a, auto& b) { return rank(a) < rank(b); });
  return adapters.front();
}

std::expected<Surface, std::string> Instance::create_surface(std::shared_ptr<NativeWindow> window) const {
  if (!impl_ || !window) return std::unexpected(std::string("create_surface: no instance or no window"));
  auto backend = impl_->make_surface(window->handle(), window);
  if (!backend) return std::unexpected(backend.error());
  auto s = std::make_shared<detail::SurfaceImpl>();
  // The surface holds the instance and the window, so both stay alive for as long as it does.
  s->instance_keep = impl_;
  s->window = std::move(window);
  s->backend = std::move(*backend);
  return Access::wrap<Surface>(s);
}

// Same as create_surface, but there is no window object to hold, so the caller must keep the
// native window alive while the surface is in use.
std::expected<Surface, std::string> Instance::create_surface_from_raw(const NativeWindowHandle& handle) const {
  if (!impl_) return std::unexpected(std::string("create_surface: no instance"));
  auto backend = impl_->make_surface(handle, nullptr);
  if (!backend) return std::unexpected(backend.error());
  auto s = std::make_shared<detail::SurfaceImpl>();
  s->instance_keep = impl_;
  s->backend = std::move(*backend);
  return Access::wrap<Surface>(s);
}

std::shared_ptr<FakeSurfaceScript> fake_surface_script(const Instance& instance) {
  const auto& impl = Access::impl(instance);
  // The fake flag must be tested before the cast, since the state of other instances is not a
  // FakeScript.
  if (!impl || !impl->fake) return nullptr;
  return std::static_pointer_cast<FakeScript>(impl->state)->surfaces;
}

Backends Instance::backends() const { return impl_ ? impl_->backends : Backends{}; }
bool Instance::is_fake() const { return impl_ && impl_->fake; }

const AdapterInfo& Adapter::info() const {
  // An empty adapter has nothing to refer to, so a static default object backs the returned
  // reference.
  static const AdapterInfo none;
  return impl_ ? impl_->info : none;
}
Features Adapter::features() const { return impl_ ? impl_->features : Features{}; }
const Limits& Adapter::limits() const {
  static const Limits none;
  return impl_ ? impl_->limits : none;
}

bool Adapter::is_surface_supported(const Surface& surface) const {
  return impl_ && impl_->surface_supported && impl_->surface_supported(surface);
}

// Checks features, then limits, and creates the backend only when both can be met. Failures come
// back as text and leave no device behind.
std::expected<std::pair<Device, Queue>, std::string> Adapter::request_device(const DeviceDescriptor& desc) const {
  if (!impl_) return std::unexpected(std::string("request_device: no adapter"));
  // Leaves the bits that are required but not offered: 101 required against 001 offered leaves
  // 100, which is refused.
  if (desc.required_features.bits & ~impl_->features.bits) {
    return std::unexpected(std::string("request_device: a required feature is not offered by the adapter"));
  }
  if (auto unmet = first_unmet_limit(desc.required_limits, impl_->limits)) {
    return std::unexpected("request_device: " + *unmet);
  }
  auto core = std::make_shared<detail::DeviceCore>();
  core->label = desc.label;
  // The device gets the limits that were asked for, not the higher ones the adapter may offer.
  core->limits = desc.required_limits;
  core->features = desc.required_features;
  core->adapter_info = impl_->info;
  core->debug_labels = impl_->debug_labels;
  core->keep_alive = impl_->instance_keep;
  // The core is filled in first because the backend factory receives it.
  auto backend = impl_->make_backend(desc, *core);
  if (!backend) return std::unexpected(backend.error());
  core->backend = std::move(*backend);
  auto handle = std::make_shared<detail::DeviceHandle>();
  handle->core = core;
  // Device and queue share one handle, so the handle lives until both are gone.
  return std::pair<Device, Queue>{Access::make_device(handle), Access::make_queue(handle)};
}

}  // namespace platform_gpu
