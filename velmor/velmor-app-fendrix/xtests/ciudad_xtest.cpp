// The city field, its drop-down and the new-city form in a real window (the
// dialogs' host, its city-row scene), against a loopback geocoder of this process: a click opens
// the drop-down below the field at its 260-px minimum width; typing "Lim"
// lists the atlas's cities and, after the pause, the one place the geocoder
// gives, its globe drawn in colour; a pick closes it, fills the field and is
// remembered in the recent-cities file; with the geocoder gone a search ends
// in the failure row; the new-city form saves "Villa Test" into the user's
// cities, which the next search ("villa t") lists first.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform_gpu_testing/screenshot.hpp"
#include "platform_http_testing/testing.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"
#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"
#include "velmor_app_fendrix/dialog_ciudad/vista.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_cities/cities.hpp"

// Only the connection is needed: declared here, so that Xlib's macros stay
// out of the batch.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

// A named namespace: the x-tests share unity batches, and their helpers'
// names would meet.
namespace ciudad_ventana {

namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
namespace pht = platform_http_testing;
namespace dc = velmor_app_fendrix::dialog_ciudad;
namespace vm = velmor_app_fendrix::model;
using namespace std::chrono_literals;

// The host's fixed layout: 24 px of padding, the 92-px label cell and 8 px
// of gap, then the 120-px field, 26 high, centred in its 28-px slot. Below
// it the new-city form's column, 400 wide: an 18-px heading, then rows 30
// high, all 4 apart; its boxes begin after the 92-px label and 8 of gap.
constexpr int kCampoX = 124, kCampoY = 25, kCampoAncho = 120, kCampoAlto = 26;
constexpr int kAltaX = 24 + 92 + 8, kAltaAncho = 400 - 100, kAltaFila0 = 52 + 18 + 4, kAltaPaso = 34;
// The menu: 1 px of panel edge and 6 of inner padding, rows one under the
// other (46 high with a second line, else 34); in a row
// 8 px of padding, the 3-px bar, the 18-px check column, then the 22-px icon
// cell, 4 px between them.
constexpr int kMenuFila0 = kCampoY + kCampoAlto + 7, kIconoX = kCampoX + 7 + 8 + 3 + 4 + 18 + 4, kIconoAncho = 22;
constexpr int kMenuDerecha = kCampoX + 260 - 7 - 5;  // inside the row's right padding: never ink

// Nominatim's jsonv2. Lima 40 km south of the atlas's Lima, so the merge keeps it.
constexpr const char* kLimaJson =
    R"([{"place_id":1,"lat":"-12.4064","lon":"-77.0428","name":"Lima","display_name":"Lima, Perú",)"
    R"("address":{"city":"Lima","country":"Perú","country_code":"pe"}}])";

pgt::Rgb rgb_de(fendrix_compositor::Color c, float sobre_negro = 1.0f) {
  const auto canal = [&](float v) { return static_cast<int>(std::lround(v * sobre_negro * 255.0f)); };
  return {canal(c.r), canal(c.g), canal(c.b)};
}
int distancia(pgt::Rgb a, pgt::Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }
bool cerca_de(pgt::Rgb a, pgt::Rgb b, int tol = 3) { return distancia(a, b) <= tol; }
bool coloreado(pgt::Rgb p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 60; }

struct Caja {
  int x, y, w, h;
};

// Pixels of the box that stand out from the row's own colour at its right end.
std::vector<std::vector<bool>> tinta(const pgt::Screenshot& s, Caja c, int x_fondo) {
  std::vector<std::vector<bool>> t(static_cast<std::size_t>(c.h), std::vector<bool>(static_cast<std::size_t>(c.w)));
  for (int y = 0; y < c.h; ++y) {
    const pgt::Rgb fondo = s.at(x_fondo, c.y + y);
    for (int x = 0; x < c.w; ++x) t[y][x] = distancia(s.at(c.x + x, c.y + y), fondo) > 40;
  }
  return t;
}
int cuenta(const std::vector<std::vector<bool>>& t) {
  int n = 0;
  for (const auto& fila : t) n += static_cast<int>(std::count(fila.begin(), fila.end(), true));
  return n;
}
int coloreados(const pgt::Screenshot& s, Caja c) {
  int n = 0;
  for (int y = c.y; y < c.y + c.h; ++y)
    for (int x = c.x; x < c.x + c.w; ++x) n += coloreado(s.at(x, y));
  return n;
}

// The mask as text, for a failure's message.
std::string dibujo(const std::vector<std::vector<bool>>& t) {
  std::string out = "\n";
  for (const auto& fila : t) {
    for (const bool b : fila) out += b ? '#' : '.';
    out += '\n';
  }
  return out;
}

// A plus sign, not the missing glyph's hollow box: the ink's bounding box is
// inked at its centre and bare at its four corners.
bool es_una_cruz(const std::vector<std::vector<bool>>& t) {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  for (int y = 0; y < static_cast<int>(t.size()); ++y)
    for (int x = 0; x < static_cast<int>(t[y].size()); ++x)
      if (t[y][x]) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  if (x1 - x0 < 5 || y1 - y0 < 5) return false;
  const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  bool centro = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) centro = centro || t[cy + dy][cx + dx];
  return centro && !t[y0][x0] && !t[y0][x1] && !t[y1][x0] && !t[y1][x1];
}

