#pragma once
// velmor_app_fendrix::print — the print sheet as a picture for the system's
// viewer: a GPU device of its own, the sheet laid out, painted at 2.5 times
// its logical size, read back, encoded as PNG, written as "velmor-hoja.png"
// (mode 0600) in a directory of the user's own and handed to "xdg-open".
//
//   HojaParaImprimir          copies of what the sheet reads (chart, render,
//                             settings), so a worker thread owns its input
//   hoja_de(model)            those copies
//   imprimir_carta(hoja)      the whole print; any thread; on success the
//                             path written, else the error text
//   imprimir_carta(model)     the same on the model's copies
//   render_view_to_png(...)   a view tree laid out in 616 × 100000, painted,
//                             scaled by 2.5 and rendered over white; PNG bytes
//   leer_textura_png(...)     a rendered texture read back and encoded
//   medidas(w, h)             the picture's size from the root rectangle and
//                             the read-back row lengths
//   codificar_png(rgba, w, h) 8-bit RGBA, no interlace, libpng's defaults
//   tomar_directorio_de_hojas()
//                             "velmor" in XDG_RUNTIME_DIR when that is the
//                             user's own private directory, else
//                             "velmor-{euid}" in the first safe temporary
//                             base (platform_xdg::temp_bases: TMPDIR when
//                             absolute and safe, else /tmp); none safe: the
//                             error "no hay un directorio temporal seguro: "
//                             and each place with why it was refused; created
//                             0700, used only when platform_xdg's rule calls
//                             it private, else a fresh mkdtemp directory
//                             beside the name, held with a shared lock while
//                             the CarpetaDeHojas lives; first the user's
//                             earlier ones there are removed, those no
//                             running print holds
//   directorio_de_hojas()     the same, its lock let go at once
//   guardar_hoja(png)         the sheet written (0600) into the directory and
//                             the viewer started on it, the directory held
//                             throughout; the path written
//   abrir_visor(path)         "xdg-open" with the path as its one argument,
//                             without a shell; the child reaped on a
//                             detached thread
//   imprimir_en_hilo(m, h)    the main thread's half: nothing while
//                             print_busy; else the flag, the notice
//                             "Imprimiendo hoja…" and a job that posts
//                             PrintReady
//   al_imprimir(m, result)    print_busy cleared; the notice with the path,
//                             or status "imprimir: …"
//
// Nothing survives a print but the file. The print's own device is dropped,
// never destroyed: a destroy would run the device-lost handler and make the
// window rebuild its GPU stack for a loss that never happened.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_hal/hal.hpp"
#include "fendrix_raster/renderer.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_ui/handle.hpp"
#include "platform_gpu/gpu.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::print {

using Resultado = std::expected<std::filesystem::path, std::string>;
using Bytes = std::vector<std::uint8_t>;

inline constexpr float kAnchoDisponible = 616.0f;
inline constexpr float kAltoDisponible = 100000.0f;
inline constexpr double kEscala = 2.5;
inline constexpr std::uint32_t kLadoMaximo = 8192;
inline constexpr std::uint32_t kAlineacionFila = 256;  // bytes
inline constexpr const char* kNombreArchivo = "velmor-hoja.png";
inline constexpr const char* kVisor = "xdg-open";

struct HojaParaImprimir {
  velmor_model::Chart chart;
  velmor_render::RenderModel render;
  model::VelmorConfig cfg;
};

HojaParaImprimir hoja_de(const model::Model& m);

struct CarpetaDeHojas {
  std::filesystem::path ruta;
  int cerrojo = -1;  // the fallback directory's descriptor, locked shared

  CarpetaDeHojas() = default;
  CarpetaDeHojas(CarpetaDeHojas&& otra) noexcept;
  CarpetaDeHojas& operator=(CarpetaDeHojas&&) = delete;
  ~CarpetaDeHojas();
};

Resultado imprimir_carta(const HojaParaImprimir& hoja);
Resultado imprimir_carta(const model::Model& m);

std::expected<Bytes, std::string> render_view_to_png(const fendrix_hal::Hal& hal, fendrix_raster::Renderer& renderer,
                                                     fendrix_text::Typesetter& ts,
                                                     fendrix_compositor::View<model::Msg> view);
std::expected<Bytes, std::string> leer_textura_png(const fendrix_hal::Hal& hal, const platform_gpu::Texture& textura,
                                                   std::uint32_t ancho, std::uint32_t alto);

struct Medidas {
  std::uint32_t ancho = 1, alto = 1;  // pixels
  std::uint32_t fila_alineada = 0;   // bytes a row of the read-back buffer
  std::uint32_t fila = 0;            // bytes a row of the picture
  bool operator==(const Medidas&) const = default;
};
Medidas medidas(float ancho_logico, float alto_logico);

std::expected<Bytes, std::string> codificar_png(std::span<const std::uint8_t> rgba, std::uint32_t ancho,
                                                std::uint32_t alto);

std::expected<CarpetaDeHojas, std::string> tomar_directorio_de_hojas();
std::expected<std::filesystem::path, std::string> directorio_de_hojas();
Resultado guardar_hoja(const Bytes& png);
std::expected<void, std::string> abrir_visor(const std::filesystem::path& path);

using Handle = fendrix_ui::Handle<model::Msg>;

void imprimir_en_hilo(model::Model& m, const Handle& h);
void al_imprimir(model::Model& m, const Resultado& result);

}  // namespace velmor_app_fendrix::print
