// The Vulkan device back end: objects, staged writes, submission with
// implicit barriers.
#include "vulkan/vk_backend.hpp"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace platform_gpu::detail {

using PS = vk::PipelineStageFlagBits2;
using AF = vk::AccessFlagBits2;

vk::Format to_vk(TextureFormat f) {
  switch (f) {
    case TextureFormat::R8Unorm: return vk::Format::eR8Unorm;
    case TextureFormat::Rg8Uint: return vk::Format::eR8G8Uint;
    case TextureFormat::R32Uint: return vk::Format::eR32Uint;
    case TextureFormat::R32Float: return vk::Format::eR32Sfloat;
    case TextureFormat::Rgba8Unorm: return vk::Format::eR8G8B8A8Unorm;
    case TextureFormat::Rgba8UnormSrgb: return vk::Format::eR8G8B8A8Srgb;
    case TextureFormat::Bgra8Unorm: return vk::Format::eB8G8R8A8Unorm;
    case TextureFormat::Bgra8UnormSrgb: return vk::Format::eB8G8R8A8Srgb;
    case TextureFormat::Rgb10a2Unorm: return vk::Format::eA2B10G10R10UnormPack32;
    case TextureFormat::Rgba16Float: return vk::Format::eR16G16B16A16Sfloat;
    case TextureFormat::Rgba32Float: return vk::Format::eR32G32B32A32Sfloat;
    case TextureFormat::Depth32Float: return vk::Format::eD32Sfloat;
  }
  return vk::Format::eUndefined;
}

std::optional<TextureFormat> from_vk(vk::Format f) {
  for (int i = 0; i <= static_cast<int>(TextureFormat::Depth32Float); ++i) {
    if (to_vk(static_cast<TextureFormat>(i)) == f) return static_cast<TextureFormat>(i);
  }
  return std::nullopt;
}

namespace {

Error internal(const vk::SystemError& e) {
  const bool oom = e.code() == vk::make_error_code(vk::Result::eErrorOutOfDeviceMemory) ||
                   e.code() == vk::make_error_code(vk::Result::eErrorOutOfHostMemory);
  return Error{oom ? ErrorFilter::OutOfMemory : ErrorFilter::Internal, e.what()};
}

vk::ShaderStageFlags stages_of(ShaderStages s) {
  vk::ShaderStageFlags f;
  if (s.has(ShaderStages::VERTEX)) f |= vk::ShaderStageFlagBits::eVertex;
  if (s.has(ShaderStages::FRAGMENT)) f |= vk::ShaderStageFlagBits::eFragment;
  if (s.has(ShaderStages::COMPUTE)) f |= vk::ShaderStageFlagBits::eCompute;
  return f;
}

vk::PipelineStageFlags2 pipeline_stages_of(ShaderStages s) {
  vk::PipelineStageFlags2 f;
  if (s.has(ShaderStages::VERTEX)) f |= PS::eVertexShader;
  if (s.has(ShaderStages::FRAGMENT)) f |= PS::eFragmentShader;
  if (s.has(ShaderStages::COMPUTE)) f |= PS::eComputeShader;
  return f;
}

vk::DescriptorType descriptor_type(const BindingType& t) {
  if (const auto* b = std::get_if<BufferBindingLayout>(&t)) {
    if (b->type == BufferBindingLayout::Type::Uniform) {
      return b->has_dynamic_offset ? vk::DescriptorType::eUniformBufferDynamic : vk::DescriptorType::eUniformBuffer;
    }
    return b->has_dynamic_offset ? vk::DescriptorType::eStorageBufferDynamic : vk::DescriptorType::eStorageBuffer;
  }
  if (std::holds_alternative<SamplerBindingLayout>(t)) return vk::DescriptorType::eSampler;
  if (std::holds_alternative<TextureBindingLayout>(t)) return vk::DescriptorType::eSampledImage;
  return vk::DescriptorType::eStorageImage;
}

vk::BlendFactor to_vk(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return vk::BlendFactor::eZero;
    case BlendFactor::One: return vk::BlendFactor::eOne;
    case BlendFactor::Src: return vk::BlendFactor::eSrcColor;
    case BlendFactor::OneMinusSrc: return vk::BlendFactor::eOneMinusSrcColor;
    case BlendFactor::SrcAlpha: return vk::BlendFactor::eSrcAlpha;
    case BlendFactor::OneMinusSrcAlpha: return vk::BlendFactor::eOneMinusSrcAlpha;
    case BlendFactor::Dst: return vk::BlendFactor::eDstColor;
    case BlendFactor::OneMinusDst: return vk::BlendFactor::eOneMinusDstColor;
    case BlendFactor::DstAlpha: return vk::BlendFactor::eDstAlpha;
    case BlendFactor::OneMinusDstAlpha: return vk::BlendFactor::eOneMinusDstAlpha;
  }
  return vk::BlendFactor::eOne;
}

vk::BlendOp to_vk(BlendOperation o) {
  switch (o) {
    case BlendOperation::Add: return vk::BlendOp::eAdd;
    case BlendOperation::Subtract: return vk::BlendOp::eSubtract;
    case BlendOperation::ReverseSubtract: return vk::BlendOp::eReverseSubtract;
    case BlendOperation::Min: return vk::BlendOp::eMin;
    case BlendOperation::Max: return vk::BlendOp::eMax;
  }
  return vk::BlendOp::eAdd;
}

vk::CompareOp to_vk(CompareFunction c) {
  switch (c) {
    case CompareFunction::Never: return vk::CompareOp::eNever;
    case CompareFunction::Less: return vk::CompareOp::eLess;
    case CompareFunction::Equal: return vk::CompareOp::eEqual;
    case CompareFunction::LessEqual: return vk::CompareOp::eLessOrEqual;
    case CompareFunction::Greater: return vk::CompareOp::eGreater;
    case CompareFunction::NotEqual: return vk::CompareOp::eNotEqual;
    case CompareFunction::GreaterEqual: return vk::CompareOp::eGreaterOrEqual;
    case CompareFunction::Always: return vk::CompareOp::eAlways;
  }
  return vk::CompareOp::eAlways;
}

vk::Format to_vk(VertexFormat f) {
  switch (f) {
    case VertexFormat::Float32: return vk::Format::eR32Sfloat;
    case VertexFormat::Float32x2: return vk::Format::eR32G32Sfloat;
    case VertexFormat::Float32x3: return vk::Format::eR32G32B32Sfloat;
    case VertexFormat::Float32x4: return vk::Format::eR32G32B32A32Sfloat;
    case VertexFormat::Uint32: return vk::Format::eR32Uint;
    case VertexFormat::Unorm8x4: return vk::Format::eR8G8B8A8Unorm;
  }
  return vk::Format::eR32Sfloat;
}

vk::SamplerAddressMode to_vk(AddressMode m) {
  switch (m) {
    case AddressMode::ClampToEdge: return vk::SamplerAddressMode::eClampToEdge;
    case AddressMode::Repeat: return vk::SamplerAddressMode::eRepeat;
    case AddressMode::MirrorRepeat: return vk::SamplerAddressMode::eMirroredRepeat;
  }
  return vk::SamplerAddressMode::eClampToEdge;
}

vk::Filter to_vk(FilterMode f) { return f == FilterMode::Linear ? vk::Filter::eLinear : vk::Filter::eNearest; }

