// Vulkan instances, the validation layer and the debug messenger, and
// adapters with their WebGPU-model limits.
#include "vulkan/vk_instance.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "surface_core.hpp"
#include "vulkan/vk_common.hpp"

namespace platform_gpu::detail {

// Sets up a Vulkan 1.3 instance and turns its physical devices into adapters for the rest of the
// library. Creation picks layers and extensions from the descriptor and from what the loader
// offers, and hands the result back as an untyped shared pointer. Enumeration casts that pointer
// back, skips unsuitable devices and fills in information and limits for the others. Each adapter
// holds the instance state and two callbacks, one testing a surface and one building the device
// back end later. Vulkan errors do not escape as vk::SystemError: creation yields null, and
// enumeration yields the adapters gathered so far.
bool vk_surface_supported(const SurfaceImpl& surface, void* phys);

namespace {

// Forwards each message to the installed sink, whatever its severity. With no sink, warnings and
// errors go to stderr; the comparison works because Vulkan's severity bits grow with seriousness.
VKAPI_ATTR VkBool32 VKAPI_CALL on_message(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                          VkDebugUtilsMessageTypeFlagsEXT types,
                                          const VkDebugUtilsMessengerCallbackDataEXT* data, void*) {
  const bool validation = (types & VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT) != 0;
  const char* text = data && data->pMessage ? data->pMessage : "";
  ValidationSwitch& sw = validation_switch();
  if (sw.sink) {
    sw.sink(validation, static_cast<int>(severity), text);
  } else if (severity >= VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT) {
    std::fprintf(stderr, "platform-gpu: Vulkan: %s\n", text);
  }
  // VK_FALSE lets the Vulkan call that triggered the message carry on; VK_TRUE would ask for it to
  // be aborted.
  return VK_FALSE;
}

bool has_extension(const std::vector<vk::ExtensionProperties>& list, const char* name) {
  return std::any_of(list.begin(), list.end(), [name](const auto& e) { return std::strcmp(e.extensionName, name) == 0; });
}

DeviceType to_type(vk::PhysicalDeviceType t) {
  switch (t) {
    case vk::PhysicalDeviceType::eIntegratedGpu: return DeviceType::IntegratedGpu;
    case vk::PhysicalDeviceType::eDiscreteGpu: return DeviceType::DiscreteGpu;
    case vk::PhysicalDeviceType::eVirtualGpu: return DeviceType::VirtualGpu;
    case vk::PhysicalDeviceType::eCpu: return DeviceType::Cpu;
    default: return DeviceType::Other;
  }
}

// Needs a device of version 1.3, where the maintenance4 properties are core, so the caller checks
// the version first.
Limits limits_of(const vk::raii::PhysicalDevice& phys) {
  const auto chain = phys.getProperties2<vk::PhysicalDeviceProperties2, vk::PhysicalDeviceMaintenance4Properties>();
  const vk::PhysicalDeviceLimits& v = chain.get<vk::PhysicalDeviceProperties2>().properties.limits;
  const auto& m4 = chain.get<vk::PhysicalDeviceMaintenance4Properties>();
  // Saturates instead of truncating: 0x100000000 becomes 0xFFFFFFFF, where a plain cast would give
  // 0.
  auto u32 = [](std::uint64_t x) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(x, 0xFFFFFFFFu)); };
  Limits l;
  l.max_texture_dimension_1d = v.maxImageDimension1D;
  l.max_texture_dimension_2d = v.maxImageDimension2D;
  l.max_texture_dimension_3d = v.maxImageDimension3D;
  l.max_texture_array_layers = v.maxImageArrayLayers;
  // Capped at 8 however many sets the device can bind: 32 becomes 8, while 4 stays 4.
  l.max_bind_groups = std::min<std::uint32_t>(v.maxBoundDescriptorSets, 8);
  l.max_bindings_per_bind_group = 1000;
  l.max_dynamic_uniform_buffers_per_pipeline_layout = v.maxDescriptorSetUniformBuffersDynamic;
  l.max_dynamic_storage_buffers_per_pipeline_layout = v.maxDescriptorSetStorageBuffersDynamic;
  l.max_sampled_textures_per_shader_stage = v.maxPerStageDescriptorSampledImages;
  l.max_samplers_per_shader_stage = v.maxPerStageDescriptorSamplers;
  l.max_storage_buffers_per_shader_stage = v.maxPerStageDescriptorStorageBuffers;
  l.max_storage_textures_per_shader_stage = v.maxPerStageDescriptorStorageImages;
  l.max_uniform_buffers_per_shader_stage = v.maxPerStageDescriptorUniformBuffers;
  l.max_uniform_buffer_binding_size = v.maxUniformBufferRange;
  l.max_storage_buffer_binding_size = v.maxStorageBufferRange;
  // Raised to at least 32. Vulkan alignments are powers of two, so an offset that meets the larger
  // value also meets the device's own: a device reporting 16 gives 32, one reporting 256 keeps
  // 256.
  l.min_uniform_buffer_offset_alignment = u32(std::max<vk::DeviceSize>(v.minUniformBufferOffsetAlignment, 32));
  l.min_storage_buffer_offset_alignment = u32(std::max<vk::DeviceSize>(v.minStorageBufferOffsetAlignment, 32));
  l.max_vertex_buffers = std::min<std::uint32_t>(v.maxVertexInputBindings, 16);
  l.max_buffer_size = m4.maxBufferSize;
  l.max_vertex_attributes = std::min<std::uint32_t>(v.maxVertexInputAttributes, 32);
  l.max_vertex_buffer_array_stride = v.maxVertexInputBindingStride;
  // Vulkan counts scalar components, while this limit counts variables of up to four components,
  // so 128 components give 32 variables.
  l.max_inter_stage_shader_variables = v.maxVertexOutputComponents / 4;
  l.max_color_attachments = std::min<std::uint32_t>(v.maxColorAttachments, 8);
  l.max_color_attachment_bytes_per_sample = 32;
  l.max_compute_workgroup_storage_size = v.maxComputeSharedMemorySize;
  l.max_compute_invocations_per_workgroup = v.maxComputeWorkGroupInvocations;
  l.max_compute_workgroup_size_x = v.maxComputeWorkGroupSize[0];
  l.max_compute_workgroup_size_y = v.maxComputeWorkGroupSize[1];
  l.max_compute_workgroup_size_z = v.maxComputeWorkGroupSize[2];
  // One limit covers all three axes, so the smallest has to win: counts of 65535, 65535 and 1024
  // give 1024.
  l.max_compute_workgroups_per_dimension =
      std::min({v.maxComputeWorkGroupCount[0], v.maxComputeWorkGroupCount[1], v.maxComputeWorkGroupCount[2]});
  l.max_push_constant_size = v.maxPushConstantsSize;
  l.max_non_sampler_bindings = 0xFFFFFFFFu;
  return l;
}

}  // namespace

