// Vulkan surfaces and swapchains.
//
// Semaphores of one swapchain image, between its acquisition and its present:
//   1. acquire signals `acquire_sem`; the first submission that uses the
//      image waits on it (`acquire_waited`).
//   2. every submission that uses the image signals a fresh binary semaphore;
//      present waits on all of them.
//   3. those present semaphores go back to the pool when the image is
//      acquired again (its previous present is then done); an acquire
//      semaphore goes back once the submission that waited on it completed.
#include "vulkan/vk_backend.hpp"
#include "vulkan/vk_instance.hpp"

// The window-system types the surface extensions name, declared here rather
// than taken from Xlib.h, whose macros (None, Always, Success…) would clash
// with our enumerators.
typedef struct _XDisplay Display;
// These have to agree with the real window-system headers and come before the Vulkan platform
// headers, whose create-info structs are built from them. X ids are unsigned long in Xlib but 32
// bits wide in xcb; the Wayland types are only used through pointers, so forward declarations are
// enough.
typedef unsigned long Window;
typedef unsigned long VisualID;
typedef struct xcb_connection_t xcb_connection_t;
typedef std::uint32_t xcb_window_t;
typedef std::uint32_t xcb_visualid_t;
struct wl_display;
struct wl_surface;
#include <vulkan/vulkan_wayland.h>
#include <vulkan/vulkan_xcb.h>
#include <vulkan/vulkan_xlib.h>

#include <algorithm>

#include <fmt/format.h>

#include "surface_core.hpp"

namespace platform_gpu::detail {

namespace {

// Modes without a counterpart give nullopt, and capabilities() leaves them out of its list.
std::optional<PresentMode> from_vk(vk::PresentModeKHR m) {
  switch (m) {
    case vk::PresentModeKHR::eFifo: return PresentMode::Fifo;
    case vk::PresentModeKHR::eFifoRelaxed: return PresentMode::FifoRelaxed;
    case vk::PresentModeKHR::eMailbox: return PresentMode::Mailbox;
    case vk::PresentModeKHR::eImmediate: return PresentMode::Immediate;
    default: return std::nullopt;
  }
}

vk::PresentModeKHR to_vk(PresentMode m) {
  switch (m) {
    case PresentMode::Fifo: return vk::PresentModeKHR::eFifo;
    case PresentMode::FifoRelaxed: return vk::PresentModeKHR::eFifoRelaxed;
    case PresentMode::Mailbox: return vk::PresentModeKHR::eMailbox;
    case PresentMode::Immediate: return vk::PresentModeKHR::eImmediate;
  }
  // Reached only by a value outside the enum. Fifo is the one mode Vulkan requires every surface
  // to support.
  return vk::PresentModeKHR::eFifo;
}

// An explicit mode is translated without being checked against `offered`; only Auto looks at it.
// Auto takes the first offered mode in the order of the list below, so a surface offering Inherit
// and PreMultiplied gets Inherit. If nothing is offered, as when the capabilities could not be
// read and the mask is 0, the result is Opaque.
vk::CompositeAlphaFlagBitsKHR to_vk(CompositeAlphaMode m, vk::CompositeAlphaFlagsKHR offered) {
  using A = vk::CompositeAlphaFlagBitsKHR;
  switch (m) {
    case CompositeAlphaMode::Opaque: return A::eOpaque;
    case CompositeAlphaMode::PreMultiplied: return A::ePreMultiplied;
    case CompositeAlphaMode::PostMultiplied: return A::ePostMultiplied;
    case CompositeAlphaMode::Inherit: return A::eInherit;
    case CompositeAlphaMode::Auto: break;
  }
  for (A a : {A::eOpaque, A::eInherit, A::ePreMultiplied, A::ePostMultiplied}) {
    if (offered & a) return a;
  }
  return A::eOpaque;
}

// Per-image state, stored at the index Vulkan uses for the image. acquire_waited starts true
// because there is nothing to wait for until acquire() stores a semaphore and sets it to false.
// acquire_wait_serial is the serial of the submission that did the waiting, which tells when the
// semaphore can be reused.
struct Image {
  std::shared_ptr<TextureImpl> texture;
  vk::Semaphore acquire_sem;  // owned by the pool
  bool acquire_waited = true;
  std::uint64_t acquire_wait_serial = 0;
  std::vector<vk::Semaphore> present_sems;  // signalled since the acquisition
};

// Owns one window surface and, once configured, its swapchain. configure() builds the images,
// acquire() picks one, submissions that use it run its on_submit hook, and present() waits on the
// semaphores those submissions signal. be_ is null until the first configure(), and acquire() and
// present() use it unchecked, so a configure() has to come first.
class VkSurface final : public SurfaceBackend {
 public:
  VkSurface(std::shared_ptr<VkInstanceState> inst, vk::raii::SurfaceKHR surface)
      : inst_(std::move(inst)), surface_(std::move(surface)) {}

