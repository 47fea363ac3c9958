/*
 * Renders vector scenes into GPU textures by drawing on a retained pixmap and uploading the
 * regions that changed. Each target texture has its own record, holding that pixmap and two flags
 * that tell how far the texture still matches it. A render notes new images, checks the view,
 * finds or makes the record, updates the pixmap, writes the regions and then sets the record
 * intact. Whoever paints on a target by other means has to report it through mark_touched, or
 * unchanged tiles would keep the foreign pixels.
 */
#include "fendrix_raster/renderer.hpp"

#include <algorithm>
#include <chrono>
#include <span>
#include <variant>

#include <fmt/format.h>

#include "fendrix_hal/aviso.hpp"
#include "platform_base/debug_text.hpp"

namespace fendrix_raster {

namespace pg = platform_gpu;
namespace vs = platform_vector_scene;

std::string display(const RasterError& e) {
  const char* what = e.kind() == RasterError::Kind::Init ? " init: " : " render: ";
  return std::string(kRasterizerName) + what + e.text();
}

std::string debug(const RasterError& e) {
  const char* name = e.kind() == RasterError::Kind::Init ? "Init(" : "Render(";
  return name + platform_base::debug_quote(e.text()) + ")";
}

std::expected<Renderer, RasterError> Renderer::create(const fendrix_hal::Hal& hal) {
  const pg::AdapterInfo& info = hal.adapter.info();
  fendrix_hal::aviso::escribir("fendrix-raster: {} (compute) sobre {} · {} ({})", kRasterizerName,
                               pg::debug(info.backend), info.name, pg::debug(info.device_type));
  // Tested after the notice above, so the adapter is logged even when creation fails.
  if (hal.device.is_lost()) {
    return std::unexpected(RasterError::init(fmt::format("the device of {} is lost", info.name)));
  }
  return Renderer();
}

// Marks an image dirty in the rasterizer the first time its id appears. A scene without patches
// empties the list, so an id that returns afterwards is marked again; a scene whose patches hold
// no image leaves the list alone.
void Renderer::note_images(const vs::Scene& scene) {
  const auto& patches = scene.encoding().resources.patches;
  if (patches.empty()) {
    seen_images_.clear();
    return;
  }
  for (const vs::Patch& p : patches) {
    const auto* image = std::get_if<vs::ImagePatch>(&p);
    if (!image) continue;
    const std::uint64_t id = image->image.data.id();
    if (std::find(seen_images_.begin(), seen_images_.end(), id) == seen_images_.end()) {
      seen_images_.push_back(id);
      rasterizer_.mark_image_dirty(id);
    }
  }
}

namespace {

// Why the queue cannot write a width × height premultiplied RGBA8 picture
// into the whole of the view's texture; empty when it can.
std::string refusal(const pg::TextureView& view, std::uint32_t width, std::uint32_t height) {
  // Validity comes first because the later checks read the view's texture.
  if (!view.valid()) return "the target view is not valid";
  const pg::Texture t = view.texture();
  if (t.dimension() != pg::TextureDimension::D2 || t.size().depth_or_array_layers != 1 || t.mip_level_count() != 1 ||
      t.sample_count() != 1) {
    return fmt::format("the target '{}' is not a single 2D image", t.label());
  }
  if (t.format() != pg::TextureFormat::Rgba8Unorm) {
    return fmt::format("the target '{}' is not Rgba8Unorm", t.label());
  }
  if (!t.usage().has(pg::TextureUsages::COPY_DST)) {
    return fmt::format("the target '{}' is not a copy destination", t.label());
  }
  if (t.width() != width || t.height() != height) {
    return fmt::format("the target '{}' is {}×{}, the frame {}×{}", t.label(), t.width(), t.height(), width, height);
  }
  return {};
}

}  // namespace

// Finds the record of a texture or makes one, stamping it with the clock. The reference points
// into targets_, which a later call may erase from or grow, so it should not be kept.
Renderer::Target& Renderer::target_for(const pg::Texture& texture) {
  ++clock_;
  for (Target& t : targets_) {
    if (t.texture == texture) {
      t.used = clock_;
      return t;
    }
  }
  // Makes room before the push by dropping the least recently used record: with stamps 7, 3 and 9,
  // the one with 3 goes. A dropped texture that comes back starts over with both flags false.
  if (targets_.size() >= kTargets) {
    auto oldest = std::min_element(targets_.begin(), targets_.end(),
                                   [](const Target& a, const Target& b) { return a.used < b.used; });
    targets_.erase(oldest);
  }
  targets_.push_back(Target{texture, {}, false, clock_});
  return targets_.back();
}

// With both flags off, the next render makes the frame forget what it knew and treats the
// texture's contents as unknown.
void Renderer::mark_touched(const pg::TextureView& view) {
  if (!view.valid()) return;
  const pg::Texture texture = view.texture();
  for (Target& t : targets_)
    if (t.texture == texture) t.intact = t.in_part = false;
}

void Renderer::mark_touched(const pg::TextureView& view, const platform_vector_raster::PixelBox& box) {
  if (!view.valid()) return;
  const pg::Texture texture = view.texture();
  for (Target& t : targets_) {
    // A record with neither flag is already due for a full redraw; setting in_part on it would
    // make the next render rely on contents nobody vouches for.
    if (t.texture != texture || !(t.intact || t.in_part)) continue;
    t.frame.olvidar_caja(box);
    t.intact = false;
    t.in_part = true;
  }
}

// True only if the last render into this texture succeeded and nothing was reported over it since;
// a partly touched target counts as not held.
bool Renderer::holds(const pg::TextureView& view) const {
  if (!view.valid()) return false;
  const pg::Texture texture = view.texture();
  for (const Target& t : targets_)
    if (t.texture == texture) return t.intact;
  return false;
}

std::expected<void, RasterError> Renderer::render_to_view(const fendrix_hal::Hal& hal, const vs::Scene& scene,
                                                          const pg::TextureView& view, std::uint32_t width,
                                                          std::uint32_t height, vs::Color base, double scale) {
  note_images(scene);
  // Refusing before target_for keeps a bad view from pushing out the record of a good one.
  if (std::string why = refusal(view, width, height); !why.empty()) {
    return std::unexpected(RasterError::render(std::move(why)));
  }
  const pg::Texture texture = view.texture();
  Target& target = target_for(texture);
  if (!target.intact && !target.in_part) target.frame.olvidar();
  // The flags go down before the work and intact goes up only after the uploads, so an early
  // return leaves the target to be redrawn whole.
  target.intact = target.in_part = false;
  const auto t0 = std::chrono::steady_clock::now();
  auto changed = target.frame.actualizar(rasterizer_, scene, width, height, base, scale);
  if (!changed) return std::unexpected(RasterError::render(changed.error().text));
  const auto t1 = std::chrono::steady_clock::now();
  // Each run of changed tiles straight from the pixmap's rows.
  const auto& pixels = target.frame.pixmap().pixels;
  for (const platform_vector_raster::PixelBox& r : changed->regiones) {
    // Four bytes per pixel. In a frame 100 wide, a 20×3 region at (10, 2) starts at (2·100 + 10)·4
    // = 840 and spans (2·100 + 20)·4 = 880 bytes. The last row ends at the region's own edge, so a
    // region in the bottom right corner does not read past the pixmap.
    const std::size_t first = (std::size_t{r.y0} * width + r.x0) * 4;
    const std::size_t bytes = (std::size_t{r.height() - 1} * width + r.width()) * 4;
    // The row stride is that of the whole frame, because the region is read in place and not
    // packed first.
    hal.queue.write_texture({&texture, 0, {r.x0, r.y0, 0}}, std::as_bytes(std::span(pixels).subspan(first, bytes)),
                            width * 4, r.height(), {r.width(), r.height(), 1});
  }
  const auto t2 = std::chrono::steady_clock::now();
  target.intact = true;
  // The first time covers planning, fingerprints and drawing, the second the texture writes, both
  // in microseconds. Failed renders reach neither last_ nor totals_.
  last_ = FrameStats{changed->mosaicos, changed->cambiados, changed->bandas,
                     std::chrono::duration<double, std::micro>(t1 - t0).count(),
                     std::chrono::duration<double, std::micro>(t2 - t1).count()};
  totals_.renders += 1;
  totals_.tiles_drawn += changed->cambiados;
  totals_.bands += changed->bandas;
  return {};
}

std::expected<void, RasterError> Renderer::render(const fendrix_hal::Hal& hal, const vs::Scene& scene,
                                                  const fendrix_hal::Frame& frame, vs::Color base) {
  return render_to_view(hal, scene, frame.intermediate_view, frame.width, frame.height, base, frame.scale);
}

}  // namespace fendrix_raster