VkBufferPayload& vkb(const BufferImpl& b) { return *static_cast<VkBufferPayload*>(b.payload.get()); }
VkTexturePayload& vkt(const TextureImpl& t) { return *static_cast<VkTexturePayload*>(t.payload.get()); }
vk::ImageView vkv(const TextureViewImpl& v) { return *static_cast<VkViewPayload*>(v.payload.get())->view; }

vk::ImageSubresourceRange whole(const TextureImpl& t) {
  return {vkt(t).aspect, 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS};
}

}  // namespace

// ---- construction --------------------------------------------------------------------------

VkBackend::VkBackend(std::shared_ptr<VkInstanceState> inst, vk::PhysicalDevice phys, const DeviceDescriptor& desc,
                     DeviceCore& core)
    : inst_(std::move(inst)), core_(core), phys_(inst_->instance, phys) {
  const auto families = phys_.getQueueFamilyProperties();
  for (std::uint32_t i = 0; i < families.size(); ++i) {
    if ((families[i].queueFlags & vk::QueueFlagBits::eGraphics) && (families[i].queueFlags & vk::QueueFlagBits::eCompute)) {
      family_ = i;
      break;
    }
  }
  const float priority = 1.0f;
  vk::DeviceQueueCreateInfo qinfo({}, family_, 1, &priority);
  std::vector<const char*> exts;
  const auto available = phys_.enumerateDeviceExtensionProperties();
  const bool swapchain = std::any_of(available.begin(), available.end(), [](const auto& e) {
    return std::strcmp(e.extensionName, VK_KHR_SWAPCHAIN_EXTENSION_NAME) == 0;
  });
  if (swapchain) exts.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
  vk::StructureChain<vk::DeviceCreateInfo, vk::PhysicalDeviceVulkan12Features, vk::PhysicalDeviceVulkan13Features>
      chain;
  chain.get<vk::DeviceCreateInfo>().setQueueCreateInfos(qinfo).setPEnabledExtensionNames(exts);
  chain.get<vk::PhysicalDeviceVulkan12Features>().setTimelineSemaphore(true);
  chain.get<vk::PhysicalDeviceVulkan13Features>().setDynamicRendering(true).setSynchronization2(true).setMaintenance4(true);
  device_ = vk::raii::Device(phys_, chain.get<vk::DeviceCreateInfo>());
  queue_ = vk::raii::Queue(device_, family_, 0);
  pool_ = vk::raii::CommandPool(device_, {vk::CommandPoolCreateFlagBits::eResetCommandBuffer, family_});
  vk::SemaphoreTypeCreateInfo type(vk::SemaphoreType::eTimeline, 0);
  timeline_ = vk::raii::Semaphore(device_, vk::SemaphoreCreateInfo({}, &type));
  allocator_ = std::make_unique<Allocator>(device_, phys_, desc.memory_hints);
  if (inst_->debug_labels && !desc.label.empty()) {
    device_.setDebugUtilsObjectNameEXT({vk::ObjectType::eDevice, reinterpret_cast<std::uint64_t>(
                                                                     static_cast<VkDevice>(*device_)),
                                        desc.label.c_str()});
  }
}

VkBackend::~VkBackend() {
  try {
    device_.waitIdle();
  } catch (const vk::SystemError&) {
  }
  in_flight_.clear();
  pending_.clear();
  free_cmds_.clear();
  staging_.clear();
}

std::expected<std::unique_ptr<DeviceBackend>, std::string> vk_make_backend(
    const std::shared_ptr<VkInstanceState>& inst, vk::PhysicalDevice phys, const DeviceDescriptor& desc,
    DeviceCore& core) {
  try {
    const vk::PhysicalDeviceLimits limits = phys.getProperties().limits;
    core.viewport_bounds = {limits.viewportBoundsRange[0], limits.viewportBoundsRange[1]};
    core.viewport_max = {static_cast<float>(limits.maxViewportDimensions[0]),
                         static_cast<float>(limits.maxViewportDimensions[1])};
    return std::make_unique<VkBackend>(inst, phys, desc, core);
  } catch (const vk::SystemError& e) {
    return std::unexpected(std::string("request_device: vkCreateDevice failed: ") + e.what());
  }
}

VkBackend* vk_backend_of(DeviceCore& core) { return dynamic_cast<VkBackend*>(core.backend.get()); }

void VkBackend::device_lost(const char* where) {
  core_.lose(DeviceLostReason::Unknown, fmt::format("{}: VK_ERROR_DEVICE_LOST", where));
}

void VkBackend::set_debug_name(ObjectBase& o) {
  if (!inst_->debug_labels || o.label.empty() || !o.payload) return;
  std::uint64_t handle = 0;
  vk::ObjectType type = vk::ObjectType::eUnknown;
  if (auto* b = dynamic_cast<VkBufferPayload*>(o.payload.get())) {
    type = vk::ObjectType::eBuffer;
    handle = reinterpret_cast<std::uint64_t>(static_cast<VkBuffer>(*b->buffer));
  } else if (auto* t = dynamic_cast<VkTexturePayload*>(o.payload.get())) {
    type = vk::ObjectType::eImage;
    handle = reinterpret_cast<std::uint64_t>(static_cast<VkImage>(t->image));
  } else if (auto* p = dynamic_cast<VkPipelinePayload*>(o.payload.get())) {
    type = vk::ObjectType::ePipeline;
    handle = reinterpret_cast<std::uint64_t>(static_cast<VkPipeline>(*p->pipeline));
  } else if (auto* s = dynamic_cast<VkSamplerPayload*>(o.payload.get())) {
    type = vk::ObjectType::eSampler;
    handle = reinterpret_cast<std::uint64_t>(static_cast<VkSampler>(*s->sampler));
  } else {
    return;
  }
  try {
    device_.setDebugUtilsObjectNameEXT({type, handle, o.label.c_str()});
  } catch (const vk::SystemError&) {
  }
}

// ---- objects ----------------------------------------------------------------------------------

std::optional<Error> VkBackend::create_buffer(BufferImpl& b) {
  try {
    auto p = std::make_unique<VkBufferPayload>();
    const auto u = b.desc.usage;
    vk::BufferUsageFlags flags = vk::BufferUsageFlagBits::eTransferSrc | vk::BufferUsageFlagBits::eTransferDst;
    if (u.has(BufferUsages::VERTEX)) flags |= vk::BufferUsageFlagBits::eVertexBuffer;
    if (u.has(BufferUsages::INDEX)) flags |= vk::BufferUsageFlagBits::eIndexBuffer;
    if (u.has(BufferUsages::UNIFORM)) flags |= vk::BufferUsageFlagBits::eUniformBuffer;
    if (u.has(BufferUsages::STORAGE)) flags |= vk::BufferUsageFlagBits::eStorageBuffer;
    if (u.has(BufferUsages::INDIRECT)) flags |= vk::BufferUsageFlagBits::eIndirectBuffer;
    // Vulkan has no empty buffers; a zero-sized one holds four bytes no one sees.
    const vk::DeviceSize size = std::max<std::uint64_t>(b.desc.size, 4);
    p->buffer = vk::raii::Buffer(device_, vk::BufferCreateInfo({}, (size + 3) / 4 * 4, flags));
    using MP = vk::MemoryPropertyFlagBits;
    vk::MemoryPropertyFlags required = MP::eDeviceLocal, preferred{};
    if (u.has(BufferUsages::MAP_READ)) {
      required = MP::eHostVisible | MP::eHostCoherent;
      preferred = MP::eHostCached;
    } else if (u.has(BufferUsages::MAP_WRITE)) {
      required = MP::eHostVisible | MP::eHostCoherent;
    }
    auto mem = allocator_->allocate(p->buffer.getMemoryRequirements(), required, preferred, true);
    if (!mem) {
      if (required == MP::eDeviceLocal) mem = allocator_->allocate(p->buffer.getMemoryRequirements(), {}, {}, true);
      if (!mem) return mem.error();
    }
    p->memory = std::move(*mem);
    p->buffer.bindMemory(p->memory.memory, p->memory.offset);
    if (b.desc.mapped_at_creation && u.has(BufferUsages::MAP_WRITE) && p->memory.mapped) {
      std::memset(p->memory.mapped, 0, b.desc.size);
    }
    b.payload = std::move(p);
    return std::nullopt;
  } catch (const vk::SystemError& e) {
    return internal(e);
  }
}

