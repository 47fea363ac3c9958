#pragma once
// A furnished voxel world for the real-window cases and the benchmarks: the
// demo scene's renderer with small beings of each material (a body capsule,
// a head, two painted eyes), coloured point lights with soft shadows and a
// box.

#include <vector>

#include "fendrix_3d/voxel_renderer.hpp"

namespace fendrix_3d_testing {

inline fendrix_3d::ser::SdfSer little_being(fendrix_3d::math::Vec3 at, fendrix_3d::ser::MateriaSer materia,
                                            fendrix_3d::math::Vec3 colour, float yaw) {
  using fendrix_3d::ser::SdfPrim;
  fendrix_3d::ser::SdfSer s;
  s.pos = at;
  s.yaw = yaw;
  s.materia = materia;
  if (materia != fendrix_3d::ser::MateriaSer::piel) {
    s.relieve = 0.12f;
    s.grano = 0.9f;
    s.humedad = materia == fendrix_3d::ser::MateriaSer::barro ? 0.6f : 0.0f;
    s.semilla = at.x;
  }
  s.prims = {SdfPrim::capsula({0, 0.8f, 0}, 1.3f, {0, 3.2f, 0}, 1.0f, colour),
             SdfPrim::esfera({0, 5.0f, 0}, 1.5f, colour, 0.6f),
             SdfPrim::decal_esfera({-0.55f, 5.3f, 1.35f}, 0.3f, {0.05f, 0.05f, 0.08f}),
             SdfPrim::decal_esfera({0.55f, 5.3f, 1.35f}, 0.3f, {0.05f, 0.05f, 0.08f})};
  return s;
}

// `beings` of the four materials in turn along the floor; `lights` of the
// first two colours, then dimmer ones.
inline void furnish(fendrix_3d::voxel_renderer::VoxelRenderer& r, int beings, int lights) {
  using fendrix_3d::ser::MateriaSer;
  const MateriaSer kinds[] = {MateriaSer::piel, MateriaSer::barro, MateriaSer::piedra, MateriaSer::cera};
  const fendrix_3d::math::Vec3 colours[] = {{0.95f, 0.72f, 0.6f}, {0.55f, 0.38f, 0.25f}, {0.6f, 0.6f, 0.62f},
                                            {0.9f, 0.85f, 0.6f}};
  for (int i = 0; i < beings; ++i) {
    const float x = 8.0f + 7.0f * static_cast<float>(i % 4), z = 46.0f + 7.0f * static_cast<float>(i / 4);
    r.sers.push_back(little_being({x, 2.0f, z}, kinds[i % 4], colours[i % 4], 0.4f * static_cast<float>(i)));
  }
  const fendrix_3d::voxel_renderer::PointLight all[] = {{{40, 7, 14}, {1.6f, 0.55f, 0.25f}, 18, 1.2f},
                                                        {{18, 8, 30}, {0.3f, 0.6f, 1.6f}, 18, 1.2f},
                                                        {{50, 6, 44}, {0.6f, 1.2f, 0.5f}, 14, 1.0f},
                                                        {{28, 10, 54}, {1.0f, 0.9f, 0.6f}, 14, 1.0f}};
  for (int i = 0; i < lights && i < 4; ++i) r.lights.push_back(all[i]);
  r.entities = {{{44, 4, 28}, {2, 2, 2}, {200, 60, 50}}};
}

}  // namespace fendrix_3d_testing