  ~VkSurface() override { release_swapchain(); }

  vk::SurfaceKHR handle() const { return *surface_; }

  SurfaceCapabilities capabilities(const AdapterImpl* adapter, DeviceCore* device) override {
    SurfaceCapabilities c;
    vk::PhysicalDevice phys = physical(adapter, device);
    // With no physical device to ask, the lists and usages stay empty.
    if (!phys) return c;
    try {
      const auto& d = *inst_->instance.getDispatcher();
      // Each list is read in two calls, the first with a null array to learn the count. n is
      // reused, and each count call overwrites it.
      std::uint32_t n = 0;
      d.vkGetPhysicalDeviceSurfaceFormatsKHR(phys, *surface_, &n, nullptr);
      std::vector<VkSurfaceFormatKHR> formats(n);
      d.vkGetPhysicalDeviceSurfaceFormatsKHR(phys, *surface_, &n, formats.data());
      for (const auto& f : formats) {
        // configure() always creates the swapchain in the sRGB non-linear colour space, so a
        // format offered only with another one could not be used.
        if (f.colorSpace != VK_COLOR_SPACE_SRGB_NONLINEAR_KHR) continue;
        // The qualified name is needed: the from_vk for present modes in the unnamed namespace
        // hides the format overload from unqualified lookup. A format already listed is skipped,
        // and the driver's order is kept.
        if (auto t = platform_gpu::detail::from_vk(static_cast<vk::Format>(f.format))) {
          if (std::find(c.formats.begin(), c.formats.end(), *t) == c.formats.end()) c.formats.push_back(*t);
        }
      }
      d.vkGetPhysicalDeviceSurfacePresentModesKHR(phys, *surface_, &n, nullptr);
      std::vector<VkPresentModeKHR> modes(n);
      d.vkGetPhysicalDeviceSurfacePresentModesKHR(phys, *surface_, &n, modes.data());
      for (auto m : modes) {
        if (auto p = from_vk(static_cast<vk::PresentModeKHR>(m))) c.present_modes.push_back(*p);
      }
      VkSurfaceCapabilitiesKHR caps{};
      d.vkGetPhysicalDeviceSurfaceCapabilitiesKHR(phys, *surface_, &caps);
      using A = vk::CompositeAlphaFlagBitsKHR;
      const vk::CompositeAlphaFlagsKHR alpha(caps.supportedCompositeAlpha);
      // The modes are listed in this fixed order, whatever the driver prefers.
      if (alpha & A::eOpaque) c.alpha_modes.push_back(CompositeAlphaMode::Opaque);
      if (alpha & A::ePreMultiplied) c.alpha_modes.push_back(CompositeAlphaMode::PreMultiplied);
      if (alpha & A::ePostMultiplied) c.alpha_modes.push_back(CompositeAlphaMode::PostMultiplied);
      if (alpha & A::eInherit) c.alpha_modes.push_back(CompositeAlphaMode::Inherit);
      const vk::ImageUsageFlags u(caps.supportedUsageFlags);
      using U = vk::ImageUsageFlagBits;
      if (u & U::eTransferSrc) c.usages.bits |= TextureUsages::COPY_SRC;
      if (u & U::eTransferDst) c.usages.bits |= TextureUsages::COPY_DST;
      if (u & U::eSampled) c.usages.bits |= TextureUsages::TEXTURE_BINDING;
      if (u & U::eStorage) c.usages.bits |= TextureUsages::STORAGE_BINDING;
      if (u & U::eColorAttachment) c.usages.bits |= TextureUsages::RENDER_ATTACHMENT;
    } catch (const vk::SystemError&) {
    }
    return c;
  }

