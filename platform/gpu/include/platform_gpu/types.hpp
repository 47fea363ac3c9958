/*
 * Plain value types that callers fill in and hand to the GPU layer, with small helpers for
 * printing, measuring formats and comparing limits. An InstanceDescriptor picks back ends,
 * RequestAdapterOptions steers the adapter choice, a DeviceDescriptor states the limits wanted,
 * and the remaining descriptors describe buffers, textures, views and samplers. Failures travel as
 * an Error whose type is matched against error scopes. Default member values carry meaning, so
 * changing one alters callers that leave that field alone.
 */
#pragma once
// Plain types of the GPU layer: back ends, adapter information, limits,
// formats, usages, descriptors and errors, named as the WebGPU model names
// them. No Vulkan type appears here.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform_gpu {

// ---- back ends --------------------------------------------------------------
enum class Backend : std::uint8_t { Noop, Vulkan, Metal, Dx12, Gl, BrowserWebGpu };
std::string_view debug(Backend b);  // "Noop", "Vulkan", "Metal", "Dx12", "Gl", "BrowserWebGpu"

struct Backends {
  std::uint32_t bits = 0;
  static constexpr std::uint32_t NOOP = 1u << 0, VULKAN = 1u << 1, METAL = 1u << 2, DX12 = 1u << 3,
                                 GL = 1u << 4, BROWSER_WEBGPU = 1u << 5;
  static constexpr Backends vulkan() { return {VULKAN}; }
  static constexpr Backends gl() { return {GL}; }
  // Leaves out NOOP and GL, so a default InstanceDescriptor names neither: 2 + 4 + 8 + 32 gives
  // bits 46.
  static constexpr Backends primary() { return {VULKAN | METAL | DX12 | BROWSER_WEBGPU}; }
  static constexpr Backends all() { return {NOOP | VULKAN | METAL | DX12 | GL | BROWSER_WEBGPU}; }
  // Needs every bit of the mask, unlike has() on the usage sets. primary().contains(VULKAN | GL)
  // computes 46 & 18 = 2, which is not 18, so the answer is false; a mask of 0 gives true.
  constexpr bool contains(std::uint32_t flag) const { return (bits & flag) == flag; }
  friend constexpr bool operator==(Backends, Backends) = default;
};
// The flag names joined by " | ", in the order above ("VULKAN | METAL | DX12 |
// BROWSER_WEBGPU"); the empty set is "(empty)".
std::string flag_names(Backends b);

// ---- adapters -----------------------------------------------------------------
enum class DeviceType : std::uint8_t { Other, IntegratedGpu, DiscreteGpu, VirtualGpu, Cpu };
std::string_view debug(DeviceType t);

enum class PowerPreference : std::uint8_t { None, LowPower, HighPerformance };
enum class MemoryHints : std::uint8_t { Performance, MemoryUsage };

struct AdapterInfo {
  std::string name{};
  std::uint32_t vendor = 0;
  std::uint32_t device = 0;
  DeviceType device_type = DeviceType::Other;
  std::string driver{};
  std::string driver_info{};
  Backend backend = Backend::Noop;
};

