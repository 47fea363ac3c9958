#pragma once
// Signed-distance beings: small characters and props made of spheres,
// two-radius capsules and ellipsoids melted together with a smooth minimum,
// plus decals (painted spots such as eyes) that colour the surface without
// adding volume. This is the CPU twin of the being shader: every function
// here computes the same numbers in 32-bit floats, so that what is measured
// without a GPU is what is drawn. It also picks the primitives a decal rests
// on and packs beings into the GPU uniform block.
//
// A sphere or decal sphere holds `b` = `a` and `rb` = `ra` (the named
// constructors set them so): both take part in `bound`, which then stays
// tight around the sphere.
//
// Local space: grid point p maps to
//   ((p.x − pos.x) cos yaw − (p.z − pos.z) sin yaw, p.y − pos.y,
//    (p.x − pos.x) sin yaw + (p.z − pos.z) cos yaw);
// the rotation keeps distances, so the field is evaluated locally.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fendrix_3d/math.hpp"

namespace fendrix_3d::ser {

using Vec3 = fendrix_3d::math::Vec3;

inline constexpr std::size_t MAX_SERS = 40;
inline constexpr std::size_t MAX_PRIMS = 640;
// The decal margin, a fraction of the decal radius.
inline constexpr float HOLGURA = 0.25f;
// The Lipschitz factor of `ruido`: the march divides its steps by it.
inline constexpr float RUIDO_LIP = 3.2f;
// The size of the block `pack_sers` writes: the count row, 40 headers and
// 640 primitive records of 64 bytes each.
inline constexpr std::size_t SER_BLOCK_BYTES = 16 + 64 * MAX_SERS + 64 * MAX_PRIMS;

enum class SdfKind : std::uint8_t {
  esfera = 0,
  capsula = 1,
  elipsoide = 2,
  decal_esfera = 3,
  decal_capsula = 4,
};

enum class MateriaSer : std::uint8_t { piel = 0, barro = 1, piedra = 2, cera = 3 };

struct SdfPrim {
  Vec3 a{};       // sphere/decal centre, capsule end, ellipsoid centre
  float ra = 0;   // radius at a
  Vec3 b{};       // capsule second end; an ellipsoid's semi-axes
  float rb = 0;   // capsule radius at b
  Vec3 color{};   // linear; a channel above 1.5 glows
  float blend = 0;  // smooth-union radius with the primitives before it
  SdfKind kind = SdfKind::esfera;

  static SdfPrim esfera(Vec3 centre, float radius, Vec3 color, float blend = 0);
  static SdfPrim capsula(Vec3 a, float ra, Vec3 b, float rb, Vec3 color, float blend = 0);
  static SdfPrim elipsoide(Vec3 centre, Vec3 semi_axes, Vec3 color, float blend = 0);
  static SdfPrim decal_esfera(Vec3 centre, float radius, Vec3 color);
  static SdfPrim decal_capsula(Vec3 a, Vec3 b, float radius, Vec3 color);

  bool is_decal() const { return kind == SdfKind::decal_esfera || kind == SdfKind::decal_capsula; }
};

struct Bound {
  Vec3 centre{};
  float radius = 0;
};

// Up to two primitive indices of the being a decal rests on.
struct Apoyos {
  std::optional<std::size_t> first, second;
  friend bool operator==(const Apoyos&, const Apoyos&) = default;
};

struct SdfSer {
  std::vector<SdfPrim> prims;  // order matters: union, colour blend, decal painting
  float relieve = 0;   // displacement amplitude
  float grano = 0;     // size of one noise cell, local units
  float grieta = 0;    // packed for the shader, which does not read it
  float humedad = 0;   // wetness 0..1
  float semilla = 0;   // noise seed, added to the noise position
  MateriaSer materia = MateriaSer::piel;
  Vec3 pos{};          // origin of local space, grid space
  float yaw = 0;       // radians about the vertical axis

  // Not skin, relieve > 0 and grano > 0.
  bool displaces() const;
  Vec3 local(Vec3 grid_point) const;
  Vec3 world(Vec3 local_point) const;

  float campo(Vec3 grid_point) const;
  // +infinity for a being without geometry.
  float campo_local(Vec3 local_point) const;
  // Local space; centre (0, 0, 0) and radius 0 without primitives.
  Bound bound() const;
  Apoyos apoyos_de_decal(std::size_t i) const;
  bool decal_pinta(std::size_t i, Vec3 local_point) const;
};

// None for decals.
std::optional<float> distancia_prim(const SdfPrim& p, Vec3 local_point);
float smin(float a, float b, float k);
// The lattice hash of integer coordinates, in 0..1.
float hash3(std::int32_t x, std::int32_t y, std::int32_t z);
// Value noise in 0..1.
float valor3(Vec3 p);
// Two octaves in −1..1.
float ruido(Vec3 p);

// The being uniform block: exactly SER_BLOCK_BYTES little-endian floats.
std::vector<std::uint8_t> pack_sers(std::span<const SdfSer> sers);

// The beings' shader text with its four placeholders filled. It is GLSL (the
// renderer's modules are GLSL); the name is the one its callers know. It
// declares the block `SerU` at set 0, binding 5 and the functions the
// ray-marcher calls, and goes after a module's #version line.
std::string wgsl_ser();

}  // namespace fendrix_3d::ser