  // True if at least one queue family of the device can present to this surface. A query that
  // fails counts as no support for that family, and the search goes on.
  bool supported(vk::PhysicalDevice phys) const {
    const auto& d = *inst_->instance.getDispatcher();
    std::uint32_t families = 0;
    d.vkGetPhysicalDeviceQueueFamilyProperties(phys, &families, nullptr);
    for (std::uint32_t i = 0; i < families; ++i) {
      VkBool32 ok = VK_FALSE;
      if (d.vkGetPhysicalDeviceSurfaceSupportKHR(phys, i, *surface_, &ok) == VK_SUCCESS && ok) return true;
    }
    return false;
  }

  std::pair<Extent2, Extent2> extent_range() override {
    VkSurfaceCapabilitiesKHR caps{};
    // The capabilities can't be read before the first configure(), since read_caps() finds its
    // device through be_. Until then callers get this fixed range.
    if (!read_caps(caps)) return {{1, 1}, {16384, 16384}};
    return {{caps.minImageExtent.width, caps.minImageExtent.height},
            {caps.maxImageExtent.width, caps.maxImageExtent.height}};
  }

  std::pair<std::uint32_t, std::uint32_t> image_count_range() override {
    VkSurfaceCapabilitiesKHR caps{};
    if (!read_caps(caps)) return {2, 8};
    // maxImageCount is passed on as Vulkan reports it, where 0 means that there is no upper limit.
    return {caps.minImageCount, caps.maxImageCount};
  }

