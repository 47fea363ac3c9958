/*
 * Keeps several voxel worlds side by side and renders the active one, making a world's renderer
 * only when it is first shown.
 */
#include "fendrix_3d/dimensions.hpp"

#include <string>

#include "platform_base/stop.hpp"

namespace fendrix_3d::dimensions {

Dimension Dimension::with_entities(Dimension d, std::vector<voxel_renderer::Entity3d> entities) {
  d.entities = std::move(entities);
  return d;
}

std::vector<std::string> Multiverse::names() const {
  std::vector<std::string> out;
  out.reserve(dimensions.size());
  for (const Dimension& d : dimensions) out.push_back(d.name);
  return out;
}

// Same order as dimensions, so a position in this list is also a value for active.
std::vector<voxel::Rgb> Multiverse::skies() const {
  std::vector<voxel::Rgb> out;
  out.reserve(dimensions.size());
  for (const Dimension& d : dimensions) out.push_back(d.sky);
  return out;
}

void Multiverse::render(const platform_gpu::Device& device, const platform_gpu::Queue& queue,
                        platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target,
                        std::uint32_t width, std::uint32_t height, const camera::Camera3d& camera) {
  // Also catches an empty list, where active 0 is already out of range.
  if (active >= dimensions.size()) {
    platform_base::stop("Multiverse::render: dimensión activa " + std::to_string(active) + " de " +
                        std::to_string(dimensions.size()));
  }
  Dimension& d = dimensions[active];
  // The grid is passed only at this first render; later calls reuse the renderer.
  if (!d.renderer) d.renderer.emplace(device, queue, format, d.grid);
  voxel_renderer::VoxelRenderer& r = *d.renderer;
  // Copied again on every call, so edits to the dimension show at the next render and values set
  // directly on these renderer fields are overwritten.
  r.fog_density = d.fog_density;
  r.god_rays = d.god_rays;
  r.sky_zenith = d.sky_zenith;
  r.sky_horizon = d.sky_horizon;
  r.sun_dir = d.sun_dir;
  r.entities = d.entities;
  r.render(device, queue, encoder, target, width, height, camera);
}

}  // namespace fendrix_3d::dimensions
