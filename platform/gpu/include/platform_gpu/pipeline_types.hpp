/*
 * Plain value types that a caller fills in and hands to the create and begin calls declared in
 * gpu.hpp. Bind group layouts feed pipeline layouts, pipelines combine such a layout with shader
 * modules and fixed state, and pass descriptors choose the views to render into. Other GPU objects
 * are held by raw pointer and shader words by span; neither owns its target, which must outlive
 * the call that reads the descriptor. Pointers start out null, so the caller has to set those an
 * operation requires.
 */
#pragma once
// Descriptors of shaders, bind groups, pipelines and passes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform_gpu/types.hpp"

namespace platform_gpu {

// gpu.hpp includes this header before defining these classes, so they can only be named here.
// Members must therefore stay pointers to them, not values.
class Buffer;
class TextureView;
class Sampler;
class BindGroupLayout;
class PipelineLayout;
class ShaderModule;

enum class ShaderStage : std::uint8_t { Vertex, Fragment, Compute };

// A set of stages as a bit mask, where ShaderStage names a single one. Vertex and fragment
// together are 1 | 2 = 3.
struct ShaderStages {
  std::uint32_t bits = 0;
  static constexpr std::uint32_t VERTEX = 1u << 0, FRAGMENT = 1u << 1, COMPUTE = 1u << 2;
  // True when at least one stage of f is in the set: with bits = 1, has(VERTEX | FRAGMENT) is
  // true.
  constexpr bool has(std::uint32_t f) const { return (bits & f) != 0; }
};

// One SPIR-V entry point embedded at build time: its words were compiled from
// GLSL with `name` as the entry point's name.
struct ShaderEntry {
  std::string name{};
  ShaderStage stage = ShaderStage::Vertex;
  std::span<const std::uint32_t> words{};
};

struct ShaderModuleDescriptor {
  std::string label{};
  std::vector<ShaderEntry> entries{};
};

// ---- bind group layouts ------------------------------------------------------------
enum class SamplerBindingType : std::uint8_t { Filtering, NonFiltering, Comparison };
enum class TextureSampleType : std::uint8_t { Float, UnfilterableFloat, Depth, Sint, Uint };
enum class StorageTextureAccess : std::uint8_t { WriteOnly, ReadOnly, ReadWrite };

struct BufferBindingLayout {
  enum class Type : std::uint8_t { Uniform, Storage, ReadOnlyStorage } type = Type::Uniform;
  // When set, the offset is supplied at draw time through the dynamic_offsets of set_bind_group.
  bool has_dynamic_offset = false;
  std::uint64_t min_binding_size = 0;
};
struct SamplerBindingLayout {
  SamplerBindingType type = SamplerBindingType::Filtering;
};
struct TextureBindingLayout {
  TextureSampleType sample_type = TextureSampleType::Float;
  TextureViewDimension view_dimension = TextureViewDimension::D2;
  bool multisampled = false;
};
struct StorageTextureBindingLayout {
  StorageTextureAccess access = StorageTextureAccess::WriteOnly;
  TextureFormat format = TextureFormat::Rgba8Unorm;
  TextureViewDimension view_dimension = TextureViewDimension::D2;
};

using BindingType = std::variant<BufferBindingLayout, SamplerBindingLayout, TextureBindingLayout,
                                 StorageTextureBindingLayout>;

struct BindGroupLayoutEntry {
  std::uint32_t binding = 0;
  // Empty by default, which makes the binding visible to no stage until the caller sets it.
  ShaderStages visibility{};
  BindingType type{};
};

struct BindGroupLayoutDescriptor {
  std::string label{};
  std::vector<BindGroupLayoutEntry> entries{};
};


struct PipelineLayoutDescriptor {
  std::string label{};
  // The position in this list is the group index that set_bind_group takes.
  std::vector<const BindGroupLayout*> bind_group_layouts{};
};

// ---- render pipelines -----------------------------------------------------------------
enum class VertexFormat : std::uint8_t { Float32, Float32x2, Float32x3, Float32x4, Uint32, Unorm8x4 };
enum class VertexStepMode : std::uint8_t { Vertex, Instance };

struct VertexAttribute {
  VertexFormat format = VertexFormat::Float32x2;
  std::uint64_t offset = 0;
  std::uint32_t shader_location = 0;
};

// Stride and offsets are in bytes. A Float32x2 followed by a Float32x4 has offsets 0 and 8 and a
// stride of 8 + 16 = 24.
struct VertexBufferLayout {
  std::uint64_t array_stride = 0;
  VertexStepMode step_mode = VertexStepMode::Vertex;
  std::vector<VertexAttribute> attributes{};
};

enum class PrimitiveTopology : std::uint8_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip };
enum class FrontFace : std::uint8_t { Ccw, Cw };
enum class CullMode : std::uint8_t { None, Front, Back };