std::byte* VkBackend::mapped_pointer(BufferImpl& b) { return vkb(b).memory.mapped; }

std::optional<Error> VkBackend::create_texture(TextureImpl& t) {
  try {
    auto p = std::make_unique<VkTexturePayload>();
    const auto& d = t.desc;
    p->format = to_vk(d.format);
    p->aspect = is_depth(d.format) ? vk::ImageAspectFlagBits::eDepth : vk::ImageAspectFlagBits::eColor;
    vk::ImageUsageFlags usage;
    if (d.usage.has(TextureUsages::COPY_SRC)) usage |= vk::ImageUsageFlagBits::eTransferSrc;
    if (d.usage.has(TextureUsages::COPY_DST)) usage |= vk::ImageUsageFlagBits::eTransferDst;
    if (d.usage.has(TextureUsages::TEXTURE_BINDING)) usage |= vk::ImageUsageFlagBits::eSampled;
    if (d.usage.has(TextureUsages::STORAGE_BINDING)) usage |= vk::ImageUsageFlagBits::eStorage;
    if (d.usage.has(TextureUsages::RENDER_ATTACHMENT)) {
      usage |= is_depth(d.format) ? vk::ImageUsageFlagBits::eDepthStencilAttachment
                                  : vk::ImageUsageFlagBits::eColorAttachment;
    }
    const vk::ImageType type = d.dimension == TextureDimension::D1   ? vk::ImageType::e1D
                               : d.dimension == TextureDimension::D2 ? vk::ImageType::e2D
                                                                     : vk::ImageType::e3D;
    const bool d3 = d.dimension == TextureDimension::D3;
    vk::ImageCreateFlags flags;
    if (!d.view_formats.empty()) flags |= vk::ImageCreateFlagBits::eMutableFormat;
    if (d.dimension == TextureDimension::D2 && d.size.depth_or_array_layers % 6 == 0 && d.size.width == d.size.height &&
        d.sample_count == 1) {
      flags |= vk::ImageCreateFlagBits::eCubeCompatible;
    }
    vk::ImageCreateInfo info(flags, type, p->format,
                             vk::Extent3D(d.size.width, d.size.height, d3 ? d.size.depth_or_array_layers : 1),
                             d.mip_level_count, d3 ? 1 : d.size.depth_or_array_layers,
                             d.sample_count == 4 ? vk::SampleCountFlagBits::e4 : vk::SampleCountFlagBits::e1,
                             vk::ImageTiling::eOptimal, usage, vk::SharingMode::eExclusive, {},
                             vk::ImageLayout::eUndefined);
    p->owned = vk::raii::Image(device_, info);
    p->image = *p->owned;
    auto mem = allocator_->allocate(p->owned.getMemoryRequirements(), vk::MemoryPropertyFlagBits::eDeviceLocal, {}, false);
    if (!mem) mem = allocator_->allocate(p->owned.getMemoryRequirements(), {}, {}, false);
    if (!mem) return mem.error();
    p->memory = std::move(*mem);
    p->owned.bindMemory(p->memory.memory, p->memory.offset);
    t.payload = std::move(p);
    return std::nullopt;
  } catch (const vk::SystemError& e) {
    return internal(e);
  }
}

std::unique_ptr<VkTexturePayload> VkBackend::wrap_swapchain_image(vk::Image image, vk::Format format) {
  auto p = std::make_unique<VkTexturePayload>();
  p->image = image;
  p->format = format;
  p->aspect = vk::ImageAspectFlagBits::eColor;
  return p;
}

std::optional<Error> VkBackend::create_view(TextureViewImpl& v) {
  try {
    auto p = std::make_unique<VkViewPayload>();
    vk::ImageViewType type = vk::ImageViewType::e2D;
    switch (v.dimension) {
      case TextureViewDimension::D1: type = vk::ImageViewType::e1D; break;
      case TextureViewDimension::D2: type = vk::ImageViewType::e2D; break;
      case TextureViewDimension::D2Array: type = vk::ImageViewType::e2DArray; break;
      case TextureViewDimension::Cube: type = vk::ImageViewType::eCube; break;
      case TextureViewDimension::CubeArray: type = vk::ImageViewType::eCubeArray; break;
      case TextureViewDimension::D3: type = vk::ImageViewType::e3D; break;
    }
    const auto& tp = vkt(*v.texture);
    vk::ImageViewCreateInfo info({}, tp.image, type, to_vk(v.format), {},
                                 {tp.aspect, v.base_mip, v.mip_count, v.base_layer, v.layer_count});
    p->view = vk::raii::ImageView(device_, info);
    v.payload = std::move(p);
    return std::nullopt;
  } catch (const vk::SystemError& e) {
    return internal(e);
  }
}

std::optional<Error> VkBackend::create_sampler(SamplerImpl& s) {
  try {
    auto p = std::make_unique<VkSamplerPayload>();
    const auto& d = s.desc;
    vk::SamplerCreateInfo info({}, to_vk(d.mag_filter), to_vk(d.min_filter),
                               d.mipmap_filter == FilterMode::Linear ? vk::SamplerMipmapMode::eLinear
                                                                     : vk::SamplerMipmapMode::eNearest,
                               to_vk(d.address_mode_u), to_vk(d.address_mode_v), to_vk(d.address_mode_w), 0.0f,
                               d.anisotropy_clamp > 1, static_cast<float>(d.anisotropy_clamp), d.compare.has_value(),
                               d.compare ? to_vk(*d.compare) : vk::CompareOp::eNever, d.lod_min_clamp, d.lod_max_clamp);
    p->sampler = vk::raii::Sampler(device_, info);
    s.payload = std::move(p);
    return std::nullopt;
  } catch (const vk::SystemError& e) {
    return internal(e);
  }
}

std::optional<Error> VkBackend::create_shader_module(ShaderModuleImpl& m) {
  try {
    auto p = std::make_unique<VkShaderPayload>();
    for (const auto& e : m.entries) p->modules.emplace_back(device_, vk::ShaderModuleCreateInfo({}, e.words));
    m.payload = std::move(p);
    return std::nullopt;
  } catch (const vk::SystemError& e) {
    return internal(e);
  }
}

std::optional<Error> VkBackend::create_bind_group_layout(BindGroupLayoutImpl& l) {
  try {
    auto p = std::make_unique<VkSetLayoutPayload>();
    std::vector<vk::DescriptorSetLayoutBinding> bindings;
    for (const auto& e : l.entries) {
      bindings.emplace_back(e.binding, descriptor_type(e.type), 1, stages_of(e.visibility));
    }
    p->layout = vk::raii::DescriptorSetLayout(device_, vk::DescriptorSetLayoutCreateInfo({}, bindings));
    l.payload = std::move(p);
    return std::nullopt;
  } catch (const vk::SystemError& e) {
    return internal(e);
  }
}