  // Returns nullopt on success and an error text on failure. The new textures are appended to
  // `images` in swapchain index order, and images_ holds the same textures at the same indices.
  std::optional<std::string> configure(DeviceCore& core, const SurfaceConfiguration& c, std::uint32_t count,
                                       std::vector<std::shared_ptr<TextureImpl>>& images) override {
    VkBackend* be = vk_backend_of(core);
    if (be == nullptr) return "Surface configure: the device is not a Vulkan device";
    try {
      // A swapchain and its semaphores belong to the device that made them, so a change of device
      // tears them down while be_ and core_ still refer to the old one.
      if (be_ != nullptr && be_ != be) release_swapchain();
      be_ = be;
      core_ = core.shared_from_this();
      // Nothing of the old swapchain may still be in flight when it goes.
      be_->queue().waitIdle();
      be_->collect(false);
      VkSurfaceCapabilitiesKHR caps{};
      // The window may have changed size since the caller checked it (another
      // client resizes it at any time, and on X11 the range is exactly the
      // current size): the swapchain takes the range read now, and its images
      // carry that size until the caller's next resize.
      vk::Extent2D extent(c.width, c.height);
      // On X11 with a 1024x768 window, a request for 800x600 is clamped to 1024x768. A maximum of
      // 0, as a minimised window may report, is not used for clamping, and the requested size is
      // kept. be_ must already be set here, or read_caps() would fail.
      if (read_caps(caps) && caps.maxImageExtent.width > 0 && caps.maxImageExtent.height > 0) {
        extent.width = std::clamp(c.width, caps.minImageExtent.width, caps.maxImageExtent.width);
        extent.height = std::clamp(c.height, caps.minImageExtent.height, caps.maxImageExtent.height);
      }
      vk::ImageUsageFlags usage;
      using U = vk::ImageUsageFlagBits;
      if (c.usage.has(TextureUsages::RENDER_ATTACHMENT)) usage |= U::eColorAttachment;
      if (c.usage.has(TextureUsages::COPY_SRC)) usage |= U::eTransferSrc;
      if (c.usage.has(TextureUsages::COPY_DST)) usage |= U::eTransferDst;
      if (c.usage.has(TextureUsages::TEXTURE_BINDING)) usage |= U::eSampled;
      if (c.usage.has(TextureUsages::STORAGE_BINDING)) usage |= U::eStorage;
      const vk::Format format = platform_gpu::detail::to_vk(c.format);
      vk::SwapchainCreateInfoKHR info(
          {}, *surface_, count, format, vk::ColorSpaceKHR::eSrgbNonlinear, extent, 1, usage,
          vk::SharingMode::eExclusive, {}, vk::SurfaceTransformFlagBitsKHR::eIdentity,
          to_vk(c.alpha_mode, vk::CompositeAlphaFlagsKHR(caps.supportedCompositeAlpha)), to_vk(c.present_mode), true,
          *swapchain_);
      // The old swapchain, a null handle the first time, is passed in info for the driver to take
      // over from, so it has to exist until this constructor returns. If it throws, images_ and
      // swapchain_ have not yet been touched and still belong together.
      vk::raii::SwapchainKHR next(be_->device(), info);
      release_images();
      swapchain_ = std::move(next);
      std::uint32_t index = 0;
      for (vk::Image img : swapchain_.getImages()) {
        auto t = std::make_shared<TextureImpl>();
        t->core = core_;
        t->label = fmt::format("surface-texture-{}", index);
        t->desc = {t->label, {extent.width, extent.height, 1}, 1, 1, TextureDimension::D2, c.format, c.usage, c.view_formats};
        t->swapchain_image = true;
        t->valid = true;
        auto payload = be_->wrap_swapchain_image(img, format);
        // Runs for a submission that uses the image. The first one after an acquire waits on the
        // acquire semaphore and records its serial; a binary semaphore can be waited on only once
        // per signal, hence the flag. Two submissions thus add one wait and two signals, and
        // present() waits on both signals. The hook looks the image up by index because images_
        // may reallocate while it is being filled, and it holds a bare `this`, so it may run only
        // while the surface lives.
        payload->on_submit = [this, index](std::vector<vk::SemaphoreSubmitInfo>& waits,
                                           std::vector<vk::SemaphoreSubmitInfo>& signals, std::uint64_t serial) {
          Image& im = images_[index];
          if (!im.acquire_waited) {
            waits.emplace_back(im.acquire_sem, 0, vk::PipelineStageFlagBits2::eAllCommands);
            im.acquire_waited = true;
            im.acquire_wait_serial = serial;
          }
          // A new semaphore for each submission, as a binary semaphore can't be signalled again
          // before its last signal has been waited on.
          const vk::Semaphore s = take_binary();
          im.present_sems.push_back(s);
          signals.emplace_back(s, 0, vk::PipelineStageFlagBits2::eAllCommands);
        };
        t->payload = std::move(payload);
        // acquire_waited is true and the semaphore null: the image has not been acquired yet.
        images_.push_back(Image{t, {}, true, 0, {}});
        images.push_back(std::move(t));
        ++index;
      }
      return std::nullopt;
    } catch (const vk::SystemError& e) {
      return std::string("vkCreateSwapchainKHR: ") + e.what();
    }
  }