struct PrimitiveState {
  PrimitiveTopology topology = PrimitiveTopology::TriangleList;
  FrontFace front_face = FrontFace::Ccw;
  CullMode cull_mode = CullMode::None;
};

// With these defaults the depth test passes everything and leaves the stored depth alone.
struct DepthStencilState {
  TextureFormat format = TextureFormat::Depth32Float;
  bool depth_write_enabled = false;
  CompareFunction depth_compare = CompareFunction::Always;
};

struct MultisampleState {
  std::uint32_t count = 1;
  std::uint32_t mask = 0xFFFFFFFFu;
  bool alpha_to_coverage_enabled = false;
};

enum class BlendFactor : std::uint8_t {
  Zero, One, Src, OneMinusSrc, SrcAlpha, OneMinusSrcAlpha, Dst, OneMinusDst, DstAlpha, OneMinusDstAlpha,
};
enum class BlendOperation : std::uint8_t { Add, Subtract, ReverseSubtract, Min, Max };

// The result is src × src_factor combined with dst × dst_factor by the operation. The defaults
// give src × 1 + dst × 0, a plain overwrite.
struct BlendComponent {
  BlendFactor src_factor = BlendFactor::One;
  BlendFactor dst_factor = BlendFactor::Zero;
  BlendOperation operation = BlendOperation::Add;
  friend bool operator==(const BlendComponent&, const BlendComponent&) = default;
};
struct BlendState {
  BlendComponent color{};
  BlendComponent alpha{};
  friend bool operator==(const BlendState&, const BlendState&) = default;
  // colour src·α + dst·(1−α), alpha src + dst·(1−α)
  static BlendState alpha_blending() {
    // Red (1, 0, 0) at alpha 0.5 over opaque blue gives colour (0.5, 0, 0.5) and alpha 0.5 + 1 ×
    // 0.5 = 1. SrcAlpha as the alpha factor would give 0.25 + 0.5 = 0.75 and make an opaque target
    // translucent.
    return {{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add},
            {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add}};
  }
  // colour and alpha src + dst·(1−α)
  static BlendState premultiplied_alpha_blending() {
    // The source colour already contains its alpha: the same red arrives as (0.5, 0, 0, 0.5) and
    // gives the same result. Multiplying by SrcAlpha again would darken it to 0.25.
    return {{BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add},
            {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add}};
  }
};

struct ColorWrites {
  // 0xF is 1 + 2 + 4 + 8, so all four channels are written.
  std::uint32_t bits = 0xF;  // RED 1, GREEN 2, BLUE 4, ALPHA 8
};

struct ColorTargetState {
  TextureFormat format = TextureFormat::Rgba8Unorm;
  // Without a value the source replaces the target's colour.
  std::optional<BlendState> blend{};
  ColorWrites write_mask{};
};

struct VertexState {
  const ShaderModule* module = nullptr;
  std::string entry_point{};
  std::vector<VertexBufferLayout> buffers{};
};

struct FragmentState {
  const ShaderModule* module = nullptr;
  std::string entry_point{};
  std::vector<ColorTargetState> targets{};
};

struct RenderPipelineDescriptor {
  std::string label{};
  const PipelineLayout* layout = nullptr;
  VertexState vertex{};
  PrimitiveState primitive{};
  std::optional<DepthStencilState> depth_stencil{};
  MultisampleState multisample{};
  // Left empty for a pipeline without a fragment stage, such as one that writes depth alone.
  std::optional<FragmentState> fragment{};
};

struct ComputePipelineDescriptor {
  std::string label{};
  const PipelineLayout* layout = nullptr;
  const ShaderModule* module = nullptr;
  std::string entry_point{};
};

// ---- passes ---------------------------------------------------------------------------
struct Color {
  double r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

enum class StoreOp : std::uint8_t { Store, Discard };

// Load: clear to a colour, or keep what is there.
struct LoadOp {
  std::optional<Color> clear{};  // none: keep
  static LoadOp load() { return {}; }
  // The colour fills the optional, so even a clear to all zeros stays distinct from load().
  static LoadOp clear_to(Color c) { return {c}; }
};

struct RenderPassColorAttachment {
  const TextureView* view = nullptr;
  // Null when there is nothing to resolve; otherwise the view that receives the resolved samples
  // of a multisampled view.
  const TextureView* resolve_target = nullptr;
  LoadOp load{};
  StoreOp store = StoreOp::Store;
};

struct RenderPassDepthStencilAttachment {
  const TextureView* view = nullptr;
  std::optional<float> depth_clear{};  // none: keep
  StoreOp depth_store = StoreOp::Store;
};

struct RenderPassDescriptor {
  std::string label{};
  std::vector<RenderPassColorAttachment> color_attachments{};
  // Empty for a pass without a depth attachment.
  std::optional<RenderPassDepthStencilAttachment> depth_stencil_attachment{};
};

struct ComputePassDescriptor {
  std::string label{};
};

enum class IndexFormat : std::uint8_t { Uint16, Uint32 };

}  // namespace platform_gpu