std::shared_ptr<void> vk_create_instance(const InstanceDescriptor& desc) {
  try {
    auto st = std::make_shared<VkInstanceState>();
    // This is the loader's version; each device's own version is checked separately during
    // enumeration.
    if (st->context.enumerateInstanceVersion() < VK_API_VERSION_1_3) return nullptr;
    const auto available = st->context.enumerateInstanceExtensionProperties();
    // Validation can be forced through the process-wide switch even when the descriptor does not
    // ask for it.
    const bool validation = desc.validation || validation_switch().forced.load();
    std::vector<const char*> layers;
    std::vector<const char*> exts;
    if (validation) layers.push_back("VK_LAYER_KHRONOS_validation");
    st->debug_utils = (validation || desc.debug_labels) && has_extension(available, VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    if (validation) st->debug_utils = true;  // the layer offers it
    if (st->debug_utils) exts.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    if (validation) exts.push_back(VK_EXT_VALIDATION_FEATURES_EXTENSION_NAME);
    // Every surface extension the loader offers, so any window can present.
    if (has_extension(available, VK_KHR_SURFACE_EXTENSION_NAME)) {
      // The platform surface extensions depend on this one, so they are looked up only when it is
      // present.
      exts.push_back(VK_KHR_SURFACE_EXTENSION_NAME);
      st->xlib = has_extension(available, "VK_KHR_xlib_surface");
      st->xcb = has_extension(available, "VK_KHR_xcb_surface");
      st->wayland = has_extension(available, "VK_KHR_wayland_surface");
      if (st->xlib) exts.push_back("VK_KHR_xlib_surface");
      if (st->xcb) exts.push_back("VK_KHR_xcb_surface");
      if (st->wayland) exts.push_back("VK_KHR_wayland_surface");
    }
    // Labels are dropped quietly when the debug utils extension is not enabled.
    st->debug_labels = desc.debug_labels && st->debug_utils;
    st->display = desc.display;

    vk::ApplicationInfo app("platform-gpu", 1, "platform-gpu", 1, VK_API_VERSION_1_3);
    // The create info stores pointers and counts taken from both vectors, so they must be complete
    // by now and stay unchanged until the instance is created.
    vk::InstanceCreateInfo info({}, &app, layers, exts);
    // Synchronization validation is off by default in the layer; it checks the barriers that the
    // back end chooses itself.
    const vk::ValidationFeatureEnableEXT enables[] = {vk::ValidationFeatureEnableEXT::eSynchronizationValidation};
    const vk::ValidationFeatureDisableEXT disables[] = {vk::ValidationFeatureDisableEXT::eShaderValidationCache};
    vk::ValidationFeaturesEXT features(enables, disables);
    using Sev = vk::DebugUtilsMessageSeverityFlagBitsEXT;
    using Type = vk::DebugUtilsMessageTypeFlagBitsEXT;
    // Only warnings and errors are subscribed, so a sink never receives informational messages
    // through this messenger.
    vk::DebugUtilsMessengerCreateInfoEXT messenger({}, Sev::eWarning | Sev::eError,
                                                   Type::eGeneral | Type::eValidation | Type::ePerformance,
                                                   &on_message);
    if (validation) {
      info.pNext = &features;
      // Chaining the messenger info covers messages from instance creation and destruction, when
      // the messenger object made below does not exist.
      features.pNext = &messenger;
    }
    st->instance = vk::raii::Instance(st->context, info);
    // The messenger is declared after the instance in VkInstanceState, so it is destroyed first,
    // as Vulkan requires.
    if (st->debug_utils && validation) st->messenger = vk::raii::DebugUtilsMessengerEXT(st->instance, messenger);
    return st;
  } catch (const vk::SystemError& e) {
    // A missing validation layer, for example, ends up here; without a sink the null result is the
    // only sign of failure.
    if (validation_switch().sink) validation_switch().sink(true, VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT,
                                                           (std::string("vkCreateInstance failed: ") + e.what()).c_str());
    return nullptr;
  }
}

// The state must be a non-null pointer from vk_create_instance, since the cast is unchecked.
std::vector<Adapter> vk_enumerate_adapters(const std::shared_ptr<void>& state) {
  auto st = std::static_pointer_cast<VkInstanceState>(state);
  std::vector<Adapter> out;
  try {
    for (vk::raii::PhysicalDevice& phys : st->instance.enumeratePhysicalDevices()) {
      const auto props = phys.getProperties();
      if (props.apiVersion < VK_API_VERSION_1_3) continue;
      bool queue_ok = false;
      for (const auto& qf : phys.getQueueFamilyProperties()) {
        // One family must offer both graphics and compute; a device that has them only in separate
        // families is skipped.
        if ((qf.queueFlags & vk::QueueFlagBits::eGraphics) && (qf.queueFlags & vk::QueueFlagBits::eCompute)) queue_ok = true;
      }
      if (!queue_ok) continue;
      auto impl = std::make_shared<AdapterImpl>();
      impl->instance_keep = st;
      const auto chain = phys.getProperties2<vk::PhysicalDeviceProperties2, vk::PhysicalDeviceDriverProperties>();
      const auto& drv = chain.get<vk::PhysicalDeviceDriverProperties>();
      impl->info.name = props.deviceName.data();
      impl->info.vendor = props.vendorID;
      impl->info.device = props.deviceID;
      impl->info.device_type = to_type(props.deviceType);
      impl->info.driver = drv.driverName.data();
      impl->info.driver_info = drv.driverInfo.data();
      impl->info.backend = Backend::Vulkan;
      impl->limits = limits_of(phys);
      impl->debug_labels = st->debug_labels;
      // Physical devices belong to the instance, so this plain handle outlives the loop's wrapper
      // for as long as the instance does.
      const vk::PhysicalDevice raw = *phys;
      impl->native = static_cast<VkPhysicalDevice>(raw);
      // Captures the handle by value, not the adapter, which would otherwise own itself through
      // its callback and never be freed.
      impl->surface_supported = [native = impl->native](const Surface& s) {
        const auto& si = Access::impl(s);
        return si != nullptr && vk_surface_supported(*si, native);
      };
      // Holding the state here keeps the instance alive until the callback is gone.
      impl->make_backend = [st, raw](const DeviceDescriptor& desc, DeviceCore& core) {
        return vk_make_backend(st, raw, desc, core);
      };
      out.push_back(Access::wrap<Adapter>(impl));
    }
  } catch (const vk::SystemError&) {
  }
  return out;
}

}  // namespace platform_gpu::detail