// The WebGPU-model limits. "max_" limits are upper bounds a request may not
// exceed; the two alignments are lower bounds a request may not go below.
struct Limits {
  std::uint32_t max_texture_dimension_1d = 8192;
  std::uint32_t max_texture_dimension_2d = 8192;
  std::uint32_t max_texture_dimension_3d = 2048;
  std::uint32_t max_texture_array_layers = 256;
  std::uint32_t max_bind_groups = 4;
  std::uint32_t max_bindings_per_bind_group = 1000;
  std::uint32_t max_dynamic_uniform_buffers_per_pipeline_layout = 8;
  std::uint32_t max_dynamic_storage_buffers_per_pipeline_layout = 4;
  std::uint32_t max_sampled_textures_per_shader_stage = 16;
  std::uint32_t max_samplers_per_shader_stage = 16;
  std::uint32_t max_storage_buffers_per_shader_stage = 8;
  std::uint32_t max_storage_textures_per_shader_stage = 4;
  std::uint32_t max_uniform_buffers_per_shader_stage = 12;
  std::uint64_t max_uniform_buffer_binding_size = 65536;
  // 128 MiB, half of max_buffer_size: a buffer of the full default size has to be bound as storage
  // in at least two ranges.
  std::uint64_t max_storage_buffer_binding_size = 134217728;
  // Smaller is more demanding here: where the adapter allows 256, a request for 64 is unmet, while
  // 256 or 512 is met.
  std::uint32_t min_uniform_buffer_offset_alignment = 256;
  std::uint32_t min_storage_buffer_offset_alignment = 256;
  std::uint32_t max_vertex_buffers = 8;
  std::uint64_t max_buffer_size = 268435456;
  std::uint32_t max_vertex_attributes = 16;
  std::uint32_t max_vertex_buffer_array_stride = 2048;
  std::uint32_t max_inter_stage_shader_variables = 16;
  std::uint32_t max_color_attachments = 8;
  // Can run out before max_color_attachments does: two Rgba32Float targets at 16 bytes each
  // already use all 32.
  std::uint32_t max_color_attachment_bytes_per_sample = 32;
  std::uint32_t max_compute_workgroup_storage_size = 16384;
  // Bounds the product of the three workgroup sizes, so the per-axis maxima cannot be used
  // together: 16 x 16 x 1 gives exactly 256, while 256 x 2 x 1 is too large.
  std::uint32_t max_compute_invocations_per_workgroup = 256;
  std::uint32_t max_compute_workgroup_size_x = 256;
  std::uint32_t max_compute_workgroup_size_y = 256;
  std::uint32_t max_compute_workgroup_size_z = 64;
  std::uint32_t max_compute_workgroups_per_dimension = 65535;
  std::uint32_t max_push_constant_size = 0;
  std::uint32_t max_non_sampler_bindings = 1000000;

  // The empty braces take the member initialisers above, which makes them the single source of the
  // limits a DeviceDescriptor starts with.
  static Limits webgpu_default() { return {}; }
};

// The first limit of `wanted` that `allowed` cannot meet, as
// "limit NAME: requested R, the adapter allows A"; none when all are met.
std::optional<std::string> first_unmet_limit(const Limits& wanted, const Limits& allowed);

struct Features {
  std::uint64_t bits = 0;  // none are needed yet
};

// ---- formats --------------------------------------------------------------------
enum class TextureFormat : std::uint8_t {
  R8Unorm,
  Rg8Uint,
  R32Uint,
  R32Float,
  Rgba8Unorm,
  Rgba8UnormSrgb,
  Bgra8Unorm,
  Bgra8UnormSrgb,
  Rgb10a2Unorm,
  Rgba16Float,
  Rgba32Float,
  Depth32Float,
};
std::string_view name(TextureFormat f);  // "Rgba8Unorm", ...
std::uint32_t bytes_per_texel(TextureFormat f);
bool is_depth(TextureFormat f);

enum class TextureDimension : std::uint8_t { D1, D2, D3 };
enum class TextureViewDimension : std::uint8_t { D1, D2, D2Array, Cube, CubeArray, D3 };
enum class TextureAspect : std::uint8_t { All, DepthOnly };

struct BufferUsages {
  std::uint32_t bits = 0;
  static constexpr std::uint32_t MAP_READ = 1u << 0, MAP_WRITE = 1u << 1, COPY_SRC = 1u << 2, COPY_DST = 1u << 3,
                                 INDEX = 1u << 4, VERTEX = 1u << 5, UNIFORM = 1u << 6, STORAGE = 1u << 7,
                                 INDIRECT = 1u << 8;
  // True when at least one bit of the mask is set: with only COPY_DST, has(COPY_SRC | COPY_DST)
  // computes 8 & 12 = 8 and is true. To require both, test each flag separately; has(0) is false.
  constexpr bool has(std::uint32_t f) const { return (bits & f) != 0; }
};

struct TextureUsages {
  std::uint32_t bits = 0;
  static constexpr std::uint32_t COPY_SRC = 1u << 0, COPY_DST = 1u << 1, TEXTURE_BINDING = 1u << 2,
                                 STORAGE_BINDING = 1u << 3, RENDER_ATTACHMENT = 1u << 4;
  // The same test as in BufferUsages, but the bit positions differ: COPY_DST is 2 here and 8
  // there, so a mask must not be carried from one set to the other.
  constexpr bool has(std::uint32_t f) const { return (bits & f) != 0; }
};

struct Extent3d {
  // The third field is the depth of a D3 texture and the layer count of a D2 one; starting at 1
  // lets {width, height} describe a single image.
  std::uint32_t width = 1, height = 1, depth_or_array_layers = 1;
  friend constexpr bool operator==(Extent3d, Extent3d) = default;
};
struct Origin3d {
  std::uint32_t x = 0, y = 0, z = 0;
};

