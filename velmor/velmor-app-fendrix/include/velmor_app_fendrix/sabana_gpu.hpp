#pragma once
// The chart sheet as a 3D relief, drawn by the GPU: the aspect list that
// feeds the sheet, the relief mesh, a one-line summary of its peak, and the
// slot that keeps the renderer between frames.
//
//   aspectos_con_orbe(model)   every segment of every aspect layer (natal and
//                              overlays) whose two body keys are set, in order
//   malla(sheet, palette)      vertex (r, c) at (2(c/(C−1) − ½), 0.55·v, 2(r/(R−1) − ½)),
//                              coloured low + v(high − low), v the cell clamped
//                              to [0, 1]; empty for one row or column, and for
//                              more than 65,536 cells (u16 indices)
//   sombreada(mesh, columns, palette)  the same mesh coloured to read as a relief:
//                              the ramp stretched over the sheet's own heights
//                              and each vertex lit by a light from the front
//                              left above (a flat sheet keeps the ramp's colour)
//   resumen(sheet)             "R cuerpos × C dimensiones · pico: fila en eje (N%)"
//   al_escenario(p), marco()   the sheet's frame laid into the scene: (x, y, z) → (x, −z, y)
//   project_label(p, rect, q, d)  the screen point of a point of the sheet's frame, or none
//   SabanaGpu, Slot, slot()    one lit-mesh renderer and its depth buffer
//   paint(slot, gpu…, rect, mesh, q, d)  the relief over the target inside rect
//
// Palette roles: the low colour `base_blue`, the high colour `south_node`.
//
// The sheet's own frame has its columns along x, its heights along y and its
// rows along z, the front edge at z = 1. The orbit camera is the sphere's
// (sphere_gpu::camera_from_orient), whose eye lies under the plane y = 0 for
// the reset tilt and the saved default; a relief set upright in that frame
// would be seen from beneath, its peaks turned away. So the sheet lies in the
// scene a quarter turn about x, heights towards +z: with the orientation's
// identity it is seen from straight above, the first row at the top, and the
// reset tilt shows it from the front, 35° above its surface.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_3d/math.hpp"
#include "fendrix_3d/mesh.hpp"
#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/scene.hpp"
#include "fendrix_compositor/records.hpp"
#include "platform_gpu/gpu.hpp"
#include "velmor_corpus/sabana.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::sabana_gpu {

struct Malla {
  std::vector<fendrix_3d::mesh::Vertex3d> vertices;
  std::vector<std::uint16_t> indices;
};

std::vector<velmor_corpus::sabana::AspectoConOrbe> aspectos_con_orbe(const velmor_render::RenderModel& model);
Malla malla(const velmor_corpus::sabana::Sabana& sheet, const velmor_render::palette::Palette& palette);
Malla sombreada(Malla mesh, std::size_t columns, const velmor_render::palette::Palette& palette);
std::string resumen(const velmor_corpus::sabana::Sabana& sheet);

constexpr fendrix_3d::math::Vec3 al_escenario(const fendrix_3d::math::Vec3& p) { return {p.x, -p.z, p.y}; }
constexpr fendrix_3d::math::Mat4 marco() {
  return fendrix_3d::math::Mat4::from_cols({1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1});
}
// sphere_gpu::project_point of al_escenario(p): labels round the open sheet
// are never hidden behind the origin, so the sphere's far-side test is not
// made; none for a rectangle under 1 × 1, a point behind the camera or one
// beyond 1.3 in normalised device coordinates.
std::optional<std::pair<float, float>> project_label(const fendrix_3d::math::Vec3& p,
                                                     const fendrix_compositor::PaintRect& rect,
                                                     const fendrix_3d::math::Quat& orientation, float distance);

// The sheet's GPU objects, made on the first paint that draws. `device` is
// the device they belong to: after a device-loss rebuild the next paint
// makes new ones.
struct SabanaGpu {
  fendrix_3d::renderer::Renderer3d renderer;
  std::optional<fendrix_3d::scene::DepthBuffer> depth;
  platform_gpu::Device device;
};

struct SlotState {
  std::mutex mutex;
  std::optional<SabanaGpu> gpu;
};
using Slot = std::shared_ptr<SlotState>;

Slot slot();

// The relief over what `target` (target_width × target_height pixels)
// already holds, in the viewport `rect` and scissored to it, the mesh turned
// by marco() and seen by camera_from_orient(q, d), with a depth
// buffer of the target's size cleared to 1; the pass is "velmor-sabana".
// Nothing is recorded (and nothing made) for a zero-sized target, a
// rectangle under 1 × 1, a mesh without vertices or a null slot, nor when
// the rectangle lies wholly outside the target.
void paint(const Slot& slot, platform_gpu::Device& device, platform_gpu::Queue& queue,
           platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target, std::uint32_t target_width,
           std::uint32_t target_height, const fendrix_compositor::PaintRect& rect, const Malla& mesh,
           const fendrix_3d::math::Quat& orientation, float distance);

}  // namespace velmor_app_fendrix::sabana_gpu