  std::pair<SurfaceStatus, std::uint32_t> acquire() override {
    VkSurfaceCapabilitiesKHR caps{};
    // A window without area has no image to draw. Wayland reports 0xFFFFFFFF when the swapchain
    // decides the size, so it does not end up here. If the read fails, the acquire is tried
    // anyway.
    if (read_caps(caps) && (caps.currentExtent.width == 0 || caps.currentExtent.height == 0)) {
      return {SurfaceStatus::Occluded, 0};
    }
    // Vulkan wants the semaphore before it tells which image comes back, so it can't be tied to an
    // image until the call has returned.
    const vk::Semaphore sem = take_acquire();
    std::uint32_t index = 0;
    const auto& d = *be_->device().getDispatcher();
    // Two seconds: the longest a frame may wait for a free image.
    const VkResult r = d.vkAcquireNextImageKHR(*be_->device(), *swapchain_, 2'000'000'000ull, sem, VK_NULL_HANDLE, &index);
    switch (r) {
      case VK_SUCCESS:
      // A suboptimal swapchain still hands over the image and signals the semaphore, so it needs
      // the same bookkeeping as success; only the reported status differs.
      case VK_SUBOPTIMAL_KHR: {
        Image& im = images_[index];
        // Its previous present is done: those semaphores are free again.
        for (vk::Semaphore s : im.present_sems) free_binary_.push_back(s);
        im.present_sems.clear();
        im.acquire_sem = sem;
        im.acquire_waited = false;
        // The image's contents are undefined after acquisition.
        static_cast<VkTexturePayload*>(im.texture->payload.get())->sync = SyncState{};
        return {r == VK_SUCCESS ? SurfaceStatus::Success : SurfaceStatus::Suboptimal, index};
      }
      default: break;
    }
    acquire_pool_.push_back({sem, 0});  // never signalled: free at once
    // No image was acquired in these cases, so the returned index 0 means nothing. A lost device
    // is also reported to the back end, while callers see the same Lost status as for a lost
    // surface.
    switch (r) {
      case VK_TIMEOUT:
      case VK_NOT_READY: return {SurfaceStatus::Timeout, 0};
      case VK_ERROR_OUT_OF_DATE_KHR: return {SurfaceStatus::Outdated, 0};
      case VK_ERROR_SURFACE_LOST_KHR: return {SurfaceStatus::Lost, 0};
      case VK_ERROR_DEVICE_LOST:
        be_->device_lost("vkAcquireNextImageKHR");
        return {SurfaceStatus::Lost, 0};
      default: return {SurfaceStatus::Lost, 0};
    }
  }

  void present(std::uint32_t index) override {
    Image& im = images_[index];
    // Handles an image that no submission has used since its acquisition: the acquire semaphore
    // still needs a waiter, and the present needs a semaphore to wait on.
    if (!im.acquire_waited || im.present_sems.empty()) be_->submit_untouched(im.texture);
    if (im.present_sems.empty()) return;  // the submission failed; nothing to present
    const VkSwapchainKHR sc = *swapchain_;
    // Takes all the semaphores gathered since the acquisition, so the present follows every
    // submission that used the image, not just the last one.
    std::vector<VkSemaphore> waits(im.present_sems.begin(), im.present_sems.end());
    VkPresentInfoKHR info{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR, nullptr, static_cast<std::uint32_t>(waits.size()),
                          waits.data(), 1, &sc, &index, nullptr};
    // The C entry point returns a code where the C++ wrapper would throw. Apart from a lost device
    // the codes are not passed on; a swapchain that is out of date is reported by the next
    // acquire().
    const VkResult r = be_->queue().getDispatcher()->vkQueuePresentKHR(*be_->queue(), &info);
    if (r == VK_ERROR_DEVICE_LOST) be_->device_lost("vkQueuePresentKHR");
  }

  void discarded(std::uint32_t) override {}
  void handed_again(std::uint32_t) override {}

 private:
  // The adapter comes first, then the device, then the device last configured. The result is a
  // null handle if none of them yields one, and callers have to test for that.
  vk::PhysicalDevice physical(const AdapterImpl* adapter, DeviceCore* device) const {
    if (adapter != nullptr && adapter->native != nullptr) return static_cast<VkPhysicalDevice>(adapter->native);
    if (device != nullptr) {
      if (VkBackend* be = vk_backend_of(*device)) return *be->physical();
    }
    if (be_ != nullptr) return *be_->physical();
    return {};
  }

  // Asks through be_ alone, so it returns false before the first configure() and leaves caps as
  // the caller initialised it.
  bool read_caps(VkSurfaceCapabilitiesKHR& caps) const {
    const vk::PhysicalDevice phys = physical(nullptr, nullptr);
    if (!phys) return false;
    return inst_->instance.getDispatcher()->vkGetPhysicalDeviceSurfaceCapabilitiesKHR(phys, *surface_, &caps) ==
           VK_SUCCESS;
  }

  // The returned handle is not owned by the caller: semaphores_ keeps the object, and moving it
  // when that vector grows does not change the handle.
  vk::Semaphore take_binary() {
    if (!free_binary_.empty()) {
      const vk::Semaphore s = free_binary_.back();
      free_binary_.pop_back();
      return s;
    }
    semaphores_.emplace_back(be_->device(), vk::SemaphoreCreateInfo());
    return *semaphores_.back();
  }

  vk::Semaphore take_acquire() {
    // A pool entry may be taken once the submission that waited on it has completed. With
    // completed serial 7, an entry of serial 5 or 7 is taken and one of 9 is passed over; serial 0
    // always qualifies.
    const std::uint64_t done = be_->completed_serial();
    for (auto it = acquire_pool_.begin(); it != acquire_pool_.end(); ++it) {
      if (it->second <= done) {
        const vk::Semaphore s = it->first;
        acquire_pool_.erase(it);
        return s;
      }
    }
    semaphores_.emplace_back(be_->device(), vk::SemaphoreCreateInfo());
    return *semaphores_.back();
  }

  // Both callers wait for the queue to go idle first. The null check on acquire_sem skips images
  // that were never acquired.
  void release_images() {
    for (Image& im : images_) {
      for (vk::Semaphore s : im.present_sems) free_binary_.push_back(s);
      if (im.acquire_sem && im.acquire_waited) acquire_pool_.push_back({im.acquire_sem, im.acquire_wait_serial});
      // An image acquired and never used keeps its signalled semaphore out
      // of the pools; it is destroyed with the surface.
    }
    images_.clear();
  }

  // Does nothing if no device was ever configured. A failed wait, for example on a lost device,
  // must not stop the teardown, as this also runs from the destructor. The two pools hold plain
  // handles to objects in semaphores_, so they are emptied along with it.
  void release_swapchain() {
    if (be_ == nullptr) return;
    try {
      be_->queue().waitIdle();
    } catch (const vk::SystemError&) {
    }
    release_images();
    swapchain_ = nullptr;
    free_binary_.clear();
    acquire_pool_.clear();
    semaphores_.clear();
  }

  // Declared first and so destroyed last: the surface was created from this instance and has to go
  // before it.
  std::shared_ptr<VkInstanceState> inst_;
  vk::raii::SurfaceKHR surface_;
  std::shared_ptr<DeviceCore> core_;  // keeps the device while the swapchain lives
  // Not owned; core_ is what keeps the device behind it alive.
  VkBackend* be_ = nullptr;
  vk::raii::SwapchainKHR swapchain_{nullptr};
  std::vector<Image> images_;
  std::vector<vk::raii::Semaphore> semaphores_;
  std::vector<vk::Semaphore> free_binary_;
  // Each semaphore is paired with the serial that must complete before it can be reused; 0 means
  // at once.
  std::vector<std::pair<vk::Semaphore, std::uint64_t>> acquire_pool_;

 public:
  // Destroyed members run in reverse order: the swapchain and semaphores go
  // before the surface, and the device core after both.
};

}  // namespace

// `state` must hold a VkInstanceState, as the cast is unchecked. Each case loads its create
// function by name and gives an error if the instance lacks the extension's flag or the function
// is null. The raw surface is then handed to a raii object, which destroys it through the
// instance.
std::expected<std::unique_ptr<SurfaceBackend>, std::string> vk_make_surface(const std::shared_ptr<void>& state,
                                                                            const NativeWindowHandle& h) {
  auto st = std::static_pointer_cast<VkInstanceState>(state);
  try {
    switch (h.kind) {
      case NativeWindowHandle::Kind::Xlib: {
        auto create = reinterpret_cast<PFN_vkCreateXlibSurfaceKHR>(
            st->context.getDispatcher()->vkGetInstanceProcAddr(*st->instance, "vkCreateXlibSurfaceKHR"));
        if (!st->xlib || create == nullptr) {
          return std::unexpected(std::string("create_surface: VK_KHR_xlib_surface is not available"));
        }
        VkXlibSurfaceCreateInfoKHR info{VK_STRUCTURE_TYPE_XLIB_SURFACE_CREATE_INFO_KHR, nullptr, 0,
                                        static_cast<Display*>(h.display), static_cast<Window>(h.window)};
        VkSurfaceKHR raw = VK_NULL_HANDLE;
        const VkResult r = create(*st->instance, &info, nullptr, &raw);
        if (r != VK_SUCCESS) return std::unexpected(fmt::format("create_surface: vkCreateXlibSurfaceKHR: {}", vk::to_string(vk::Result(r))));
        return std::make_unique<VkSurface>(st, vk::raii::SurfaceKHR(st->instance, raw));
      }
      case NativeWindowHandle::Kind::Xcb: {
        auto create = reinterpret_cast<PFN_vkCreateXcbSurfaceKHR>(
            st->context.getDispatcher()->vkGetInstanceProcAddr(*st->instance, "vkCreateXcbSurfaceKHR"));
        if (!st->xcb || create == nullptr) {
          return std::unexpected(std::string("create_surface: VK_KHR_xcb_surface is not available"));
        }
        VkXcbSurfaceCreateInfoKHR info{VK_STRUCTURE_TYPE_XCB_SURFACE_CREATE_INFO_KHR, nullptr, 0,
                                       static_cast<xcb_connection_t*>(h.display), static_cast<xcb_window_t>(h.window)};
        VkSurfaceKHR raw = VK_NULL_HANDLE;
        const VkResult r = create(*st->instance, &info, nullptr, &raw);
        if (r != VK_SUCCESS) return std::unexpected(fmt::format("create_surface: vkCreateXcbSurfaceKHR: {}", vk::to_string(vk::Result(r))));
        return std::make_unique<VkSurface>(st, vk::raii::SurfaceKHR(st->instance, raw));
      }
      case NativeWindowHandle::Kind::Wayland: {
        auto create = reinterpret_cast<PFN_vkCreateWaylandSurfaceKHR>(
            st->context.getDispatcher()->vkGetInstanceProcAddr(*st->instance, "vkCreateWaylandSurfaceKHR"));
        if (!st->wayland || create == nullptr) {
          return std::unexpected(std::string("create_surface: VK_KHR_wayland_surface is not available"));
        }
        // Wayland takes its window from h.surface, a pointer, where the two X11 cases read the id
        // in h.window.
        VkWaylandSurfaceCreateInfoKHR info{VK_STRUCTURE_TYPE_WAYLAND_SURFACE_CREATE_INFO_KHR, nullptr, 0,
                                           static_cast<wl_display*>(h.display), static_cast<wl_surface*>(h.surface)};
        VkSurfaceKHR raw = VK_NULL_HANDLE;
        const VkResult r = create(*st->instance, &info, nullptr, &raw);
        if (r != VK_SUCCESS) return std::unexpected(fmt::format("create_surface: vkCreateWaylandSurfaceKHR: {}", vk::to_string(vk::Result(r))));
        return std::make_unique<VkSurface>(st, vk::raii::SurfaceKHR(st->instance, raw));
      }
    }
  } catch (const vk::SystemError& e) {
    return std::unexpected(std::string("create_surface: ") + e.what());
  }
  // Reached only if h.kind matches none of the cases above.
  return std::unexpected(std::string("create_surface: unknown window kind"));
}

// `phys` is a VkPhysicalDevice passed as void*. The cast gives null for a surface without a back
// end or with one of another kind, and the answer is then false.
bool vk_surface_supported(const SurfaceImpl& surface, void* phys) {
  const auto* s = dynamic_cast<const VkSurface*>(surface.backend.get());
  return s != nullptr && s->supported(static_cast<VkPhysicalDevice>(phys));
}

}  // namespace platform_gpu::detail
