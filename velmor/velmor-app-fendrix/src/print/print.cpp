// The print: its own GPU device, the sheet rendered off screen, read back,
// encoded and written, and the viewer started on the file.
#include "velmor_app_fendrix/print.hpp"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "detail/carpeta_en_uso.hpp"
#include "fendrix_compositor/render/medicion_texto.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/render/rango.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_base/debug_text.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_vector_scene/scene.hpp"
#include "platform_xdg/xdg.hpp"
#include "velmor_app_fendrix/chrome/impresion.hpp"
#include "volka_localize/localize.hpp"

extern char** environ;

namespace velmor_app_fendrix::print {

namespace {

namespace pg = platform_gpu;
namespace render = fendrix_compositor::render;

// One side in pixels: ceil(max(side, 1) × 2.5), saturated into [0, 8192]
// (negative and NaN give 0), then 0 becomes 1.
std::uint32_t lado(float logico) {
  const double v = std::ceil(static_cast<double>(std::max(logico, 1.0f)) * kEscala);
  std::uint32_t px = 0;
  if (v >= kLadoMaximo) px = kLadoMaximo;
  else if (v > 0) px = static_cast<std::uint32_t>(v);
  return px == 0 ? 1 : px;
}

// 4 × width rounded up to the copy's row alignment.
std::uint32_t fila_alineada(std::uint32_t ancho) {
  return (4 * ancho + kAlineacionFila - 1) / kAlineacionFila * kAlineacionFila;
}

// The texture rendered into and copied from. The renderer draws on the CPU
// and writes its pixels with a queue write, hence the copy destination.
pg::Texture textura_destino(const fendrix_hal::Hal& hal, std::uint32_t ancho, std::uint32_t alto) {
  return hal.device.create_texture(
      {"velmor-print-target",
       {ancho, alto, 1},
       1,
       1,
       pg::TextureDimension::D2,
       pg::TextureFormat::Rgba8Unorm,
       {pg::TextureUsages::COPY_SRC | pg::TextureUsages::COPY_DST | pg::TextureUsages::TEXTURE_BINDING |
        pg::TextureUsages::STORAGE_BINDING | pg::TextureUsages::RENDER_ATTACHMENT},
       {}});
}

}  // namespace

HojaParaImprimir hoja_de(const model::Model& m) { return {m.chart, m.render, m.cfg}; }

Medidas medidas(float ancho_logico, float alto_logico) {
  Medidas out;
  out.ancho = lado(ancho_logico);
  out.alto = lado(alto_logico);
  out.fila = 4 * out.ancho;
  out.fila_alineada = fila_alineada(out.ancho);
  return out;
}

std::expected<Bytes, std::string> codificar_png(std::span<const std::uint8_t> rgba, std::uint32_t ancho,
                                                std::uint32_t alto) {
  // The simplified writer reports failure in `message`; the classic API's
  // longjmp would cross our frames.
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = ancho;
  img.height = alto;
  img.format = PNG_FORMAT_RGBA;
  if (rgba.size() != std::size_t{4} * ancho * alto) return std::unexpected(std::string("png: tamaño de imagen incoherente"));
  Bytes out(PNG_IMAGE_PNG_SIZE_MAX(img));
  png_alloc_size_t tam = out.size();
  if (!png_image_write_to_memory(&img, out.data(), &tam, 0, rgba.data(), 0, nullptr)) {
    std::string why = img.message;
    png_image_free(&img);
    return std::unexpected(std::move(why));
  }
  png_image_free(&img);
  out.resize(tam);
  return out;
}

std::expected<Bytes, std::string> leer_textura_png(const fendrix_hal::Hal& hal, const pg::Texture& textura,
                                                   std::uint32_t ancho, std::uint32_t alto) {
  const std::uint32_t fila = 4 * ancho;
  const std::uint32_t alineada = fila_alineada(ancho);
  const std::uint64_t total = std::uint64_t{alineada} * alto;
  pg::Buffer buffer = hal.device.create_buffer(
      {"velmor-print-readback", total, {pg::BufferUsages::MAP_READ | pg::BufferUsages::COPY_DST}, false});
  pg::CommandEncoder enc = hal.device.create_command_encoder("velmor-print-copy");
  enc.copy_texture_to_buffer({&textura, 0, {0, 0, 0}}, {&buffer, 0, alineada, alto}, {ancho, alto, 1});
  hal.queue.submit({enc.finish()});

  auto canal = std::make_shared<std::promise<pg::MapStatus>>();
  std::future<pg::MapStatus> recibido = canal->get_future();
  buffer.map_async(pg::MapMode::Read, 0, total, [canal](pg::MapStatus s) { canal->set_value(s); });
  hal.device.poll(true);
  // The callback runs inside the poll or never: waiting longer would hang.
  if (recibido.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return std::unexpected(std::string("receiving on a closed channel"));
  if (recibido.get() != pg::MapStatus::Success)
    return std::unexpected(std::string("map_async: velmor-print-readback could not be mapped"));

  Bytes rgba(std::size_t{fila} * alto);
  {
    const std::span<const std::byte> mapeado = buffer.get_mapped_range(0, total);
    if (mapeado.size() < total) return std::unexpected(std::string("no se pudo mapear: rango vacío"));
    for (std::uint32_t y = 0; y < alto; ++y)
      std::memcpy(rgba.data() + std::size_t{y} * fila, mapeado.data() + std::size_t{y} * alineada, fila);
  }
  buffer.unmap();
  return codificar_png(rgba, ancho, alto);
}

std::expected<Bytes, std::string> render_view_to_png(const fendrix_hal::Hal& hal, fendrix_raster::Renderer& renderer,
                                                     fendrix_text::Typesetter& ts,
                                                     fendrix_compositor::View<model::Msg> view) {
  fendrix_layout::LayoutTree arbol;
  const auto montado = render::montaje::mount(arbol, std::move(view));
  auto layout = arbol.compute_with_measure_reciclando(montado.root, kAnchoDisponible, kAltoDisponible,
                                                      render::medicion::LeafMeasure(montado, ts, true), std::nullopt);
  if (!layout) return std::unexpected("layout: " + fendrix_layout::display(layout.error()));
  const std::optional<fendrix_layout::Rect> raiz = layout->get(montado.root);
  if (!raiz) return std::unexpected(volka_localize::t("velmor-no-root-layout"));

  platform_vector_scene::Scene pagina;
  render::rango::paint_range(pagina, montado, *layout, ts, std::nullopt, std::nullopt, 0, montado.nodes.size(),
                             platform_geometry::Affine::identity());
  platform_vector_scene::Scene escalada;
  escalada.append(pagina, platform_geometry::Affine::scale(kEscala));

  const Medidas md = medidas(raiz->w, raiz->h);
  const pg::Texture textura = textura_destino(hal, md.ancho, md.alto);
  const pg::TextureView vista = textura.create_view();
  if (auto hecho = renderer.render_to_view(hal, escalada, vista, md.ancho, md.alto, {1.0f, 1.0f, 1.0f, 1.0f}); !hecho)
    return std::unexpected(fendrix_raster::display(hecho.error()));
  return leer_textura_png(hal, textura, md.ancho, md.alto);
}

CarpetaDeHojas::~CarpetaDeHojas() {
  if (cerrojo >= 0) ::close(cerrojo);
}

CarpetaDeHojas::CarpetaDeHojas(CarpetaDeHojas&& otra) noexcept
    : ruta(std::move(otra.ruta)), cerrojo(std::exchange(otra.cerrojo, -1)) {}

std::expected<CarpetaDeHojas, std::string> tomar_directorio_de_hojas() {
  // The first safe base: where another user could rename the directory away
  // and put their own in its place, a sheet would go where they say.
  const auto bases = platform_xdg::temp_bases();
  if (!bases) return std::unexpected("no hay un directorio temporal seguro: " + bases.error());
  const platform_xdg::TempBase& base = bases->front();
  const std::filesystem::path dir = base.dir / (base.runtime ? std::string("velmor") : "velmor-" + std::to_string(::geteuid()));
  if ((::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) && platform_xdg::is_private_dir(dir)) {
    CarpetaDeHojas propia;
    propia.ruta = dir;
    return propia;
  }
  // The name is taken by someone else (a file, a link, another user's
  // directory in the shared temporary directory, one open to others): a
  // fresh one beside it, after the ones earlier prints left there (each
  // holds an old sheet with someone's birth data) that no running print
  // holds.
  velmor_app_fendrix::detail::carpeta_en_uso::quitar_viejos(dir.parent_path(), dir.filename().string() + "-", 6);
  for (;;) {
    std::string plantilla = dir.string() + "-XXXXXX";
    if (::mkdtemp(plantilla.data()) == nullptr) {
      return std::unexpected(fmt::format("no se pudo crear {}: {}", platform_base::debug_quote(plantilla),
                                         std::error_code(errno, std::system_category()).message()));
    }
    CarpetaDeHojas nueva;
    nueva.ruta = plantilla;
    // Cleared away by a print beside this one before it was held: another.
    if ((nueva.cerrojo = velmor_app_fendrix::detail::carpeta_en_uso::tomar(nueva.ruta)) >= 0) return nueva;
  }
}

std::expected<std::filesystem::path, std::string> directorio_de_hojas() {
  auto carpeta = tomar_directorio_de_hojas();
  if (!carpeta) return std::unexpected(std::move(carpeta.error()));
  return carpeta->ruta;
}

std::expected<void, std::string> abrir_visor(const std::filesystem::path& path) {
  // An argument vector, no shell: the path reaches the viewer as it is.
  std::string programa = kVisor;
  std::string arg = path.native();
  char* argv[] = {programa.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (const int rc = ::posix_spawnp(&pid, kVisor, nullptr, nullptr, argv, environ); rc != 0)
    return std::unexpected(fmt::format("no se pudo abrir el visor: {} (la hoja quedó en {})",
                                       std::error_code(rc, std::system_category()).message(), path.string()));
  // Not tracked otherwise; reaped so that no zombie stays behind.
  try {
    std::thread([pid] {
      int estado = 0;
      while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child stays a zombie until we exit; the print
    // itself succeeded.
  }
  return {};
}

Resultado imprimir_carta(const HojaParaImprimir& hoja) {
  std::expected<Bytes, std::string> png = std::unexpected(std::string());
  {
    // Everything GPU-side lives in this block and is dropped before the
    // file is touched. The device is dropped, never destroyed (see the
    // header).
    auto hal = fendrix_hal::Hal::new_generico(fendrix_hal::instancia);
    if (!hal) return std::unexpected("gpu init: " + fendrix_hal::display(hal.error()));
    auto renderer = fendrix_raster::Renderer::create(*hal);
    if (!renderer) return std::unexpected(fendrix_raster::display(renderer.error()));
    fendrix_text::Typesetter ts;
    png = render_view_to_png(*hal, *renderer, ts,
                             chrome::impresion::print_page(hoja.chart, hoja.render, hoja.cfg));
  }
  if (!png) return std::unexpected(std::move(png.error()));

  // A sheet holds a person's birth date, time and place: it goes into a
  // directory of the user's own, as a file only the user may read. A fresh
  // file renamed over the name: a link planted there is replaced, never
  // written through.
  return guardar_hoja(*png);
}

Resultado guardar_hoja(const Bytes& png) {
  // Held until the viewer has been started on the file.
  const auto dir = tomar_directorio_de_hojas();
  if (!dir) return std::unexpected(dir.error());
  const std::filesystem::path path = dir->ruta / kNombreArchivo;
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  if (auto escrito = platform_atomic_file::replace_whole(
          path, bytes, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
      !escrito)
    return std::unexpected(fmt::format("no se pudo escribir {}: {}", platform_base::debug_quote(path.string()),
                                       escrito.error().message()));
  if (auto abierto = abrir_visor(path); !abierto) return std::unexpected(std::move(abierto.error()));
  return path;
}

Resultado imprimir_carta(const model::Model& m) { return imprimir_carta(hoja_de(m)); }

void imprimir_en_hilo(model::Model& m, const Handle& h) {
  if (m.print_busy) return;
  m.print_busy = true;
  m.notice = "Imprimiendo hoja…";
  h.spawn([hoja = hoja_de(m)]() -> model::Msg { return model::msg::PrintReady{imprimir_carta(hoja)}; });
}

void al_imprimir(model::Model& m, const Resultado& result) {
  m.print_busy = false;
  if (result) m.notice = fmt::format("Hoja rasterizada y abierta para imprimir ({})", result->string());
  else m.status = fmt::format("imprimir: {}", result.error());
}

}  // namespace velmor_app_fendrix::print