std::optional<Error> VkBackend::create_bind_group(BindGroupImpl& g) {
  try {
    auto p = std::make_unique<VkBindGroupPayload>();
    std::map<vk::DescriptorType, std::uint32_t> counts;
    for (const auto& e : g.layout->entries) counts[descriptor_type(e.type)]++;
    std::vector<vk::DescriptorPoolSize> sizes;
    for (auto [t, n] : counts) sizes.emplace_back(t, n);
    if (sizes.empty()) sizes.emplace_back(vk::DescriptorType::eSampler, 1);
    p->pool = vk::raii::DescriptorPool(device_, vk::DescriptorPoolCreateInfo({}, 1, sizes));
    const vk::DescriptorSetLayout layout = *static_cast<VkSetLayoutPayload*>(g.layout->payload.get())->layout;
    vk::DescriptorSetAllocateInfo ai(*p->pool, 1, &layout);
    VkDescriptorSet raw = VK_NULL_HANDLE;
    const VkDescriptorSetAllocateInfo rai = ai;
    const VkResult r = device_.getDispatcher()->vkAllocateDescriptorSets(*device_, &rai, &raw);
    if (r != VK_SUCCESS) return Error{ErrorFilter::OutOfMemory, "vkAllocateDescriptorSets failed"};
    p->set = raw;
    std::vector<vk::DescriptorBufferInfo> buffers(g.resources.size());
    std::vector<vk::DescriptorImageInfo> images(g.resources.size());
    std::vector<vk::WriteDescriptorSet> writes;
    for (std::size_t i = 0; i < g.resources.size(); ++i) {
      const auto& r2 = g.resources[i];
      const auto type = descriptor_type(g.layout->entries[i].type);
      vk::WriteDescriptorSet w(p->set, r2.binding, 0, 1, type);
      if (r2.buffer) {
        buffers[i] = vk::DescriptorBufferInfo(*vkb(*r2.buffer).buffer, r2.offset, r2.size);
        w.setPBufferInfo(&buffers[i]);
      } else if (r2.sampler) {
        images[i] = vk::DescriptorImageInfo(*static_cast<VkSamplerPayload*>(r2.sampler->payload.get())->sampler);
        w.setPImageInfo(&images[i]);
      } else {
        const bool storage = type == vk::DescriptorType::eStorageImage;
        images[i] = vk::DescriptorImageInfo({}, vkv(*r2.view),
                                            storage ? vk::ImageLayout::eGeneral : vk::ImageLayout::eShaderReadOnlyOptimal);
        w.setPImageInfo(&images[i]);
      }
      writes.push_back(w);
    }
    device_.updateDescriptorSets(writes, {});
    g.payload = std::move(p);
    return std::nullopt;
  } catch (const vk::SystemError& e) {
    return internal(e);
  }
}

std::optional<Error> VkBackend::create_pipeline_layout(PipelineLayoutImpl& l) {
  try {
    auto p = std::make_unique<VkPipelineLayoutPayload>();
    std::vector<vk::DescriptorSetLayout> sets;
    for (const auto& g : l.groups) sets.push_back(*static_cast<VkSetLayoutPayload*>(g->payload.get())->layout);
    p->layout = vk::raii::PipelineLayout(device_, vk::PipelineLayoutCreateInfo({}, sets));
    l.payload = std::move(p);
    return std::nullopt;
  } catch (const vk::SystemError& e) {
    return internal(e);
  }
}

namespace {
vk::ShaderModule module_for(const ShaderModuleImpl& m, const std::string& name, ShaderStage stage) {
  const auto* p = static_cast<VkShaderPayload*>(m.payload.get());
  for (std::size_t i = 0; i < m.entries.size(); ++i) {
    if (m.entries[i].name == name && m.entries[i].stage == stage) return *p->modules[i];
  }
  return {};
}
vk::PipelineLayout layout_of(const PipelineLayoutImpl& l) {
  return *static_cast<VkPipelineLayoutPayload*>(l.payload.get())->layout;
}
}  // namespace

std::optional<Error> VkBackend::create_render_pipeline(RenderPipelineImpl& rp) {
  try {
    auto p = std::make_unique<VkPipelinePayload>();
    std::vector<vk::PipelineShaderStageCreateInfo> stages;
    stages.emplace_back(vk::PipelineShaderStageCreateFlags{}, vk::ShaderStageFlagBits::eVertex,
                        module_for(*rp.vertex_module, rp.vertex_entry, ShaderStage::Vertex), rp.vertex_entry.c_str());
    if (rp.fragment_module) {
      stages.emplace_back(vk::PipelineShaderStageCreateFlags{}, vk::ShaderStageFlagBits::eFragment,
                          module_for(*rp.fragment_module, rp.fragment_entry, ShaderStage::Fragment),
                          rp.fragment_entry.c_str());
    }
    std::vector<vk::VertexInputBindingDescription> bindings;
    std::vector<vk::VertexInputAttributeDescription> attributes;
    for (std::uint32_t i = 0; i < rp.buffers.size(); ++i) {
      const auto& b = rp.buffers[i];
      if (b.attributes.empty()) continue;
      bindings.emplace_back(i, static_cast<std::uint32_t>(b.array_stride),
                            b.step_mode == VertexStepMode::Instance ? vk::VertexInputRate::eInstance
                                                                    : vk::VertexInputRate::eVertex);
      for (const auto& a : b.attributes) {
        attributes.emplace_back(a.shader_location, i, to_vk(a.format), static_cast<std::uint32_t>(a.offset));
      }
    }
    vk::PipelineVertexInputStateCreateInfo vertex({}, bindings, attributes);
    vk::PrimitiveTopology topo = vk::PrimitiveTopology::eTriangleList;
    switch (rp.primitive.topology) {
      case PrimitiveTopology::PointList: topo = vk::PrimitiveTopology::ePointList; break;
      case PrimitiveTopology::LineList: topo = vk::PrimitiveTopology::eLineList; break;
      case PrimitiveTopology::LineStrip: topo = vk::PrimitiveTopology::eLineStrip; break;
      case PrimitiveTopology::TriangleList: topo = vk::PrimitiveTopology::eTriangleList; break;
      case PrimitiveTopology::TriangleStrip: topo = vk::PrimitiveTopology::eTriangleStrip; break;
    }
    vk::PipelineInputAssemblyStateCreateInfo assembly({}, topo, false);
    vk::PipelineViewportStateCreateInfo viewport({}, 1, nullptr, 1, nullptr);
    // The viewport is flipped (negative height) so that clip-space y points
    // up; that flip keeps counter-clockwise triangles counter-clockwise.
    vk::PipelineRasterizationStateCreateInfo raster(
        {}, false, false, vk::PolygonMode::eFill,
        rp.primitive.cull_mode == CullMode::None    ? vk::CullModeFlagBits::eNone
        : rp.primitive.cull_mode == CullMode::Front ? vk::CullModeFlagBits::eFront
                                                    : vk::CullModeFlagBits::eBack,
        rp.primitive.front_face == FrontFace::Ccw ? vk::FrontFace::eCounterClockwise : vk::FrontFace::eClockwise, false,
        0, 0, 0, 1.0f);
    const vk::SampleMask mask = rp.multisample.mask;
    vk::PipelineMultisampleStateCreateInfo ms({}, rp.multisample.count == 4 ? vk::SampleCountFlagBits::e4
                                                                            : vk::SampleCountFlagBits::e1,
                                              false, 0, &mask, rp.multisample.alpha_to_coverage_enabled, false);
    vk::PipelineDepthStencilStateCreateInfo depth;
    if (rp.depth_stencil) {
      depth.setDepthTestEnable(rp.depth_stencil->depth_compare != CompareFunction::Always ||
                               rp.depth_stencil->depth_write_enabled);
      depth.setDepthWriteEnable(rp.depth_stencil->depth_write_enabled);
      depth.setDepthCompareOp(to_vk(rp.depth_stencil->depth_compare));
    }
    std::vector<vk::PipelineColorBlendAttachmentState> blends;
    std::vector<vk::Format> formats;
    for (const auto& t : rp.targets) {
      vk::PipelineColorBlendAttachmentState s;
      s.colorWriteMask = vk::ColorComponentFlags(t.write_mask.bits);
      if (t.blend) {
        s.blendEnable = true;
        s.srcColorBlendFactor = to_vk(t.blend->color.src_factor);
        s.dstColorBlendFactor = to_vk(t.blend->color.dst_factor);
        s.colorBlendOp = to_vk(t.blend->color.operation);
        s.srcAlphaBlendFactor = to_vk(t.blend->alpha.src_factor);
        s.dstAlphaBlendFactor = to_vk(t.blend->alpha.dst_factor);
        s.alphaBlendOp = to_vk(t.blend->alpha.operation);
      }
      blends.push_back(s);
      formats.push_back(to_vk(t.format));
    }
    vk::PipelineColorBlendStateCreateInfo blend({}, false, vk::LogicOp::eCopy, blends);
    const vk::DynamicState dyn[] = {vk::DynamicState::eViewport, vk::DynamicState::eScissor};
    vk::PipelineDynamicStateCreateInfo dynamic({}, dyn);
    vk::PipelineRenderingCreateInfo rendering(0, formats,
                                              rp.depth_stencil ? to_vk(rp.depth_stencil->format) : vk::Format::eUndefined);
    vk::GraphicsPipelineCreateInfo info({}, stages, &vertex, &assembly, nullptr, &viewport, &raster, &ms,
                                        rp.depth_stencil ? &depth : nullptr, &blend, &dynamic, layout_of(*rp.layout));
    info.pNext = &rendering;
    p->pipeline = vk::raii::Pipeline(device_, nullptr, info);
    rp.payload = std::move(p);
    return std::nullopt;
  } catch (const vk::SystemError& e) {
    return internal(e);
  }
}