// ---- descriptors --------------------------------------------------------------------
struct BufferDescriptor {
  std::string label{};
  std::uint64_t size = 0;
  BufferUsages usage{};
  // Does not depend on MAP_WRITE: without that usage the core keeps the mapped bytes in a
  // host-side shadow.
  bool mapped_at_creation = false;
};

struct TextureDescriptor {
  std::string label{};
  Extent3d size{};
  std::uint32_t mip_level_count = 1;
  std::uint32_t sample_count = 1;
  TextureDimension dimension = TextureDimension::D2;
  TextureFormat format = TextureFormat::Rgba8Unorm;
  TextureUsages usage{};
  std::vector<TextureFormat> view_formats{};
};

struct TextureViewDescriptor {
  std::string label{};
  std::optional<TextureFormat> format{};              // the texture's by default
  std::optional<TextureViewDimension> dimension{};    // from the texture by default
  TextureAspect aspect = TextureAspect::All;
  std::uint32_t base_mip_level = 0;
  // Left empty, the WebGPU model takes the levels from the base to the last: base 2 of 5 levels
  // gives 3.
  std::optional<std::uint32_t> mip_level_count{};
  std::uint32_t base_array_layer = 0;
  std::optional<std::uint32_t> array_layer_count{};
};

enum class AddressMode : std::uint8_t { ClampToEdge, Repeat, MirrorRepeat };
enum class FilterMode : std::uint8_t { Nearest, Linear };
enum class CompareFunction : std::uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

struct SamplerDescriptor {
  std::string label{};
  AddressMode address_mode_u = AddressMode::ClampToEdge;
  AddressMode address_mode_v = AddressMode::ClampToEdge;
  AddressMode address_mode_w = AddressMode::ClampToEdge;
  FilterMode mag_filter = FilterMode::Nearest;
  FilterMode min_filter = FilterMode::Nearest;
  FilterMode mipmap_filter = FilterMode::Nearest;
  float lod_min_clamp = 0.0f;
  // High enough to clamp nothing at the default limits: a texture 8192 texels wide has at most 14
  // mip levels, so its last index is 13.
  float lod_max_clamp = 32.0f;
  std::optional<CompareFunction> compare{};
  std::uint16_t anisotropy_clamp = 1;
};

struct DeviceDescriptor {
  std::string label{};
  Features required_features{};
  // Starts at the WebGPU defaults rather than at what the adapter offers, so larger values must be
  // asked for by raising fields here.
  Limits required_limits = Limits::webgpu_default();
  MemoryHints memory_hints = MemoryHints::Performance;
};

struct RequestAdapterOptions {
  PowerPreference power_preference = PowerPreference::None;
  bool force_fallback_adapter = false;
  // A bare pointer that owns nothing, so the surface must outlive the use of these options.
  // Writing "class Surface" declares the type in place, which spares this header from including
  // surface.hpp, whose own includes lead back to these types.
  const class Surface* compatible_surface = nullptr;
};

// ---- errors ----------------------------------------------------------------------
enum class ErrorFilter : std::uint8_t { Validation, OutOfMemory, Internal };

struct Error {
  ErrorFilter type = ErrorFilter::Validation;
  std::string message{};
};
std::string display(const Error& e);  // the message

enum class DeviceLostReason : std::uint8_t { Unknown, Destroyed };
std::string_view debug(DeviceLostReason r);  // "Unknown", "Destroyed"

using UncapturedErrorCallback = std::function<void(const Error&)>;
using DeviceLostCallback = std::function<void(DeviceLostReason, std::string_view message)>;

enum class MapMode : std::uint8_t { Read, Write };
enum class MapStatus : std::uint8_t { Success, Error };

// ---- instance ----------------------------------------------------------------------
// A display connection the instance may present to (surfaces come with it).
struct DisplayHandle {
  enum class Kind : std::uint8_t { Xlib, Xcb, Wayland } kind = Kind::Xlib;
  void* display = nullptr;  // Display*, xcb_connection_t* or wl_display*
};

struct InstanceDescriptor {
  Backends backends = Backends::primary();
  bool validation = false;    // the Khronos validation layer
  bool debug_labels = false;  // labels become Vulkan debug names
  std::optional<DisplayHandle> display{};
  // DisplayHandle::display is a bare pointer and keeps nothing alive, so its owner goes here. A
  // shared_ptr<void> accepts an owner of whatever type and still runs the deleter it was created
  // with.
  std::shared_ptr<void> display_owner{};  // kept alive by the instance (the window)
};

}  // namespace platform_gpu
