/*
 * Builds the blit pipeline once and then records one small render pass per copy. The layout,
 * sampler and pipeline made by create are reused by copy, which binds the source and draws into
 * the target; nothing is submitted here, so the caller still finishes and submits the encoder.
 */
#include <cstdint>

#include "platform_gpu/surface.hpp"
#include "platform_gpu_shaders/blit_fs.frag.h"
#include "platform_gpu_shaders/blit_vs.vert.h"

namespace platform_gpu {

TextureBlitter TextureBlitter::create(const Device& device, TextureFormat target_format) {
  TextureBlitter b;
  b.format_ = target_format;
  ShaderModule module = device.create_shader_module(
      {"platform-gpu-blit",
       {{"blit_vs", ShaderStage::Vertex, std::span<const std::uint32_t>(platform_gpu_blit_vs_vert)},
        {"blit_fs", ShaderStage::Fragment, std::span<const std::uint32_t>(platform_gpu_blit_fs_frag)}}});
  // Binding numbers 0 and 1 must agree with the bind group built in copy.
  b.layout_ = device.create_bind_group_layout(
      {"platform-gpu-blit-bgl",
       {{0, {ShaderStages::FRAGMENT}, TextureBindingLayout{}}, {1, {ShaderStages::FRAGMENT}, SamplerBindingLayout{}}}});
  PipelineLayout pl = device.create_pipeline_layout({"platform-gpu-blit-pl", {&b.layout_}});
  RenderPipelineDescriptor d;
  d.label = "platform-gpu-blit";
  d.layout = &pl;
  d.vertex = {&module, "blit_vs", {}};
  d.fragment = FragmentState{&module, "blit_fs", {ColorTargetState{target_format, std::nullopt, {}}}};
  b.pipeline_ = device.create_render_pipeline(d);
  // Filtering and clamping come from the SamplerDescriptor defaults, Nearest and ClampToEdge.
  b.sampler_ = device.create_sampler({.label = "platform-gpu-blit-sampler"});
  return b;
}

void TextureBlitter::copy(const Device& device, CommandEncoder& encoder, const TextureView& source,
                          const TextureView& target) const {
  // Made per call because the source changes; recorded commands hold their own reference after
  // this handle goes.
  BindGroup g = device.create_bind_group({"platform-gpu-blit-bg", &layout_, {{0, &source}, {1, &sampler_}}});
  RenderPass pass = encoder.begin_render_pass(
      {"platform-gpu-blit", {{&target, nullptr, LoadOp::clear_to({0, 0, 0, 0}), StoreOp::Store}}, {}});
  pass.set_pipeline(pipeline_);
  pass.set_bind_group(0, g);
  pass.draw(3);
  pass.end();
}

}  // namespace platform_gpu
