// The new-chart dialog end to end in a real window (the dialogs' host, over
// a SQLite library of the test's own directory): the dimmed backdrop and the
// card, a new contact typed and kept, a date refused with the form kept, the
// hour stepped, a city picked and its place line, the chart created in the
// file, a synastry refused for want of a related chart, the calendar picking
// a day, and Escape leaving the file as it was. Where to click is laid out
// here from the same view over a model in the host's state; what the pixels
// cannot tell (texts of the status line and the form's fields) the host
// writes on its output.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_http_testing/testing.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad/vista.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_cities/cities.hpp"
#include "velmor_store/store.hpp"

extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

namespace dialogo_ventana {

namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
namespace pht = platform_http_testing;
namespace fwt = fendrix_widget_testing;
namespace dg = velmor_app_fendrix::dialog;
namespace dc = velmor_app_fendrix::dialog_ciudad;
namespace vm = velmor_app_fendrix::model;
using namespace std::chrono_literals;
using Vista = fendrix_compositor::View<vm::Msg>;

// The host's window: 24 px of padding, the 120 × 28 button, 8 px, the
// 22-px status line.
constexpr int kBotonX = 24 + 60, kBotonY = 24 + 14;
constexpr int kEstadoY = 24 + 28 + 8;

pgt::Rgb rgb_de(fendrix_compositor::Color c) {
  const auto canal = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return {canal(c.r), canal(c.g), canal(c.b)};
}
// `arriba` at alpha a over `abajo`.
pgt::Rgb sobre(fendrix_compositor::Color arriba, float a, fendrix_compositor::Color abajo) {
  return rgb_de({arriba.r * a + abajo.r * (1 - a), arriba.g * a + abajo.g * (1 - a), arriba.b * a + abajo.b * (1 - a), 1});
}
int distancia(pgt::Rgb a, pgt::Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }
bool cerca_de(pgt::Rgb a, pgt::Rgb b, int tol = 3) { return distancia(a, b) <= tol; }
int cuantos(const pgt::Screenshot& s, fendrix_layout::Rect r, pgt::Rgb color, int tol) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) n += cerca_de(s.at(x, y), color, tol);
  return n;
}

// The dialog laid out as the host lays it out at the window's size.
class Plano {
 public:
  Plano(const vm::Model& m, float w, float h) : c_(std::move(*dg::dialog_overlay(m, m.theme)), w, h) {}
  fendrix_layout::Rect texto(const std::string& t) const {
    const auto r = c_.rect(fwt::Busca::texto(t));
    if (!r) ADD_FAILURE() << "no text " << t;
    return r.value_or(fendrix_layout::Rect{});
  }
  fendrix_layout::Rect etiqueta(const std::string& t) const {
    const auto r = c_.rect(fwt::Busca::etiqueta(t));
    if (!r) ADD_FAILURE() << "no label " << t;
    return r.value_or(fendrix_layout::Rect{});
  }
  fendrix_layout::Rect tarjeta() const { return c_.rect_de(1).value_or(fendrix_layout::Rect{}); }
  // The middle of a field row's slot, by the row's label.
  std::pair<int, int> campo(const std::string& rotulo) const {
    const auto r = texto(rotulo);
    return {static_cast<int>(r.x + 112 + 6 + 60), static_cast<int>(r.y + r.h / 2)};
  }

 private:
  fwt::Cuadro<vm::Msg> c_;
};

std::pair<int, int> centro(fendrix_layout::Rect r) {
  return {static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2)};
}

