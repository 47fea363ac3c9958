#pragma once
// fendrix_raster::mosaico — a frame kept between renders and drawn again
// only where its scene changed.
//
//   huellas_de_mosaicos(plan, grid, base)   one fingerprint per tile: the base
//                          colour, the tile's box and, in paint order, every
//                          command whose reach meets it (kind, path,
//                          transform, brush, style, layer, glyphs)
//   CuadroRetenido::actualizar(raster, scene, w, h, base[, escala])
//                          plans the scene (its units times escala are the
//                          frame's pixels), fingerprints its tiles, draws the
//                          bands that hold a changed tile and answers what
//                          changed: the runs of changed tiles (what an upload
//                          must write) and the counts
//   CuadroRetenido::olvidar()   the next update draws everything
//   CuadroRetenido::olvidar_caja(c)   the next update draws the tiles meeting
//                          c too, whatever their fingerprints
//
// Invariants:
//  1. After a successful update the pixmap equals a whole render of the
//     scene byte for byte: a tile whose fingerprint is unchanged holds what
//     the same commands drew there (a command changes no pixel outside its
//     reach), and a drawn band gives the bytes a whole render gives.
//  2. A size or base colour other than the last one, a failed render or
//     olvidar() makes the next update draw every band.
//  3. Pixels behind an image identifier are not read (as huella_escena).

#include <cstdint>
#include <expected>
#include <vector>

#include "platform_vector_raster/pixmap.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "platform_vector_raster/tiles.hpp"
#include "platform_vector_scene/paint.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_raster::mosaico {

std::vector<std::uint64_t> huellas_de_mosaicos(const platform_vector_raster::Plan& plan,
                                               const platform_vector_raster::TileGrid& grid,
                                               platform_vector_scene::Color base);

struct Cambios {
  std::vector<platform_vector_raster::PixelBox> regiones;  // runs of changed tiles, row by row
  std::uint32_t mosaicos = 0;                              // tiles of the frame
  std::uint32_t cambiados = 0;                             // tiles whose fingerprint changed
  std::uint32_t bandas = 0;                                // bands drawn
};

class CuadroRetenido {
 public:
  std::expected<Cambios, platform_vector_raster::RasterError> actualizar(platform_vector_raster::Rasterizer& raster,
                                                                         const platform_vector_scene::Scene& scene,
                                                                         std::uint32_t width, std::uint32_t height,
                                                                         platform_vector_scene::Color base,
                                                                         double escala = 1.0);
  void olvidar() { huellas_.clear(); }
  void olvidar_caja(const platform_vector_raster::PixelBox& caja) { cajas_.push_back(caja); }
  const platform_vector_raster::Pixmap& pixmap() const { return pixmap_; }

 private:
  platform_vector_raster::Pixmap pixmap_;
  platform_vector_scene::Color base_{};
  std::vector<std::uint64_t> huellas_;  // empty: nothing valid
  std::vector<platform_vector_raster::PixelBox> cajas_;  // drawn at the next update
};

}  // namespace fendrix_raster::mosaico
