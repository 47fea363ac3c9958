/*
 * Turns enum and flag values into text, answers questions about texture formats and mip sizes, and
 * compares limits and bind group layouts. Nearly everything here is a stateless lookup or
 * comparison; the exception is a single validation switch shared by its callers. Several format
 * facts sit in separate switches with a default branch, so a new texture format that isn't listed
 * there silently takes the default. The queue and surface code build on these answers, for
 * instance to size texture uploads and to accept view formats.
 */
#include <fmt/format.h>

#include "core.hpp"

namespace platform_gpu {

std::string_view debug(Backend b) {
  static constexpr std::string_view kNames[] = {"Noop", "Vulkan", "Metal", "Dx12", "Gl", "BrowserWebGpu"};
  return kNames[static_cast<std::size_t>(b)];
}

// Joins the names in table order, not in the order the flags were set: VULKAN with GL gives
// "VULKAN | GL". Bits without a table entry are skipped, so a value made of only such bits also
// prints "(empty)".
std::string flag_names(Backends b) {
  static constexpr std::pair<std::uint32_t, std::string_view> kFlags[] = {
      {Backends::NOOP, "NOOP"}, {Backends::VULKAN, "VULKAN"}, {Backends::METAL, "METAL"},
      {Backends::DX12, "DX12"}, {Backends::GL, "GL"},         {Backends::BROWSER_WEBGPU, "BROWSER_WEBGPU"},
  };
  std::string out;
  for (const auto& [flag, text] : kFlags) {
    if (b.contains(flag)) {
      if (!out.empty()) out += " | ";
      out += text;
    }
  }
  return out.empty() ? "(empty)" : out;
}

std::string_view debug(DeviceType t) {
  static constexpr std::string_view kNames[] = {"Other", "IntegratedGpu", "DiscreteGpu", "VirtualGpu", "Cpu"};
  return kNames[static_cast<std::size_t>(t)];
}

std::string_view debug(DeviceLostReason r) { return r == DeviceLostReason::Unknown ? "Unknown" : "Destroyed"; }

std::string display(const Error& e) { return e.message; }

std::string_view name(TextureFormat f) {
  static constexpr std::string_view kNames[] = {
      "R8Unorm",        "Rg8Uint",      "R32Uint",     "R32Float",    "Rgba8Unorm",  "Rgba8UnormSrgb",
      "Bgra8Unorm",     "Bgra8UnormSrgb", "Rgb10a2Unorm", "Rgba16Float", "Rgba32Float", "Depth32Float",
  };
  return kNames[static_cast<std::size_t>(f)];
}

// The default of 4 covers the 8-bit four-channel, Rgb10a2Unorm, single-channel 32-bit and depth
// formats. A format of another size needs its own case, or write_texture computes the wrong row
// length.
std::uint32_t bytes_per_texel(TextureFormat f) {
  switch (f) {
    case TextureFormat::R8Unorm: return 1;
    case TextureFormat::Rg8Uint: return 2;
    case TextureFormat::Rgba16Float: return 8;
    case TextureFormat::Rgba32Float: return 16;
    default: return 4;
  }
}

bool is_depth(TextureFormat f) { return f == TextureFormat::Depth32Float; }

// Walks the table in order and describes just the first limit that fails, or returns nullopt when
// every row passes. A limit is checked only if it has a row here.
std::optional<std::string> first_unmet_limit(const Limits& w, const Limits& a) {
  // (name, requested, allowed, true when the limit is an upper bound)
  struct Row {
    std::string_view name;
    std::uint64_t wanted, allowed;
    bool max;
  };
  const Row rows[] = {
      {"max_texture_dimension_1d", w.max_texture_dimension_1d, a.max_texture_dimension_1d, true},
      {"max_texture_dimension_2d", w.max_texture_dimension_2d, a.max_texture_dimension_2d, true},
      {"max_texture_dimension_3d", w.max_texture_dimension_3d, a.max_texture_dimension_3d, true},
      {"max_texture_array_layers", w.max_texture_array_layers, a.max_texture_array_layers, true},
      {"max_bind_groups", w.max_bind_groups, a.max_bind_groups, true},
      {"max_bindings_per_bind_group", w.max_bindings_per_bind_group, a.max_bindings_per_bind_group, true},
      {"max_dynamic_uniform_buffers_per_pipeline_layout", w.max_dynamic_uniform_buffers_per_pipeline_layout,
       a.max_dynamic_uniform_buffers_per_pipeline_layout, true},
      {"max_dynamic_storage_buffers_per_pipeline_layout", w.max_dynamic_storage_buffers_per_pipeline_layout,
       a.max_dynamic_storage_buffers_per_pipeline_layout, true},
      {"max_sampled_textures_per_shader_stage", w.max_sampled_textures_per_shader_stage,
       a.max_sampled_textures_per_shader_stage, true},
      {"max_samplers_per_shader_stage", w.max_samplers_per_shader_stage, a.max_samplers_per_shader_stage, true},
      {"max_storage_buffers_per_shader_stage", w.max_storage_buffers_per_shader_stage,
       a.max_storage_buffers_per_shader_stage, true},
      {"max_storage_textures_per_shader_stage", w.max_storage_textures_per_shader_stage,
       a.max_storage_textures_per_shader_stage, true},
      {"max_uniform_buffers_per_shader_stage", w.max_uniform_buffers_per_shader_stage,
       a.max_uniform_buffers_per_shader_stage, true},
      {"max_uniform_buffer_binding_size", w.max_uniform_buffer_binding_size, a.max_uniform_buffer_binding_size, true},
      {"max_storage_buffer_binding_size", w.max_storage_buffer_binding_size, a.max_storage_buffer_binding_size, true},
      {"min_uniform_buffer_offset_alignment", w.min_uniform_buffer_offset_alignment,
       a.min_uniform_buffer_offset_alignment, false},
      {"min_storage_buffer_offset_alignment", w.min_storage_buffer_offset_alignment,
       a.min_storage_buffer_offset_alignment, false},
      {"max_vertex_buffers", w.max_vertex_buffers, a.max_vertex_buffers, true},
      {"max_buffer_size", w.max_buffer_size, a.max_buffer_size, true},
      {"max_vertex_attributes", w.max_vertex_attributes, a.max_vertex_attributes, true},
      {"max_vertex_buffer_array_stride", w.max_vertex_buffer_array_stride, a.max_vertex_buffer_array_stride, true},
      {"max_inter_stage_shader_variables", w.max_inter_stage_shader_variables, a.max_inter_stage_shader_variables,
       true},
      {"max_color_attachments", w.max_color_attachments, a.max_color_attachments, true},
      {"max_color_attachment_bytes_per_sample", w.max_color_attachment_bytes_per_sample,
       a.max_color_attachment_bytes_per_sample, true},
      {"max_compute_workgroup_storage_size", w.max_compute_workgroup_storage_size,
       a.max_compute_workgroup_storage_size, true},
      {"max_compute_invocations_per_workgroup", w.max_compute_invocations_per_workgroup,
       a.max_compute_invocations_per_workgroup, true},
      {"max_compute_workgroup_size_x", w.max_compute_workgroup_size_x, a.max_compute_workgroup_size_x, true},
      {"max_compute_workgroup_size_y", w.max_compute_workgroup_size_y, a.max_compute_workgroup_size_y, true},
      {"max_compute_workgroup_size_z", w.max_compute_workgroup_size_z, a.max_compute_workgroup_size_z, true},
      {"max_compute_workgroups_per_dimension", w.max_compute_workgroups_per_dimension,
       a.max_compute_workgroups_per_dimension, true},
      {"max_push_constant_size", w.max_push_constant_size, a.max_push_constant_size, true},
      {"max_non_sampler_bindings", w.max_non_sampler_bindings, a.max_non_sampler_bindings, true},
  };
  for (const Row& r : rows) {
    // Equal values pass in both directions. For the two alignments smaller is stricter, so the
    // test is reversed: asking for 64 where the adapter allows 256 fails, while asking for 512
    // passes.
    if (r.max ? r.wanted > r.allowed : r.wanted < r.allowed) {
      return fmt::format("limit {}: requested {}, the adapter allows {}", r.name, r.wanted, r.allowed);
    }
  }
  return std::nullopt;
}

namespace detail {

// Lists the capable formats, so one that isn't named is refused; format_is_blendable below works
// the other way round and accepts what it doesn't name.
bool format_is_storage_capable(TextureFormat f) {
  switch (f) {
    case TextureFormat::R32Uint:
    case TextureFormat::R32Float:
    case TextureFormat::Rgba8Unorm:
    case TextureFormat::Rgba16Float:
    case TextureFormat::Rgba32Float: return true;
    default: return false;
  }
}

bool format_is_blendable(TextureFormat f) {
  switch (f) {
    case TextureFormat::Rg8Uint:
    case TextureFormat::R32Uint:
    case TextureFormat::R32Float:
    case TextureFormat::Rgba32Float:
    case TextureFormat::Depth32Float: return false;
    default: return true;
  }
}

namespace {
TextureFormat strip_srgb(TextureFormat f) {
  if (f == TextureFormat::Rgba8UnormSrgb) return TextureFormat::Rgba8Unorm;
  if (f == TextureFormat::Bgra8UnormSrgb) return TextureFormat::Bgra8Unorm;
  return f;
}
}  // namespace

// Formats match when they differ at most in sRGB encoding: Rgba8Unorm fits Rgba8UnormSrgb, yet not
// Bgra8Unorm, although both take 4 bytes. Stripping both sides makes the argument order
// irrelevant.
bool formats_copy_compatible(TextureFormat a, TextureFormat b) { return strip_srgb(a) == strip_srgb(b); }

TextureSampleType sample_type_of(TextureFormat f) {
  switch (f) {
    case TextureFormat::Rg8Uint:
    case TextureFormat::R32Uint: return TextureSampleType::Uint;
    case TextureFormat::R32Float:
    case TextureFormat::Rgba32Float: return TextureSampleType::UnfilterableFloat;
    case TextureFormat::Depth32Float: return TextureSampleType::Depth;
    default: return TextureSampleType::Float;
  }
}

// Counts the halvings of the largest dimension down to 1, plus the full-size level. A 300x200 D2
// texture goes 150, 75, 37, 18, 9, 4, 2, 1: 8 halvings, 9 levels. Array layers are left out for D2
// because they don't shrink, and an extent of 0 yields 1.
std::uint32_t max_mip_levels(Extent3d s, TextureDimension dim) {
  std::uint32_t m = s.width;
  if (dim != TextureDimension::D1) m = std::max(m, s.height);
  if (dim == TextureDimension::D3) m = std::max(m, s.depth_or_array_layers);
  std::uint32_t levels = 1;
  while (m > 1) {
    m >>= 1;
    ++levels;
  }
  return levels;
}

// The static is created on the first call, which avoids depending on the initialization order of
// globals; each caller gets the same object and sees the others' changes.
ValidationSwitch& validation_switch() {
  static ValidationSwitch s;
  return s;
}

// Size of the view's first mip level, not of the texture. With base_mip 3, a 20x6 D2 texture gives
// 2x1, since 6 >> 3 is 0 and is raised to 1. The third value is a depth for D3 and otherwise the
// view's own layer_count, which the mip doesn't reduce.
Extent3d TextureViewImpl::mip_size() const {
  const Extent3d s = texture->desc.size;
  auto at = [this](std::uint32_t v) { return std::max<std::uint32_t>(1, v >> base_mip); };
  const bool d3 = texture->desc.dimension == TextureDimension::D3;
  return {at(s.width), texture->desc.dimension == TextureDimension::D1 ? 1 : at(s.height),
          d3 ? at(s.depth_or_array_layers) : layer_count};
}

// Name and stage must both match, so entry points of the same name in different stages stay
// distinct. The pointer refers into entries, so changing that container can invalidate it; null
// means no match.
const ShaderModuleImpl::Entry* ShaderModuleImpl::find(std::string_view n, ShaderStage stage) const {
  for (const Entry& e : entries) {
    if (e.name == n && e.stage == stage) return &e;
  }
  return nullptr;
}

const BindGroupLayoutEntry* BindGroupLayoutImpl::find(std::uint32_t binding) const {
  for (const auto& e : entries) {
    if (e.binding == binding) return &e;
  }
  return nullptr;
}

namespace {
bool same_type(const BindingType& a, const BindingType& b) {
  // Equal indices mean both variants hold the same alternative, so the std::get on b inside the
  // visitor finds the type it asks for.
  if (a.index() != b.index()) return false;
  return std::visit(
      [&b](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b);
        if constexpr (std::is_same_v<T, BufferBindingLayout>) {
          return x.type == y.type && x.has_dynamic_offset == y.has_dynamic_offset &&
                 x.min_binding_size == y.min_binding_size;
        } else if constexpr (std::is_same_v<T, SamplerBindingLayout>) {
          return x.type == y.type;
        } else if constexpr (std::is_same_v<T, TextureBindingLayout>) {
          return x.sample_type == y.sample_type && x.view_dimension == y.view_dimension &&
                 x.multisampled == y.multisampled;
        } else {
          // Takes whatever alternative isn't named above, and so needs access, format and
          // view_dimension members; a new binding type without them needs its own branch.
          return x.access == y.access && x.format == y.format && x.view_dimension == y.view_dimension;
        }
      },
      a);
}
}  // namespace

// Compares entries position by position: the same bindings listed in a different order count as
// different layouts. The size test must come first, as the loop indexes b with a's count.
bool same_layout(const BindGroupLayoutImpl& a, const BindGroupLayoutImpl& b) {
  if (&a == &b) return true;
  if (a.entries.size() != b.entries.size()) return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    if (a.entries[i].binding != b.entries[i].binding || a.entries[i].visibility.bits != b.entries[i].visibility.bits ||
        !same_type(a.entries[i].type, b.entries[i].type)) {
      return false;
    }
  }
  return true;
}

}  // namespace detail

}  // namespace platform_gpu
