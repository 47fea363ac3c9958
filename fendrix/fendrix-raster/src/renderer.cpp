#include "fendrix_raster/renderer.hpp"

#include <algorithm>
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
  if (hal.device.is_lost()) {
    return std::unexpected(RasterError::init(fmt::format("the device of {} is lost", info.name)));
  }
  return Renderer();
}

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

std::expected<void, RasterError> Renderer::render_to_view(const fendrix_hal::Hal& hal, const vs::Scene& scene,
                                                          const pg::TextureView& view, std::uint32_t width,
                                                          std::uint32_t height, vs::Color base) {
  note_images(scene);
  if (std::string why = refusal(view, width, height); !why.empty()) {
    return std::unexpected(RasterError::render(std::move(why)));
  }
  if (pixmap_.width != width || pixmap_.height != height) {
    pixmap_ = platform_vector_raster::Pixmap::create(width, height);
  }
  if (auto drawn = rasterizer_.render(scene, pixmap_, base); !drawn) {
    return std::unexpected(RasterError::render(drawn.error().text));
  }
  const pg::Texture texture = view.texture();
  hal.queue.write_texture({&texture, 0, {}}, std::as_bytes(std::span(pixmap_.pixels)), width * 4, height,
                          {width, height, 1});
  return {};
}

std::expected<void, RasterError> Renderer::render(const fendrix_hal::Hal& hal, const vs::Scene& scene,
                                                  const fendrix_hal::Frame& frame, vs::Color base) {
  return render_to_view(hal, scene, frame.intermediate_view, frame.width, frame.height, base);
}

}  // namespace fendrix_raster