std::optional<Error> VkBackend::create_compute_pipeline(ComputePipelineImpl& cp) {
  try {
    auto p = std::make_unique<VkPipelinePayload>();
    vk::PipelineShaderStageCreateInfo stage({}, vk::ShaderStageFlagBits::eCompute,
                                            module_for(*cp.module, cp.entry, ShaderStage::Compute), cp.entry.c_str());
    p->pipeline = vk::raii::Pipeline(device_, nullptr, vk::ComputePipelineCreateInfo({}, stage, layout_of(*cp.layout)));
    cp.payload = std::move(p);
    return std::nullopt;
  } catch (const vk::SystemError& e) {
    return internal(e);
  }
}

// ---- staged writes --------------------------------------------------------------------------------

std::pair<VkBackend::StagingChunk*, vk::DeviceSize> VkBackend::stage(vk::DeviceSize size) {
  constexpr vk::DeviceSize kChunk = vk::DeviceSize{4} << 20;
  const vk::DeviceSize need = (size + 15) / 16 * 16;
  for (auto& c : staging_) {
    if (c.busy_until == 0 && c.size - c.used >= need) {
      const vk::DeviceSize at = c.used;
      c.used += need;
      return {&c, at};
    }
  }
  StagingChunk& c = staging_.emplace_back();
  c.size = std::max(kChunk, need);
  c.buffer = vk::raii::Buffer(device_, vk::BufferCreateInfo({}, c.size, vk::BufferUsageFlagBits::eTransferSrc));
  using MP = vk::MemoryPropertyFlagBits;
  auto mem = allocator_->allocate(c.buffer.getMemoryRequirements(), MP::eHostVisible | MP::eHostCoherent, {}, true);
  if (!mem) throw vk::OutOfDeviceMemoryError("staging");
  c.memory = std::move(*mem);
  c.buffer.bindMemory(c.memory.memory, c.memory.offset);
  c.used = need;
  return {&c, 0};
}

void VkBackend::write_buffer(const WriteBufferOp& op) {
  try {
    auto [chunk, at] = stage(op.data.size());
    std::memcpy(chunk->memory.mapped + at, op.data.data(), op.data.size());
    PendingWrite w{chunk, at, op.buffer, op.offset, op.data.size(), nullptr, 0, {}, {}};
    pending_.push_back(std::move(w));
  } catch (const vk::SystemError& e) {
    core_.report(ErrorFilter::OutOfMemory, std::string("write_buffer: ") + e.what());
  }
}

void VkBackend::write_texture(const WriteTextureOp& op) {
  try {
    const std::uint32_t bpt = bytes_per_texel(op.texture->desc.format);
    const std::uint64_t row = std::uint64_t{op.size.width} * bpt;
    const std::uint64_t total = row * op.size.height * op.size.depth_or_array_layers;
    auto [chunk, at] = stage(total);
    // Repacked into tight rows: Vulkan counts row lengths in texels.
    std::byte* dst = chunk->memory.mapped + at;
    for (std::uint32_t z = 0; z < op.size.depth_or_array_layers; ++z) {
      for (std::uint32_t y = 0; y < op.size.height; ++y) {
        const std::byte* src = op.data.data() + (std::uint64_t{z} * op.rows_per_image + y) * op.bytes_per_row;
        std::memcpy(dst + (std::uint64_t{z} * op.size.height + y) * row, src, row);
      }
    }
    PendingWrite w{chunk, at, nullptr, 0, total, op.texture, op.mip, op.origin, op.size};
    pending_.push_back(std::move(w));
  } catch (const vk::SystemError& e) {
    core_.report(ErrorFilter::OutOfMemory, std::string("write_texture: ") + e.what());
  }
}

// ---- barriers -----------------------------------------------------------------------------------

void VkBackend::use_buffer(Barriers& out, BufferImpl& b, vk::PipelineStageFlags2 stages, vk::AccessFlags2 access,
                           bool write) {
  SyncState& s = vkb(b).sync;
  if (write) {
    if (s.write_stages || s.read_stages) {
      out.memory.emplace_back(s.write_stages | s.read_stages, s.write_access, stages, access);
    }
    s.write_stages = stages;
    s.write_access = access;
    s.read_stages = {};
    s.read_access = {};
  } else {
    if (s.write_stages && ((s.read_stages & stages) != stages || (s.read_access & access) != access)) {
      out.memory.emplace_back(s.write_stages, s.write_access, stages, access);
    }
    s.read_stages |= stages;
    s.read_access |= access;
  }
}