// The rows the host shows for a query and an online state, computed here
// from the same atlas, and the top of each row in the window.
struct Menu {
  std::vector<dc::FilaCiudad> filas;
  std::vector<int> tops;
  std::size_t indice(dc::FilaCiudad::Tipo t) const {
    for (std::size_t i = 0; i < filas.size(); ++i)
      if (filas[i].tipo == t) return i;
    ADD_FAILURE() << "no row of kind " << static_cast<int>(t);
    return 0;
  }
  int centro(std::size_t i) const { return (tops[i] + tops[i + 1]) / 2; }
  Caja icono(std::size_t i) const { return {kIconoX, tops[i] + 4, kIconoAncho, tops[i + 1] - tops[i] - 8}; }
  // The second text line of a two-line row.
  Caja sublinea(std::size_t i) const { return {kIconoX + kIconoAncho + 4, tops[i] + 26, 150, 14}; }
};
Menu menu_de(const std::string& consulta, dc::FuenteExtra fuente) {
  vm::Model m;
  velmor_app_fendrix::dialog::NewChartForm f;
  f.city = consulta;
  m.dialog = velmor_app_fendrix::dialog::Dialog(f);
  m.city_picker.fuente = std::move(fuente);
  const dc::FilasActuales filas = dc::filas_actuales(m);
  Menu menu{filas.filas, {kMenuFila0}};
  for (const auto& item : dc::items(filas, m)) menu.tops.push_back(menu.tops.back() + (item.sublabel ? 46 : 34));
  return menu;
}

class Anfitrion {
 public:
  Anfitrion(const std::filesystem::path& xdg, const std::string& geocoder) {
    hijo_ = pwt::launch({VELMOR_APP_HOST,
                         {"ciudad"},
                         {"VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation", "FENDRIX_TIMING=",
                          "XDG_CONFIG_HOME=" + xdg.string(), "HOME=" + xdg.string(),
                          "DORVENKA_NOMINATIM_URL=" + geocoder}});
    const auto w = pwt::find_window(hijo_, "^velmor .* canvas \\(fendrix\\)$", 120s);
    if (!w || !pwt::wait_for_output(hijo_, "primer-present", 1, 120s)) {
      ADD_FAILURE() << "no window: " << hijo_.output();
      return;
    }
    display_ = XOpenDisplay(nullptr);
    if (display_ != nullptr) ventana_ = *w;
  }
  ~Anfitrion() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (ventana_ != 0) pwt::send_wm_delete_window(ventana_);
    EXPECT_EQ(pwt::wait_exit(hijo_, 60s), 0) << hijo_.output();
    EXPECT_EQ(pwt::count_occurrences(hijo_.output(), "Validation Error"), 0u) << hijo_.output();
    ::unlink(hijo_.output_path.c_str());
  }
  bool lista() const { return ventana_ != 0; }
  void xdotool(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    const auto r = pwt::run_command(args);
    EXPECT_EQ(r.exit_code, 0) << r.output;
  }
  void clic(int x, int y) const {
    xdotool({"mousemove", "--sync", "--window", std::to_string(ventana_), std::to_string(x), std::to_string(y)});
    xdotool({"click", "1"});
  }
  void enfocar() const { xdotool({"windowfocus", "--sync", std::to_string(ventana_)}); }
  void teclear(const std::string& texto) const { xdotool({"type", "--delay", "40", "--", texto}); }
  void tecla(const std::string& nombre) const { xdotool({"key", nombre}); }
  pgt::Screenshot captura(const std::function<bool(const pgt::Screenshot&)>& bien) const {
    return pgt::wait_for(display_, ventana_, bien, 15.0);
  }

 private:
  pwt::Child hijo_;
  _XDisplay* display_ = nullptr;
  std::uint64_t ventana_ = 0;
};