class Anfitrion {
 public:
  Anfitrion(const std::filesystem::path& dir, const std::string& geocoder) {
    hijo_ = pwt::launch({VELMOR_APP_HOST,
                         {},
                         {"VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation", "FENDRIX_TIMING=",
                          "XDG_CONFIG_HOME=" + dir.string(), "HOME=" + dir.string(),
                          "VELMOR_HOST_DB=" + (dir / "biblioteca.sqlite").string(),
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
  void clic(std::pair<int, int> p) const {
    xdotool({"mousemove", "--sync", "--window", std::to_string(ventana_), std::to_string(p.first),
             std::to_string(p.second)});
    xdotool({"click", "1"});
  }
  // Away from every control, so that no hover colours what is measured.
  void aparcar() const { xdotool({"mousemove", "--sync", "--window", std::to_string(ventana_), "1190", "850"}); }
  void enfocar() const { xdotool({"windowfocus", "--sync", std::to_string(ventana_)}); }
  void teclear(const std::string& texto) const { xdotool({"type", "--delay", "40", "--", texto}); }
  void tecla(const std::string& nombre) const { xdotool({"key", nombre}); }
  pgt::Screenshot captura(const std::function<bool(const pgt::Screenshot&)>& bien) const {
    return pgt::wait_for(display_, ventana_, bien, 15.0);
  }
  // The n-th time the host has written `linea` (a whole line).
  bool escribio(const std::string& linea, std::size_t n = 1) {
    return pwt::wait_for_output(hijo_, linea + "\n", n, 20s);
  }
  // The n-th time the host has written `texto` anywhere.
  bool aparece(const std::string& texto, std::size_t n = 1) { return pwt::wait_for_output(hijo_, texto, n, 20s); }
  std::string salida() const { return hijo_.output(); }

 private:
  pwt::Child hijo_;
  _XDisplay* display_ = nullptr;
  std::uint64_t ventana_ = 0;
};

struct Biblioteca {
  std::size_t contactos = 0, cartas = 0;
  std::vector<velmor_model::Contact> lista_contactos;
  std::vector<velmor_model::Chart> lista_cartas;
};
Biblioteca leer_biblioteca(const std::filesystem::path& db) {
  Biblioteca b;
  auto store = velmor_store::Store::open(db);
  if (!store) {
    ADD_FAILURE() << "the library does not open";
    return b;
  }
  if (auto c = store->list_all_contacts()) b.lista_contactos = c->rows;
  if (auto c = store->list_all_charts()) b.lista_cartas = c->rows;
  b.contactos = b.lista_contactos.size();
  b.cartas = b.lista_cartas.size();
  return b;
}

TEST(DialogoVentana, NewChartTypedCheckedCreatedAndRefusedOnTheRealWindow) {
  std::string plantilla = (std::filesystem::temp_directory_path() / "velmor_dialogo_XXXXXX").string();
  ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
  const std::filesystem::path dir = plantilla;
  const fendrix_theme::Theme tema = vm::Model{}.theme;
  pht::LoopbackServer geocoder([](const pht::Recorded&) { return pht::Answer::json(200, "[]"); });
  {
    Anfitrion h(dir, geocoder.url("/search"));
    ASSERT_TRUE(h.lista());
    const pgt::Screenshot s0 = h.captura([](const pgt::Screenshot&) { return true; });
    const float W = static_cast<float>(s0.width), H = static_cast<float>(s0.height);
    ASSERT_EQ(s0.width, 1200u);
    const pgt::Rgb velado = sobre(tema.bg_app, 0.6f, tema.bg_panel);
    const std::pair<int, int> lejos{1100, static_cast<int>(H) - 40};
    const auto con_dialogo = [&](const pgt::Screenshot& s) { return cerca_de(s.at(lejos.first, lejos.second), velado); };
    const auto sin_dialogo = [&](const pgt::Screenshot& s) {
      return cerca_de(s.at(lejos.first, lejos.second), rgb_de(tema.bg_panel));
    };

    // The host's model at each step, as far as the layout depends on it.
    vm::Model espejo;
    dg::NewChartForm f;
    espejo.dialog = dg::Dialog(f);
    espejo.dialog_field = dg::DialogField::Contact;
    // The host keeps the card's top edge from the opening on.
    espejo.dialog_top = dg::dialog_opening_top(espejo, espejo.theme);
    const auto forma = [&]() -> dg::NewChartForm& { return std::get<dg::NewChartForm>(*espejo.dialog); };

    // 1. "Nueva carta": the backdrop dims the window, the card spans 390 to
    // 810, "Crear" on the accent.
    h.clic({kBotonX, kBotonY});
    h.aparcar();
    const pgt::Screenshot s1 = h.captura(con_dialogo);
    pgt::save_png(s1, "velmor_app_dialogo_abierto");
    ASSERT_TRUE(con_dialogo(s1)) << "the backdrop over bg_panel";
    {
      const Plano p(espejo, W, H);
      const fendrix_layout::Rect t = p.tarjeta();
      EXPECT_EQ(t.w, 420.0f);
      const int y = static_cast<int>(t.y + t.h / 2);
      int x0 = -1, x1 = -1;
      for (int x = 300; x < 900; ++x) {
        if (cerca_de(s1.at(x, y), velado, 6)) continue;
        if (x0 < 0) x0 = x;
        x1 = x + 1;
      }
      EXPECT_NEAR(x0, 390, 2);
      EXPECT_NEAR(x1, 810, 2);
      const fendrix_layout::Rect crear = p.texto("Crear");
      EXPECT_TRUE(cerca_de(s1.at(static_cast<int>(crear.x + crear.w + 6), static_cast<int>(crear.y + crear.h / 2)),
                           rgb_de(tema.accent)))
          << "Crear's button on the accent";
    }

    // 2. "Ana" in Contacto, then its create row: the list closes, Etiqueta
    // has the focus.
    h.enfocar();
    h.teclear("Ana");
    forma().name = "Ana";
    const fendrix_layout::Rect fila_crear = Plano(espejo, W, H).texto("Crear contacto «Ana»");
    const auto con_fila = [&](const pgt::Screenshot& s) { return cuantos(s, fila_crear, rgb_de(tema.fg_text), 40) > 20; };
    ASSERT_TRUE(con_fila(h.captura(con_fila))) << "the create row under the contact field";
    h.clic(centro(fila_crear));
    espejo.dialog_field = dg::DialogField::Label;
    h.aparcar();
    const Plano p2(espejo, W, H);
    const auto [ex, ey] = p2.campo("Etiqueta");
    // The list gone: it floated over Tipo's row, whose label shows again.
    const fendrix_layout::Rect tipo = p2.texto("Tipo");
    const auto en_etiqueta = [&](const pgt::Screenshot& s) {
      return cuantos(s, tipo, rgb_de(tema.fg_muted), 40) > 10 &&
             cerca_de(s.at(ex + 100, ey + 6), rgb_de(tema.bg_input_focus), 16);
    };
    const pgt::Screenshot s2 = h.captura(en_etiqueta);
    pgt::save_png(s2, "velmor_app_dialogo_contacto");
    EXPECT_TRUE(en_etiqueta(s2)) << "the list gone and the label's input focused";

    // 3. A date that does not exist: the form stays with it, the error shown.
    h.clic(p2.campo("Fecha"));
    h.tecla("ctrl+a");
    h.teclear("2024-02-30");
    ASSERT_TRUE(h.aparece("formulario: fecha=2024-02-30 ")) << h.salida();
    h.tecla("Return");
    ASSERT_TRUE(h.escribio("estado: error: Fecha inválida (usa AAAA-MM-DD)")) << h.salida();
    const fendrix_layout::Rect estado{24, kEstadoY, 500, 22};
    const auto con_error = [&](const pgt::Screenshot& s) {
      return con_dialogo(s) && cuantos(s, estado, sobre(tema.bg_app, 0.6f, tema.fg_destructive), 30) > 20;
    };
    const pgt::Screenshot s3 = h.captura(con_error);
    pgt::save_png(s3, "velmor_app_dialogo_fecha_mala");
    EXPECT_TRUE(con_error(s3)) << "the dialog stays, the error line in fg_destructive";
    EXPECT_NE(h.salida().find("fecha=2024-02-30"), std::string::npos);

    // 4. The date retyped, the time typed, the hour stepped up twice.
    h.tecla("ctrl+a");
    h.teclear("1990-03-15");
    h.clic(p2.campo("Hora"));
    h.tecla("ctrl+a");
    h.teclear("07:05");
    ASSERT_TRUE(h.escribio("formulario: fecha=1990-03-15 hora=07:05 tipo=0 contacto=Ana lugar=")) << h.salida();
    const fendrix_layout::Rect hora = p2.texto("Hora");
    const fendrix_layout::Rect tarjeta = p2.tarjeta();
    const std::pair<int, int> arriba{static_cast<int>(tarjeta.x + tarjeta.w - 16 - 22 - 6 - 11),
                                     static_cast<int>(hora.y + hora.h / 2 - 7)};
    h.clic(arriba);
    h.clic(arriba);
    ASSERT_TRUE(h.escribio("formulario: fecha=1990-03-15 hora=09:05 tipo=0 contacto=Ana lugar=")) << h.salida();
    h.aparcar();
    pgt::save_png(h.captura([](const pgt::Screenshot&) { return true; }), "velmor_app_dialogo_hora");

    // 5. "Lima" in Ciudad, then the atlas's Lima: the place line in the accent.
    const auto [cx, cy] = p2.campo("Ciudad");
    h.clic({cx, cy});
    h.teclear("Lima");
    espejo.dialog_field = dg::DialogField::City;
    forma().city = "Lima";
    {
      // The drop-down below the city field, as its click reported the field.
      Plano p(espejo, W, H);
      const fendrix_layout::Rect rotulo = p.texto("Ciudad");
      espejo.city_picker.ancla = {rotulo.x + 112 + 6, rotulo.y + rotulo.h / 2 - 13, tarjeta.x + tarjeta.w - 16 - (rotulo.x + 118), 26};
    }
    espejo.city_picker.abierto = true;
    auto menu = dc::city_dropdown(espejo, tema);
    ASSERT_TRUE(menu);
    const fwt::Cuadro<vm::Msg> menu_plano(std::move(*menu), W, H);
    const auto lima = menu_plano.rect(fwt::Busca::texto("Lima, PE"));
    ASSERT_TRUE(lima) << "the atlas's Lima in the drop-down";
    const auto con_lima = [&](const pgt::Screenshot& s) { return cuantos(s, *lima, rgb_de(tema.fg_text), 40) > 10; };
    ASSERT_TRUE(con_lima(h.captura(con_lima))) << "the drop-down lists Lima, PE";
    h.clic(centro(*lima));
    forma().city = "Lima, PE";
    const auto hits = velmor_cities::search("Lima", 8);
    const auto elegida = std::find_if(hits.begin(), hits.end(), [](const velmor_cities::City& c) { return c.label() == "Lima, PE"; });
    ASSERT_NE(elegida, hits.end());
    const velmor_cities::City& atlas_lima = *elegida;
    forma().place = "Lima, PE";
    forma().lat = atlas_lima.lat;
    forma().lon = atlas_lima.lon;
    forma().offset_min = -240;
    espejo.city_picker = {};
    ASSERT_TRUE(h.escribio("formulario: fecha=1990-03-15 hora=09:05 tipo=0 contacto=Ana lugar=Lima, PE")) << h.salida();
    h.aparcar();
    const Plano p5(espejo, W, H);
    const fendrix_layout::Rect linea = p5.texto(fmt::format("Lima, PE  ·  {:.2f}°, {:.2f}°  ·  UTC-4", atlas_lima.lat, atlas_lima.lon));
    const auto con_linea = [&](const pgt::Screenshot& s) { return cuantos(s, linea, rgb_de(tema.accent), 40) > 20; };
    const pgt::Screenshot s5 = h.captura(con_linea);
    pgt::save_png(s5, "velmor_app_dialogo_lugar");
    EXPECT_TRUE(con_linea(s5)) << "the place line in the accent";

    // 6. Enter: the dialog gone, one contact and one chart in the file.
    h.tecla("Return");
    ASSERT_TRUE(h.escribio("estado: Carta creada: Carta nueva")) << h.salida();
    const pgt::Screenshot s6 = h.captura(sin_dialogo);
    pgt::save_png(s6, "velmor_app_dialogo_creada");
    EXPECT_TRUE(sin_dialogo(s6));
    EXPECT_GT(cuantos(s6, estado, rgb_de(tema.fg_muted), 40), 20) << "the status line says so";
    EXPECT_NE(h.salida().find("cargar "), std::string::npos);
    {
      const Biblioteca b = leer_biblioteca(dir / "biblioteca.sqlite");
      ASSERT_EQ(b.contactos, 1u);
      EXPECT_EQ(b.lista_contactos[0].name, "Ana");
      ASSERT_EQ(b.cartas, 1u);
      const velmor_model::StoredBirthData& bd = b.lista_cartas[0].birth_data;
      EXPECT_EQ((std::vector<int>{bd.year, int(bd.month), int(bd.day), int(bd.hour), int(bd.minute)}),
                (std::vector<int>{1990, 3, 15, 9, 5}));
      // Lima kept summer time from January to March 1990: UTC-4 that morning.
      EXPECT_EQ(bd.tz_offset_minutes, -240);
      EXPECT_EQ(bd.birthplace_label, std::optional<std::string>("Lima, PE"));
      EXPECT_EQ(b.lista_cartas[0].contact_id, b.lista_contactos[0].id);
    }

    // 7. Again, Ana picked from the list, a synastry: refused by the store
    // for want of a related chart, every field kept.
    h.clic({kBotonX, kBotonY});
    h.aparcar();
    ASSERT_TRUE(con_dialogo(h.captura(con_dialogo)));
    dg::NewChartForm g;
    g.place = "Lima, PE";
    g.city = g.place;  // the place carried over shows in the field
    espejo.dialog = dg::Dialog(g);
    espejo.dialog_field = dg::DialogField::Contact;
    {
      velmor_app_fendrix::library::NavNode ana;
      ana.key = "c:" + velmor_model::ContactId::create().to_string();
      ana.label = "Ana";
      ana.kind = velmor_app_fendrix::library::NavKind::Contact;
      espejo.nav = {ana};
    }
    espejo.dialog_top = dg::dialog_opening_top(espejo, espejo.theme);
    const Plano p7(espejo, W, H);
    const fendrix_layout::Rect fila_ana = p7.texto("Ana");
    const auto con_ana = [&](const pgt::Screenshot& s) { return cuantos(s, fila_ana, rgb_de(tema.fg_text), 40) > 5; };
    ASSERT_TRUE(con_ana(h.captura(con_ana))) << "Ana in the contact list";
    h.clic(centro(fila_ana));
    ASSERT_TRUE(h.escribio("formulario: fecha=1990-03-15 hora=09:05 tipo=0 contacto=Ana lugar=Lima, PE", 2))
        << h.salida();
    forma().name = "Ana";
    espejo.dialog_field = dg::DialogField::Label;  // the pick moves the focus on: the list goes
    h.clic(centro(Plano(espejo, W, H).texto("radix")));
    forma().kind_open = true;
    const fendrix_layout::Rect sinastria = Plano(espejo, W, H).texto("sinastría");
    const auto con_tipos = [&](const pgt::Screenshot& s) { return cuantos(s, sinastria, rgb_de(tema.fg_text), 40) > 10; };
    ASSERT_TRUE(con_tipos(h.captura(con_tipos))) << "the kind list open";
    h.clic(centro(sinastria));
    ASSERT_TRUE(h.escribio("formulario: fecha=1990-03-15 hora=09:05 tipo=8 contacto=Ana lugar=Lima, PE")) << h.salida();
    forma().kind_open = false;
    forma().kind = 8;
    h.tecla("Return");
    const std::string refusal = "estado: error: crear carta: ";
    ASSERT_TRUE(h.aparece(refusal)) << h.salida();
    h.aparcar();
    const pgt::Screenshot s7 = h.captura(con_error);
    pgt::save_png(s7, "velmor_app_dialogo_sinastria");
    EXPECT_TRUE(con_error(s7)) << "the dialog stays with the store's refusal";
    const std::string salida7 = h.salida();
    const auto pos = salida7.rfind(refusal);
    ASSERT_NE(pos, std::string::npos) << salida7;
    EXPECT_NE(salida7.substr(pos, salida7.find('\n', pos) - pos).find("related_chart"), std::string::npos) << salida7;
    EXPECT_NE(salida7.rfind("formulario: fecha=1990-03-15 hora=09:05 tipo=8 contacto=Ana lugar=Lima, PE"),
              std::string::npos);

    // 8. The calendar: opened, day 5 picked, closed.
    const Plano p8(espejo, W, H);
    const fendrix_layout::Rect fecha = p8.texto("Fecha");
    const fendrix_layout::Rect t8 = p8.tarjeta();
    h.clic({static_cast<int>(t8.x + t8.w - 16 - 14), static_cast<int>(fecha.y + fecha.h / 2)});
    forma().cal_open = true;
    forma().cal_year = 1990;
    forma().cal_month = 3;
    const Plano p8b(espejo, W, H);
    const fendrix_layout::Rect dias = p8b.etiqueta("Días del mes");
    const auto con_calendario = [&](const pgt::Screenshot& s) { return cuantos(s, dias, rgb_de(tema.fg_text), 40) > 60; };
    const auto borde = [&](const pgt::Screenshot& s) {
      const int x = static_cast<int>(t8.x + t8.w / 2);
      // From the status line's top: at the card's middle, right of the
      // host's 500-px status box, the veil runs down to the card.
      for (int y = kEstadoY; y < static_cast<int>(s.height); ++y)
        if (!cerca_de(s.at(x, y), velado, 6)) return y;
      return -1;
    };
    h.aparcar();
    // Waited for whole: the days drawn and the card's top raised as far as
    // the grown card must rise to stay in the window
    // (a capture can land while a frame is still reaching the screen).
    const pgt::Screenshot s8 = h.captura([&](const pgt::Screenshot& s) {
      return con_calendario(s) && std::abs(borde(s) - static_cast<int>(p8b.tarjeta().y)) <= 2;
    });
    pgt::save_png(s8, "velmor_app_dialogo_calendario");
    ASSERT_TRUE(con_calendario(s8)) << "the month's days";
    EXPECT_NEAR(p8b.tarjeta().h - t8.h, 310.0f + 8.0f, 0.5f);
    EXPECT_NEAR(borde(s8), p8b.tarjeta().y, 2) << "the card grown by the block";
    h.clic(centro(p8b.etiqueta("5 de marzo de 1990")));
    ASSERT_TRUE(h.escribio("formulario: fecha=1990-03-05 hora=09:05 tipo=8 contacto=Ana lugar=Lima, PE")) << h.salida();
    h.aparcar();
    const auto cerrado = [&](const pgt::Screenshot& s) { return std::abs(borde(s) - static_cast<int>(t8.y)) <= 2; };
    const pgt::Screenshot s8b = h.captura(cerrado);
    pgt::save_png(s8b, "velmor_app_dialogo_dia");
    EXPECT_TRUE(cerrado(s8b)) << "the block closed";

    // 9. Escape: closed, the file as it was.
    const std::size_t cerrados = pwt::count_occurrences(h.salida(), "formulario: ninguno\n");
    h.tecla("Escape");
    ASSERT_TRUE(sin_dialogo(h.captura(sin_dialogo)));
    ASSERT_TRUE(h.escribio("formulario: ninguno", cerrados + 1)) << h.salida();
    const Biblioteca b = leer_biblioteca(dir / "biblioteca.sqlite");
    EXPECT_EQ(b.contactos, 1u);
    EXPECT_EQ(b.cartas, 1u);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace dialogo_ventana