void VkBackend::use_texture(Barriers& out, TextureImpl& t, vk::PipelineStageFlags2 stages, vk::AccessFlags2 access,
                            bool write, vk::ImageLayout layout) {
  VkTexturePayload& p = vkt(t);
  SyncState& s = p.sync;
  if (s.layout != layout) {
    vk::PipelineStageFlags2 src = s.write_stages | s.read_stages;
    if (!src) src = PS::eNone;
    out.images.emplace_back(src, s.write_access, stages, access, s.layout, layout, VK_QUEUE_FAMILY_IGNORED,
                            VK_QUEUE_FAMILY_IGNORED, p.image, whole(t));
    s.layout = layout;
    // The transition is a write, finished before `stages`.
    s.write_stages = stages;
    s.write_access = write ? access : vk::AccessFlags2{};
    s.read_stages = write ? vk::PipelineStageFlags2{} : stages;
    s.read_access = write ? vk::AccessFlags2{} : access;
    return;
  }
  if (write) {
    if (s.write_stages || s.read_stages) {
      out.images.emplace_back(s.write_stages | s.read_stages, s.write_access, stages, access, layout, layout,
                              VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, p.image, whole(t));
    }
    s.write_stages = stages;
    s.write_access = access;
    s.read_stages = {};
    s.read_access = {};
  } else {
    if (s.write_stages && ((s.read_stages & stages) != stages || (s.read_access & access) != access)) {
      out.images.emplace_back(s.write_stages, s.write_access, stages, access, layout, layout, VK_QUEUE_FAMILY_IGNORED,
                              VK_QUEUE_FAMILY_IGNORED, p.image, whole(t));
    }
    s.read_stages |= stages;
    s.read_access |= access;
  }
}

void VkBackend::flush(const vk::raii::CommandBuffer& cmd, Barriers& b) {
  if (b.empty()) return;
  cmd.pipelineBarrier2(vk::DependencyInfo({}, b.memory, {}, b.images));
  b.memory.clear();
  b.images.clear();
}

void VkBackend::to_present_layout(const vk::raii::CommandBuffer& cmd, TextureImpl& t) {
  Barriers b;
  use_texture(b, t, PS::eNone, {}, false, vk::ImageLayout::ePresentSrcKHR);
  flush(cmd, b);
}

void VkBackend::use_group(Barriers& out, const BindGroupImpl& g) {
  for (std::size_t i = 0; i < g.resources.size(); ++i) {
    const auto& r = g.resources[i];
    const auto& e = g.layout->entries[i];
    const auto stages = pipeline_stages_of(e.visibility);
    if (r.buffer) {
      const auto& bl = std::get<BufferBindingLayout>(e.type);
      if (bl.type == BufferBindingLayout::Type::Uniform) {
        use_buffer(out, *r.buffer, stages, AF::eUniformRead, false);
      } else if (bl.type == BufferBindingLayout::Type::ReadOnlyStorage) {
        use_buffer(out, *r.buffer, stages, AF::eShaderStorageRead, false);
      } else {
        use_buffer(out, *r.buffer, stages, AF::eShaderStorageRead | AF::eShaderStorageWrite, true);
      }
    } else if (r.view) {
      if (std::holds_alternative<StorageTextureBindingLayout>(e.type)) {
        const auto& sl = std::get<StorageTextureBindingLayout>(e.type);
        const bool write = sl.access != StorageTextureAccess::ReadOnly;
        use_texture(out, *r.view->texture, stages,
                    write ? (AF::eShaderStorageRead | AF::eShaderStorageWrite) : AF::eShaderStorageRead, write,
                    vk::ImageLayout::eGeneral);
      } else {
        use_texture(out, *r.view->texture, stages, AF::eShaderSampledRead, false,
                    vk::ImageLayout::eShaderReadOnlyOptimal);
      }
    }
  }
}

// ---- recording ------------------------------------------------------------------------------------

namespace {
vk::BufferImageCopy2 region(const BufferLayoutRec& b, const TextureLocRec& t, Extent3d size) {
  const std::uint32_t bpt = bytes_per_texel(t.texture->desc.format);
  const bool d3 = t.texture->desc.dimension == TextureDimension::D3;
  return vk::BufferImageCopy2(b.offset, b.bytes_per_row / bpt, b.rows_per_image,
                              {vkt(*t.texture).aspect, t.mip, d3 ? 0 : t.origin.z, d3 ? 1 : size.depth_or_array_layers},
                              vk::Offset3D(static_cast<std::int32_t>(t.origin.x), static_cast<std::int32_t>(t.origin.y),
                                           d3 ? static_cast<std::int32_t>(t.origin.z) : 0),
                              vk::Extent3D(size.width, size.height, d3 ? size.depth_or_array_layers : 1));
}
}  // namespace

void VkBackend::record(const vk::raii::CommandBuffer& cmd, const Command& c) {
  Barriers b;
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, CopyBufferToBufferCmd>) {
          use_buffer(b, *x.src, PS::eCopy, AF::eTransferRead, false);
          use_buffer(b, *x.dst, PS::eCopy, AF::eTransferWrite, true);
          flush(cmd, b);
          const vk::BufferCopy2 r(x.src_offset, x.dst_offset, x.size);
          cmd.copyBuffer2(vk::CopyBufferInfo2(*vkb(*x.src).buffer, *vkb(*x.dst).buffer, r));
        } else if constexpr (std::is_same_v<T, CopyBufferToTextureCmd>) {
          use_buffer(b, *x.src.buffer, PS::eCopy, AF::eTransferRead, false);
          use_texture(b, *x.dst.texture, PS::eCopy, AF::eTransferWrite, true, vk::ImageLayout::eTransferDstOptimal);
          flush(cmd, b);
          const auto r = region(x.src, x.dst, x.size);
          cmd.copyBufferToImage2(vk::CopyBufferToImageInfo2(*vkb(*x.src.buffer).buffer, vkt(*x.dst.texture).image,
                                                            vk::ImageLayout::eTransferDstOptimal, r));
        } else if constexpr (std::is_same_v<T, CopyTextureToBufferCmd>) {
          use_texture(b, *x.src.texture, PS::eCopy, AF::eTransferRead, false, vk::ImageLayout::eTransferSrcOptimal);
          use_buffer(b, *x.dst.buffer, PS::eCopy, AF::eTransferWrite, true);
          flush(cmd, b);
          const auto r = region(x.dst, x.src, x.size);
          cmd.copyImageToBuffer2(vk::CopyImageToBufferInfo2(vkt(*x.src.texture).image,
                                                            vk::ImageLayout::eTransferSrcOptimal,
                                                            *vkb(*x.dst.buffer).buffer, r));
        } else if constexpr (std::is_same_v<T, CopyTextureToTextureCmd>) {
          use_texture(b, *x.src.texture, PS::eCopy, AF::eTransferRead, false, vk::ImageLayout::eTransferSrcOptimal);
          use_texture(b, *x.dst.texture, PS::eCopy, AF::eTransferWrite, true, vk::ImageLayout::eTransferDstOptimal);
          flush(cmd, b);
          auto sub = [&](const TextureLocRec& t) {
            const bool d3 = t.texture->desc.dimension == TextureDimension::D3;
            return vk::ImageSubresourceLayers(vkt(*t.texture).aspect, t.mip, d3 ? 0 : t.origin.z,
                                              d3 ? 1 : x.size.depth_or_array_layers);
          };
          auto off = [](const TextureLocRec& t) {
            const bool d3 = t.texture->desc.dimension == TextureDimension::D3;
            return vk::Offset3D(static_cast<std::int32_t>(t.origin.x), static_cast<std::int32_t>(t.origin.y),
                                d3 ? static_cast<std::int32_t>(t.origin.z) : 0);
          };
          const bool d3 = x.src.texture->desc.dimension == TextureDimension::D3;
          const vk::ImageCopy2 r(sub(x.src), off(x.src), sub(x.dst), off(x.dst),
                                 vk::Extent3D(x.size.width, x.size.height, d3 ? x.size.depth_or_array_layers : 1));
          cmd.copyImage2(vk::CopyImageInfo2(vkt(*x.src.texture).image, vk::ImageLayout::eTransferSrcOptimal,
                                            vkt(*x.dst.texture).image, vk::ImageLayout::eTransferDstOptimal, r));
        } else if constexpr (std::is_same_v<T, ClearBufferCmd>) {
          use_buffer(b, *x.buffer, PS::eClear, AF::eTransferWrite, true);
          flush(cmd, b);
          cmd.fillBuffer(*vkb(*x.buffer).buffer, x.offset, x.size, 0);
        } else if constexpr (std::is_same_v<T, RenderPassCmd>) {
          record_render_pass(cmd, x);
        } else {
          record_compute_pass(cmd, x);
        }
      },
      c);
}

