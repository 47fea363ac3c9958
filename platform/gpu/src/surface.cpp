// Surfaces: validation of configurations and the hand-out rules of images.
#include <algorithm>

#include <fmt/format.h>

#include "surface_core.hpp"

namespace platform_gpu {

using detail::Access;

// Indexed by the enumerator's value, so the strings must keep the enum's order, and a new
// enumerator needs an entry here; the same holds for the two tables below.
std::string_view debug(PresentMode m) {
  static constexpr std::string_view k[] = {"Fifo", "FifoRelaxed", "Mailbox", "Immediate"};
  return k[static_cast<std::size_t>(m)];
}

std::string_view debug(CompositeAlphaMode m) {
  static constexpr std::string_view k[] = {"Auto", "Opaque", "PreMultiplied", "PostMultiplied", "Inherit"};
  return k[static_cast<std::size_t>(m)];
}

std::string_view debug(SurfaceStatus s) {
  static constexpr std::string_view k[] = {"Success", "Suboptimal", "Timeout", "Occluded", "Outdated", "Lost", "Validation"};
  return k[static_cast<std::size_t>(s)];
}

SurfaceCapabilities Surface::get_capabilities(const Adapter& adapter) const {
  if (!impl_ || !Access::impl(adapter)) return {};
  return impl_->backend->capabilities(Access::impl(adapter).get(), nullptr);
}

// Runs the checks before touching any state, so a rejected configuration leaves the current one
// and its images in use. Once they pass, the old images are released and the backend builds the
// new set.
void Surface::configure(const Device& device, const SurfaceConfiguration& c) const {
  const auto& h = Access::handle(device);
  if (!impl_ || !h || !h->core) return;
  auto& core = *h->core;
  if (core.is_lost()) return;
  auto fail = [&](std::string m) { core.report(ErrorFilter::Validation, std::move(m)); };
  const SurfaceCapabilities caps = impl_->backend->capabilities(nullptr, &core);
  if (std::find(caps.formats.begin(), caps.formats.end(), c.format) == caps.formats.end()) {
    return fail(fmt::format("Surface configure: format {} is not offered", name(c.format)));
  }
  if (std::find(caps.present_modes.begin(), caps.present_modes.end(), c.present_mode) == caps.present_modes.end()) {
    return fail(fmt::format("Surface configure: present mode {} is not offered", debug(c.present_mode)));
  }
  if (c.alpha_mode != CompositeAlphaMode::Auto &&
      std::find(caps.alpha_modes.begin(), caps.alpha_modes.end(), c.alpha_mode) == caps.alpha_modes.end()) {
    return fail(fmt::format("Surface configure: alpha mode {} is not offered", debug(c.alpha_mode)));
  }
  const auto [lo, hi] = impl_->backend->extent_range();
  if (c.width == 0 || c.height == 0 || c.width < lo.width || c.height < lo.height || c.width > hi.width ||
      c.height > hi.height || c.width > core.limits.max_texture_dimension_2d ||
      c.height > core.limits.max_texture_dimension_2d) {
    return fail(fmt::format("Surface configure: size {}x{} is outside the surface's range {}x{} to {}x{}", c.width,
                            c.height, lo.width, lo.height, std::min(hi.width, core.limits.max_texture_dimension_2d),
                            std::min(hi.height, core.limits.max_texture_dimension_2d)));
  }
  if ((c.usage.bits & ~caps.usages.bits) != 0 || c.usage.bits == 0) {
    return fail("Surface configure: usage not allowed by the surface");
  }
  for (TextureFormat vf : c.view_formats) {
    if (!detail::formats_copy_compatible(vf, c.format)) {
      return fail(fmt::format("Surface configure: view format {} does not fit {}", name(vf), name(c.format)));
    }
  }
  const auto [min_images, max_images] = impl_->backend->image_count_range();
  // One image more than the desired latency, then clamped. The minimum is applied first, and a
  // maximum of 0 means no upper bound: latency 1 with a range of 3 to 8 gives 2, raised to 3.
  std::uint32_t count = c.desired_maximum_frame_latency + 1;
  count = std::max(count, min_images);
  if (max_images != 0) count = std::min(count, max_images);
  const bool was_configured = impl_->config.has_value();
  impl_->held.reset();
  impl_->kept.reset();
  impl_->images.clear();
  impl_->config.reset();
  ++impl_->generation;
  // config was reset above, so a refused first configure leaves the surface unconfigured and
  // get_current_texture answers Validation. After an earlier success the new config is stored,
  // with device still the old one, so that get_current_texture gets as far as the broken check.
  if (auto err = impl_->backend->configure(core, c, count, impl_->images)) {
    if (was_configured) {
      impl_->config = c;
      impl_->broken = true;
    }
    return fail(*err);
  }
  impl_->broken = false;
  impl_->config = c;
  impl_->device = h->core;
}

// The order of the checks decides the status when more than one applies: a minimized window
// answers Occluded even when the surface is broken, and the backend isn't asked in either case.
std::expected<SurfaceTexture, SurfaceStatus> Surface::get_current_texture() const {
  if (!impl_ || !impl_->config || !impl_->device || impl_->held) return std::unexpected(SurfaceStatus::Validation);
  if (impl_->device->is_lost()) return std::unexpected(SurfaceStatus::Lost);
  if (impl_->window && impl_->window->is_minimized()) return std::unexpected(SurfaceStatus::Occluded);
  if (impl_->broken) return std::unexpected(SurfaceStatus::Outdated);
  std::uint32_t index = 0;
  bool suboptimal = false;
  if (impl_->kept) {
    index = *impl_->kept;
    impl_->kept.reset();
    impl_->backend->handed_again(index);
  } else {
    const auto [status, i] = impl_->backend->acquire();
    if (status != SurfaceStatus::Success && status != SurfaceStatus::Suboptimal) return std::unexpected(status);
    index = i;
    suboptimal = status == SurfaceStatus::Suboptimal;
  }
  impl_->held = index;
  SurfaceTexture t;
  t.surface_ = impl_;
  t.texture_ = Access::wrap<Texture>(impl_->images[index]);
  t.index_ = index;
  t.suboptimal_ = suboptimal;
  t.done_ = false;
  return t;
}

// Marking the source done keeps its destructor from giving back the image that the new object now
// owns.
SurfaceTexture::SurfaceTexture(SurfaceTexture&& o) noexcept
    : surface_(std::move(o.surface_)), texture_(std::move(o.texture_)), index_(o.index_), suboptimal_(o.suboptimal_),
      done_(std::exchange(o.done_, true)) {}

// Destroys the current value first, which returns an unpresented image to kept, then builds in
// place. The self-check matters, as otherwise the source would be destroyed before being moved
// from.
SurfaceTexture& SurfaceTexture::operator=(SurfaceTexture&& o) noexcept {
  if (this != &o) {
    this->~SurfaceTexture();
    new (this) SurfaceTexture(std::move(o));
  }
  return *this;
}

SurfaceTexture::~SurfaceTexture() {
  if (done_ || !surface_) return;
  done_ = true;
  // Still the image handed out by the current configuration: keep it.
  if (surface_->held == index_ && index_ < surface_->images.size() &&
      Access::impl(texture_) == surface_->images[index_]) {
    surface_->held.reset();
    surface_->kept = index_;
    surface_->backend->discarded(index_);
  }
}

void SurfaceTexture::present() {
  if (done_ || !surface_) return;
  // Set before the staleness check, so a second present, and later the destructor, do nothing
  // whichever branch is taken.
  done_ = true;
  // The index alone isn't enough: after a reconfigure, index 0 may be held again with a different
  // texture. Comparing the texture pointer too tells the two apart.
  if (surface_->held != index_ || index_ >= surface_->images.size() ||
      Access::impl(texture_) != surface_->images[index_]) {
    return;
  }
  // Released even on a lost device, where just the backend call is skipped.
  surface_->held.reset();
  if (surface_->device && !surface_->device->is_lost()) surface_->backend->present(index_);
}

}  // namespace platform_gpu