std::string leer(const std::filesystem::path& p) {
  std::ifstream f(p);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(CiudadVentana, SearchPickFailAndCreateOnTheRealWindow) {
  std::string plantilla = (std::filesystem::temp_directory_path() / "velmor_host_XXXXXX").string();
  ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
  const std::filesystem::path xdg = plantilla;
  const fendrix_theme::Theme tema = vm::Model{}.theme;
  // The drop-down's backdrop (black at alpha 0.2509804) over the window's colour.
  const pgt::Rgb fondo = rgb_de(tema.bg_app), velado = rgb_de(tema.bg_app, 1.0f - 0.2509804f);
  const pgt::Rgb texto = rgb_de(tema.fg_text);
  std::atomic<int> pedidos{0};
  std::optional<pht::LoopbackServer> geocoder;
  geocoder.emplace([&](const pht::Recorded&) {
    ++pedidos;
    return pht::Answer::json(200, kLimaJson);
  });
  const auto atlas = velmor_cities::search("Lim", 8);
  ASSERT_GE(atlas.size(), 2u);
  const std::string elegida = atlas[1].get().label();
  const std::filesystem::path propias = xdg / "mivo" / std::string(velmor_cities::PROPIAS_FILE_NAME);
  {
    Anfitrion h(xdg, geocoder->url("/search"));
    ASSERT_TRUE(h.lista());
    const int y_linea = kCampoY + kCampoAlto + 12;
    const auto abierto = [&](const pgt::Screenshot& s) { return cerca_de(s.at(kCampoX + 270, y_linea), velado); };
    const auto cerrado = [&](const pgt::Screenshot& s) { return cerca_de(s.at(kCampoX + 270, y_linea), fondo); };
    const auto tinta_del_campo = [&](const pgt::Screenshot& s) {
      int n = 0;  // text in fg_text (the placeholder is fg_muted)
      for (int y = kCampoY; y < kCampoY + kCampoAlto; ++y)
        for (int x = kCampoX + 8; x < kCampoX + kCampoAncho - 20; ++x) n += cerca_de(s.at(x, y), texto, 24);
      return n;
    };

    // 1. The click opens the drop-down, 260 wide rather than the field's 120.
    h.clic(kCampoX + 40, kCampoY + 13);
    const auto s1 = h.captura(abierto);
    pgt::save_png(s1, "velmor_app_ciudad_abierta");
    ASSERT_TRUE(abierto(s1)) << "backdrop at 270 px";
    int fuera = 0;
    for (int dx = 12; dx <= 248; ++dx) {
      const pgt::Rgb p = s1.at(kCampoX + dx, y_linea);
      fuera += cerca_de(p, fondo) || cerca_de(p, velado);
    }
    EXPECT_EQ(fuera, 0) << "the menu spans 260 px, not the field's 120";

    // 2. "Lim", then the pause: one request, and the place's row with its globe.
    h.enfocar();
    h.teclear("Lim");
    const Menu lim = menu_de("Lim", dc::FuenteExtra{dc::FuenteExtra::Lugares{{{"Lima", "Lima, Perú", "PE", -12.4064, -77.0428}}}});
    const std::size_t mapa = lim.indice(dc::FilaCiudad::Tipo::Mapa), crear = lim.indice(dc::FilaCiudad::Tipo::CrearCiudad);
    const std::size_t buscar = lim.indice(dc::FilaCiudad::Tipo::BuscarEnMapa);
    // Two globes one above the other: the place's row, then "Buscar en el mapa…".
    const auto con_mapa = [&](const pgt::Screenshot& s) {
      return coloreados(s, lim.icono(mapa)) >= 20 && coloreados(s, lim.icono(buscar)) >= 20;
    };
    const auto s2 = h.captura(con_mapa);
    pgt::save_png(s2, "velmor_app_ciudad_lim");
    ASSERT_TRUE(con_mapa(s2)) << "the globe of the geocoder's row, in colour";
    EXPECT_EQ(pedidos.load(), 1) << "one search after the pause";
    int letras = 0;  // all three letters in the field: "L" alone ends 20 px in
    for (int y = kCampoY + 4; y < kCampoY + kCampoAlto - 4; ++y)
      for (int x = kCampoX + 24; x < kCampoX + 40; ++x) letras += cerca_de(s2.at(x, y), texto, 24);
    EXPECT_GE(letras, 4);
    int rotulo = 0;  // the first row's "Lima, PE" in fg_text
    for (int y = lim.tops[0]; y < lim.tops[0] + 22; ++y)
      for (int x = kCampoX + 40; x < kCampoX + 120; ++x) rotulo += cerca_de(s2.at(x, y), texto, 24);
    EXPECT_GT(rotulo, 10);
    EXPECT_TRUE(es_una_cruz(tinta(s2, lim.icono(crear), kMenuDerecha)))
        << "the fullwidth plus, not a missing glyph:" << dibujo(tinta(s2, lim.icono(crear), kMenuDerecha));

    // 3. The second row: picked, closed, the field filled, remembered first.
    h.clic(kCampoX + 120, lim.centro(1));
    const auto s3 = h.captura(cerrado);
    pgt::save_png(s3, "velmor_app_ciudad_elegida");
    EXPECT_TRUE(cerrado(s3)) << "the drop-down is gone";
    EXPECT_GT(tinta_del_campo(s3), 10) << "the field shows the picked city";
    EXPECT_TRUE(leer(xdg / "mivo" / "velmor-ciudades-recientes.tsv").starts_with(elegida + "\t"));

    // 4. The geocoder gone, "Buscar en el mapa…": the failure row, its text below.
    geocoder.reset();
    h.clic(kCampoX + 40, kCampoY + 13);
    const auto s4a = h.captura(abierto);
    ASSERT_TRUE(abierto(s4a));
    const Menu antes = menu_de(elegida, dc::FuenteExtra{});
    h.clic(kCampoX + 120, antes.centro(antes.indice(dc::FilaCiudad::Tipo::BuscarEnMapa)));
    const Menu fallo = menu_de(elegida, dc::FuenteExtra{dc::FuenteExtra::Fallo{"x"}});
    const std::size_t fila_fallo = fallo.indice(dc::FilaCiudad::Tipo::FalloMapa);
    const std::size_t crear_tras = fallo.indice(dc::FilaCiudad::Tipo::CrearCiudad);
    const auto con_fallo = [&](const pgt::Screenshot& s) {
      // The warning sign (muted, no colour) where the globe was, the error's
      // line under the row's label, and one row more than before.
      return cuenta(tinta(s, fallo.icono(fila_fallo), kMenuDerecha)) > 10 && coloreados(s, fallo.icono(fila_fallo)) == 0 &&
             cuenta(tinta(s, fallo.sublinea(fila_fallo), kMenuDerecha)) > 10 &&
             es_una_cruz(tinta(s, fallo.icono(crear_tras), kMenuDerecha));
    };
    const auto s4 = h.captura(con_fallo);
    pgt::save_png(s4, "velmor_app_ciudad_fallo");
    ASSERT_TRUE(con_fallo(s4)) << "the failure row with the geocoder's error";

    // 5. "Crear esta ciudad…": the form in the drop-down's place. The name's
    // editor holds the query, replaced whole. The longitude typed a key at a
    // time passes through -7, a point in the Atlantic: the guessed zone must
    // follow it to Lima's.
    h.clic(kCampoX + 120, fallo.centro(crear_tras));
    const auto fila_alta = [](int i) { return kAltaFila0 + i * kAltaPaso + 15; };
    const auto con_form = [&](const pgt::Screenshot& s) {
      return cerrado(s) && cuenta(tinta(s, {kAltaX + 4, fila_alta(0) - 8, 120, 16}, kAltaX + kAltaAncho - 4)) > 10;
    };
    ASSERT_TRUE(con_form(h.captura(con_form))) << "the new-city rows replace the drop-down";
    h.tecla("ctrl+a");
    h.teclear("Villa Test");
    // Texts that end in a lower-case letter or a digit: xdotool types a capital
    // through a key it remaps, whose release the runtime does not match with
    // the press, so a capital typed last would repeat. The country is saved in
    // upper case whatever was typed.
    for (const auto& [fila, valor] : {std::pair{1, "pe"}, std::pair{2, "-12.05"}, std::pair{3, "-77.1"}}) {
      h.clic(kAltaX + 150, fila_alta(fila));
      h.tecla("ctrl+a");  // the position comes from the picked city: replaced whole
      h.teclear(valor);
    }
    const int y_nota = kAltaFila0 + 5 * kAltaPaso;
    const auto con_zona = [&](const pgt::Screenshot& s) {
      return cuenta(tinta(s, {kAltaX + 4, fila_alta(4) - 8, 100, 16}, kAltaX + kAltaAncho - 4)) > 20 &&
             cuenta(tinta(s, {30, y_nota, 200, 18}, 400)) > 10;
    };
    const auto s5 = h.captura(con_zona);
    pgt::save_png(s5, "velmor_app_ciudad_alta");
    ASSERT_TRUE(con_zona(s5)) << "the zone guessed and its note shown";

    // 6. "Crear": saved, the field shows the new city, and the atlas lists it
    // first for "villa t".
    const int y_botones = y_nota + 18 + 4 + 16;
    h.clic(24 + 400 - 42, y_botones);
    const auto guardada = [&](const pgt::Screenshot& s) {
      return tinta_del_campo(s) > 10 && cuenta(tinta(s, {kAltaX + 4, fila_alta(0) - 8, 120, 16}, kAltaX + kAltaAncho - 4)) == 0;
    };
    const auto s6 = h.captura(guardada);
    pgt::save_png(s6, "velmor_app_ciudad_creada");
    EXPECT_TRUE(guardada(s6)) << "the form gone, the field filled";
    EXPECT_EQ(leer(propias), "Villa Test\tPE\t-12.05\t-77.1\t0\tAmerica/Lima\n");
    EXPECT_TRUE(leer(xdg / "mivo" / "velmor-ciudades-recientes.tsv").starts_with("Villa Test, PE\t"));

    ASSERT_TRUE(velmor_cities::cargar_propias(propias));
    // The pause then searches the stopped geocoder: any of its three states.
    const std::vector<Menu> villas = {menu_de("villa t", dc::FuenteExtra{}),
                                      menu_de("villa t", dc::FuenteExtra{dc::FuenteExtra::Buscando{}}),
                                      menu_de("villa t", dc::FuenteExtra{dc::FuenteExtra::Fallo{"x"}})};
    for (const Menu& v : villas) ASSERT_EQ(v.filas.front(), (dc::FilaCiudad{dc::FilaCiudad::Tipo::Atlas, 0}));
    ASSERT_EQ(velmor_cities::search("villa t", 8).front().get().label(), "Villa Test, PE");
    h.clic(kCampoX + 40, kCampoY + 13);
    ASSERT_TRUE(abierto(h.captura(abierto)));
    h.tecla("ctrl+a");
    h.teclear("villa t");
    const auto con_villa = [&](const pgt::Screenshot& s) {
      return std::any_of(villas.begin(), villas.end(), [&](const Menu& villa) {
        // An atlas row has no icon: its label in fg_text starts in the icon's column.
        int r = 0, al_inicio = 0;
        for (int y = villa.tops[0]; y < villa.tops[0] + 22; ++y) {
          for (int x = kIconoX; x < kCampoX + 150; ++x) r += cerca_de(s.at(x, y), texto, 24);
          for (int x = kIconoX; x < kIconoX + 10; ++x) al_inicio += cerca_de(s.at(x, y), texto, 24);
        }
        return r > 10 && al_inicio > 2 &&
               es_una_cruz(tinta(s, villa.icono(villa.indice(dc::FilaCiudad::Tipo::CrearCiudad)), kMenuDerecha));
      });
    };
    const auto s7 = h.captura(con_villa);
    pgt::save_png(s7, "velmor_app_ciudad_villa");
    EXPECT_TRUE(con_villa(s7)) << "an atlas row first, the rows of the own city's search";
  }
  std::filesystem::remove_all(xdg);
}

}  // namespace ciudad_ventana