void VkBackend::record_render_pass(const vk::raii::CommandBuffer& cmd, const RenderPassCmd& p) {
  Barriers b;
  // Everything the pass reads, then its attachments, before rendering begins:
  // no barrier may sit inside dynamic rendering.
  for (const RenderCmd& c : p.cmds) {
    if (const auto* g = std::get_if<SetBindGroupCmd>(&c)) use_group(b, *g->group);
    if (const auto* v = std::get_if<SetVertexBufferCmd>(&c)) {
      use_buffer(b, *v->buffer, PS::eVertexAttributeInput, AF::eVertexAttributeRead, false);
    }
    if (const auto* ix = std::get_if<SetIndexBufferCmd>(&c)) use_buffer(b, *ix->buffer, PS::eIndexInput, AF::eIndexRead, false);
  }
  std::vector<vk::RenderingAttachmentInfo> colors;
  for (const auto& a : p.colors) {
    use_texture(b, *a.view->texture, PS::eColorAttachmentOutput, AF::eColorAttachmentRead | AF::eColorAttachmentWrite,
                true, vk::ImageLayout::eColorAttachmentOptimal);
    vk::RenderingAttachmentInfo info(vkv(*a.view), vk::ImageLayout::eColorAttachmentOptimal);
    if (a.resolve) {
      use_texture(b, *a.resolve->texture, PS::eColorAttachmentOutput,
                  AF::eColorAttachmentRead | AF::eColorAttachmentWrite, true, vk::ImageLayout::eColorAttachmentOptimal);
      info.setResolveMode(vk::ResolveModeFlagBits::eAverage)
          .setResolveImageView(vkv(*a.resolve))
          .setResolveImageLayout(vk::ImageLayout::eColorAttachmentOptimal);
    }
    info.setLoadOp(a.clear ? vk::AttachmentLoadOp::eClear : vk::AttachmentLoadOp::eLoad);
    info.setStoreOp(a.store == StoreOp::Store ? vk::AttachmentStoreOp::eStore : vk::AttachmentStoreOp::eDontCare);
    if (a.clear) {
      info.setClearValue(vk::ClearColorValue(std::array<float, 4>{
          static_cast<float>(a.clear->r), static_cast<float>(a.clear->g), static_cast<float>(a.clear->b),
          static_cast<float>(a.clear->a)}));
    }
    colors.push_back(info);
  }
  vk::RenderingAttachmentInfo depth;
  if (p.depth) {
    use_texture(b, *p.depth->view->texture, PS::eEarlyFragmentTests | PS::eLateFragmentTests,
                AF::eDepthStencilAttachmentRead | AF::eDepthStencilAttachmentWrite, true,
                vk::ImageLayout::eDepthAttachmentOptimal);
    depth = vk::RenderingAttachmentInfo(vkv(*p.depth->view), vk::ImageLayout::eDepthAttachmentOptimal);
    depth.setLoadOp(p.depth->clear ? vk::AttachmentLoadOp::eClear : vk::AttachmentLoadOp::eLoad);
    depth.setStoreOp(p.depth->store == StoreOp::Store ? vk::AttachmentStoreOp::eStore : vk::AttachmentStoreOp::eDontCare);
    if (p.depth->clear) depth.setClearValue(vk::ClearDepthStencilValue(*p.depth->clear, 0));
  }
  flush(cmd, b);
  vk::RenderingInfo info({}, vk::Rect2D({0, 0}, {p.width, p.height}), 1, 0, colors, p.depth ? &depth : nullptr);
  cmd.beginRendering(info);
  // Vulkan refuses a viewport of zero width or height, which WebGPU allows:
  // the draws under one record nothing.
  bool empty_viewport = false;
  auto set_viewport = [&](float x, float y, float w, float h, float mn, float mx) {
    empty_viewport = w == 0 || h == 0;
    if (!empty_viewport) cmd.setViewport(0, vk::Viewport(x, y + h, w, -h, mn, mx));
  };
  set_viewport(0, 0, static_cast<float>(p.width), static_cast<float>(p.height), 0, 1);
  cmd.setScissor(0, vk::Rect2D({0, 0}, {p.width, p.height}));
  const RenderPipelineImpl* pipeline = nullptr;
  std::vector<const SetBindGroupCmd*> groups(8, nullptr);
  auto bind_groups = [&] {
    const auto layout = layout_of(*pipeline->layout);
    for (std::uint32_t i = 0; i < pipeline->layout->groups.size(); ++i) {
      const auto* g = groups[i];
      const vk::DescriptorSet set = static_cast<VkBindGroupPayload*>(g->group->payload.get())->set;
      cmd.bindDescriptorSets(vk::PipelineBindPoint::eGraphics, layout, i, set, g->dynamic_offsets);
    }
  };
  for (const RenderCmd& c : p.cmds) {
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, SetPipelineCmd>) {
            pipeline = x.pipeline.get();
            cmd.bindPipeline(vk::PipelineBindPoint::eGraphics,
                             *static_cast<VkPipelinePayload*>(x.pipeline->payload.get())->pipeline);
          } else if constexpr (std::is_same_v<T, SetBindGroupCmd>) {
            if (x.index >= groups.size()) groups.resize(x.index + 1, nullptr);
            groups[x.index] = &x;
          } else if constexpr (std::is_same_v<T, SetVertexBufferCmd>) {
            const vk::Buffer buf = *vkb(*x.buffer).buffer;
            const vk::DeviceSize off = x.offset;
            cmd.bindVertexBuffers(x.slot, buf, off);
          } else if constexpr (std::is_same_v<T, SetIndexBufferCmd>) {
            cmd.bindIndexBuffer(*vkb(*x.buffer).buffer, x.offset,
                                x.format == IndexFormat::Uint16 ? vk::IndexType::eUint16 : vk::IndexType::eUint32);
          } else if constexpr (std::is_same_v<T, SetViewportCmd>) {
            set_viewport(x.x, x.y, x.width, x.height, x.min_depth, x.max_depth);
          } else if constexpr (std::is_same_v<T, SetScissorCmd>) {
            cmd.setScissor(0, vk::Rect2D({static_cast<std::int32_t>(x.x), static_cast<std::int32_t>(x.y)},
                                         {x.width, x.height}));
          } else if constexpr (std::is_same_v<T, DrawCmd>) {
            if (empty_viewport) return;
            bind_groups();
            cmd.draw(x.vertex_count, x.instance_count, x.first_vertex, x.first_instance);
          } else {
            if (empty_viewport) return;
            bind_groups();
            cmd.drawIndexed(x.index_count, x.instance_count, x.first_index, x.base_vertex, x.first_instance);
          }
        },
        c);
  }
  cmd.endRendering();
}

void VkBackend::record_compute_pass(const vk::raii::CommandBuffer& cmd, const ComputePassCmd& p) {
  const ComputePipelineImpl* pipeline = nullptr;
  std::vector<const SetBindGroupCmd*> groups(8, nullptr);
  for (const ComputeCmd& c : p.cmds) {
    if (const auto* sp = std::get_if<SetComputePipelineCmd>(&c)) {
      pipeline = sp->pipeline.get();
    } else if (const auto* g = std::get_if<SetBindGroupCmd>(&c)) {
      if (g->index >= groups.size()) groups.resize(g->index + 1, nullptr);
      groups[g->index] = g;
    } else if (const auto* d = std::get_if<DispatchCmd>(&c)) {
      Barriers b;
      const std::size_t n = pipeline->layout->groups.size();
      for (std::size_t i = 0; i < n; ++i) use_group(b, *groups[i]->group);
      flush(cmd, b);
      cmd.bindPipeline(vk::PipelineBindPoint::eCompute, *static_cast<VkPipelinePayload*>(pipeline->payload.get())->pipeline);
      for (std::uint32_t i = 0; i < n; ++i) {
        const vk::DescriptorSet set = static_cast<VkBindGroupPayload*>(groups[i]->group->payload.get())->set;
        cmd.bindDescriptorSets(vk::PipelineBindPoint::eCompute, layout_of(*pipeline->layout), i, set,
                               groups[i]->dynamic_offsets);
      }
      cmd.dispatch(d->x, d->y, d->z);
    }
  }
}

// ---- submission ---------------------------------------------------------------------------------

std::uint64_t VkBackend::submit(std::vector<std::shared_ptr<CommandBufferImpl>> cbs) {
  collect(false);
  try {
    vk::raii::CommandBuffer cmd{nullptr};
    if (!free_cmds_.empty()) {
      cmd = std::move(free_cmds_.back());
      free_cmds_.pop_back();
      cmd.reset();
    } else {
      cmd = std::move(vk::raii::CommandBuffers(device_, {*pool_, vk::CommandBufferLevel::ePrimary, 1}).front());
    }
    cmd.begin(vk::CommandBufferBeginInfo(vk::CommandBufferUsageFlagBits::eOneTimeSubmit));
    InFlight f{submitted_ + 1, nullptr, {}, {}, {}};
    for (const PendingWrite& w : pending_) {
      Barriers b;
      if (w.buffer) {
        use_buffer(b, *w.buffer, PS::eCopy, AF::eTransferWrite, true);
        flush(cmd, b);
        const vk::BufferCopy2 r(w.offset, w.dst_offset, w.size);
        cmd.copyBuffer2(vk::CopyBufferInfo2(*w.chunk->buffer, *vkb(*w.buffer).buffer, r));
        f.write_buffers.push_back(w.buffer);
      } else {
        use_texture(b, *w.texture, PS::eCopy, AF::eTransferWrite, true, vk::ImageLayout::eTransferDstOptimal);
        flush(cmd, b);
        BufferLayoutRec src{nullptr, w.offset, w.extent.width * bytes_per_texel(w.texture->desc.format), w.extent.height};
        const auto r = region(src, {w.texture, w.mip, w.origin}, w.extent);
        cmd.copyBufferToImage2(vk::CopyBufferToImageInfo2(*w.chunk->buffer, vkt(*w.texture).image,
                                                          vk::ImageLayout::eTransferDstOptimal, r));
        f.write_textures.push_back(w.texture);
      }
      w.chunk->busy_until = f.serial;
    }
    pending_.clear();
    for (auto& c : staging_) {
      if (c.used > 0 && c.busy_until == 0) c.busy_until = f.serial;  // written, not yet read
    }
    std::vector<TextureImpl*> swapchain;
    for (const auto& cb : cbs) {
      for (const Command& c : cb->commands) record(cmd, c);
      for (const auto& t : cb->textures) {
        if (t->swapchain_image && std::find(swapchain.begin(), swapchain.end(), t.get()) == swapchain.end()) {
          swapchain.push_back(t.get());
        }
      }
    }
    std::vector<vk::SemaphoreSubmitInfo> waits, signals;
    for (TextureImpl* t : swapchain) {
      to_present_layout(cmd, *t);
      if (vkt(*t).on_submit) vkt(*t).on_submit(waits, signals, f.serial);
    }
    // Device writes become visible to mapped reads once the timeline
    // semaphore says the submission is done.
    const vk::MemoryBarrier2 host(PS::eAllCommands, AF::eMemoryWrite, PS::eHost, AF::eHostRead);
    cmd.pipelineBarrier2(vk::DependencyInfo({}, host, {}, {}));
    cmd.end();
    signals.emplace_back(*timeline_, f.serial, PS::eAllCommands);
    const vk::CommandBufferSubmitInfo cinfo(*cmd);
    queue_.submit2(vk::SubmitInfo2({}, waits, cinfo, signals));
    submitted_ = f.serial;
    f.cmd = std::move(cmd);
    f.buffers = std::move(cbs);
    in_flight_.push_back(std::move(f));
    return submitted_;
  } catch (const vk::DeviceLostError&) {
    device_lost("vkQueueSubmit2");
  } catch (const vk::SystemError& e) {
    core_.report(ErrorFilter::Internal, std::string("submit: ") + e.what());
  }
  pending_.clear();
  return submitted_;
}

void VkBackend::submit_untouched(const std::shared_ptr<TextureImpl>& image) {
  auto cb = std::make_shared<CommandBufferImpl>();
  cb->label = "present-transition";
  cb->textures.push_back(image);
  const std::uint64_t serial = submit({cb});
  core_.last_serial = std::max(core_.last_serial, serial);
}

std::uint64_t VkBackend::completed_serial() {
  try {
    return timeline_.getCounterValue();
  } catch (const vk::DeviceLostError&) {
    device_lost("vkGetSemaphoreCounterValue");
  } catch (const vk::SystemError&) {
  }
  return submitted_;
}

void VkBackend::wait_idle() {
  try {
    const vk::Semaphore sem = *timeline_;
    const std::uint64_t value = submitted_;
    (void)device_.waitSemaphores(vk::SemaphoreWaitInfo({}, sem, value), UINT64_MAX);
  } catch (const vk::DeviceLostError&) {
    device_lost("vkWaitSemaphores");
  } catch (const vk::SystemError&) {
  }
}

void VkBackend::collect(bool all) {
  if (all) pending_.clear();  // writes never submitted hold their objects
  const std::uint64_t done = all ? submitted_ : completed_serial();
  std::vector<InFlight> finished;
  for (auto it = in_flight_.begin(); it != in_flight_.end();) {
    if (it->serial <= done) {
      finished.push_back(std::move(*it));
      it = in_flight_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& c : staging_) {
    if (c.busy_until != 0 && c.busy_until <= done) {
      c.busy_until = 0;
      c.used = 0;
    }
  }
  for (auto& f : finished) free_cmds_.push_back(std::move(f.cmd));
  finished.clear();  // objects used by these submissions may go now
  // Keep a handful of staging chunks; free the rest.
  while (staging_.size() > 4 && staging_.back().busy_until == 0 && staging_.back().used == 0) staging_.pop_back();
}

}  // namespace platform_gpu::detail
