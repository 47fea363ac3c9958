// The modal dialog's view walked as nodes: the backdrop and the card, the
// rows of each form in their order, the fields as inputs or boxes, the
// contact and kind lists, the calendar's block, the time steps, the place
// line and the footer's buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/dialog_ops.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad/vista.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_model/ids.hpp"
#include "volka_localize/localize.hpp"

namespace dialogo_vista_prueba {

namespace dg = velmor_app_fendrix::dialog;
namespace vm = velmor_app_fendrix::model;
namespace lib = velmor_app_fendrix::library;
namespace fwt = fendrix_widget_testing;
using Vista = fendrix_compositor::View<vm::Msg>;
using fendrix_layout::Dimension;
using fendrix_layout::LengthPercentage;

const fendrix_theme::Theme kTema = fendrix_theme::Theme::default_();

// Every text of the subtree, depth first.
void textos(const Vista& v, std::vector<std::string>& out) {
  if (v.text) out.push_back(v.text->text);
  for (const Vista& c : v.children) textos(c, out);
}
std::vector<std::string> textos(const Vista& v) {
  std::vector<std::string> out;
  textos(v, out);
  return out;
}
// The first node of the subtree whose text is t; null when none.
const Vista* con_texto(const Vista& v, const std::string& t) {
  if (v.text && v.text->text == t) return &v;
  for (const Vista& c : v.children)
    if (const Vista* n = con_texto(c, t)) return n;
  return nullptr;
}

// What a row of the card is: its label cell's text for a field row, else a
// name for the other kinds of row.
std::string que_fila(const Vista& f) {
  if (f.style.position == fendrix_layout::Position::Absolute) return "flotante";
  if (f.style.size.height == Dimension::length(310.0f)) return "calendario";
  if (f.style.size.height == Dimension::length(24.0f)) return "lista";
  if (f.style.size.height == Dimension::length(18.0f)) return "lugar";
  if (f.style.margin.top == Dimension::length(6.0f)) return "pie";
  if (f.style.size.height == Dimension::length(26.0f)) return "titulo";
  if (!f.children.empty() && !f.children[0].children.empty() && f.children[0].children[0].text)
    return f.children[0].children[0].text->text;
  return "?";
}

const Vista* con_etiqueta(const Vista& v, const std::string& t);

struct Dibujo {
  Vista fondo;
  const Vista& tarjeta() const { return fondo.children.at(0); }
  const std::vector<Vista>& filas() const { return tarjeta().children; }
  std::vector<std::string> orden() const {
    std::vector<std::string> out;
    for (const Vista& f : filas()) out.push_back(que_fila(f));
    return out;
  }
  const Vista& fila(const std::string& que) const {
    for (const Vista& f : filas())
      if (que_fila(f) == que) return f;
    ADD_FAILURE() << "no row " << que;
    return fondo;
  }
  // The rows of the lists: those between the card's rows, then those of the
  // floating contact list.
  std::vector<const Vista*> lista() const {
    std::vector<const Vista*> out;
    for (const Vista& f : filas())
      if (que_fila(f) == "lista") out.push_back(&f);
    for (const Vista& f : filas())
      if (que_fila(f) == "flotante")
        for (const Vista& r : f.children) out.push_back(&r);
    return out;
  }
};

Dibujo dibujar(const vm::Model& m) {
  auto v = dg::dialog_overlay(m, kTema);
  if (!v) ADD_FAILURE() << "no view";
  return Dibujo{v ? std::move(*v) : Vista{}};
}

vm::Model con_carta(dg::NewChartForm f, dg::DialogField foco) {
  vm::Model m;
  m.dialog = dg::Dialog(std::move(f));
  m.dialog_field = foco;
  return m;
}

// The label of a picker row: its third child's text.
std::string rotulo_de_lista(const Vista& f) { return f.children.at(2).text ? f.children.at(2).text->text : "?"; }
bool marcada(const Vista& f) { return f.children.at(0).children.at(0).text.has_value(); }

lib::NavNode nodo(std::string key, std::string label, lib::NavKind kind) {
  lib::NavNode n;
  n.key = std::move(key);
  n.label = std::move(label);
  n.kind = kind;
  return n;
}

template <class P>
const P* mensaje(const std::optional<vm::Msg>& m) {
  return m ? std::get_if<P>(&*m) : nullptr;
}

TEST(DialogOverlay, NothingWithoutADialogAndEachFormsTitle) {
  EXPECT_FALSE(dg::dialog_overlay(vm::Model{}, kTema));
  dg::HoyLocForm hoy, donde;
  donde.add = false;
  struct Caso {
    dg::Dialog d;
    std::string titulo;
  };
  for (const Caso& c : {Caso{dg::NewContact{}, "Nuevo contacto"}, Caso{dg::NewChartForm{}, "Nueva carta"},
                        Caso{hoy, "Carta de hoy"}, Caso{donde, "¿Dónde estoy?"}}) {
    vm::Model m;
    m.dialog = c.d;
    const Dibujo d = dibujar(m);
    const Vista& t = d.filas().at(0);
    EXPECT_EQ(t.style.size, (fendrix_layout::Size<Dimension>{Dimension::percent(1.0f), Dimension::length(26.0f)}));
    ASSERT_EQ(t.children.size(), 1u);
    ASSERT_TRUE(t.children[0].text);
    EXPECT_EQ(t.children[0].text->text, c.titulo);
    EXPECT_EQ(t.children[0].text->size, 14.0f);
    EXPECT_EQ(t.children[0].text->color, kTema.fg_text);
  }
}

TEST(DialogOverlay, TheCardOverTheBackdropWhoseClickIsSwallowed) {
  const Dibujo d = dibujar(con_carta({}, dg::DialogField::Label));
  EXPECT_EQ(d.fondo.style.size, (fendrix_layout::Size<Dimension>{Dimension::percent(1.0f), Dimension::percent(1.0f)}));
  EXPECT_EQ(d.fondo.background, kTema.bg_app.with_alpha(0.6f));
  EXPECT_EQ(d.fondo.style.align_items, fendrix_layout::AlignItems::Center);
  EXPECT_EQ(d.fondo.style.justify_content, fendrix_layout::JustifyContent::Center);
  EXPECT_NE(mensaje<vm::msg::Refresh>(d.fondo.on_click), nullptr);
  EXPECT_EQ(vm::Msg(*d.fondo.on_click).index(), 108u);
  const Vista& t = d.tarjeta();
  EXPECT_EQ(t.style.size.width, Dimension::length(420.0f));
  EXPECT_EQ(t.style.padding, (fendrix_layout::Edges<LengthPercentage>{
                                 LengthPercentage::length(16.0f), LengthPercentage::length(16.0f),
                                 LengthPercentage::length(14.0f), LengthPercentage::length(14.0f)}));
  EXPECT_EQ(t.style.gap.height, LengthPercentage::length(8.0f));
  EXPECT_EQ(t.style.flex_direction, fendrix_layout::FlexDirection::Column);
  EXPECT_EQ(t.corner_radius, 12.0);
  EXPECT_TRUE(t.painter);
  EXPECT_FALSE(t.background);
  EXPECT_FALSE(t.semantics);
  // To a screen reader the ground is the dialog, named by its title.
  ASSERT_TRUE(d.fondo.semantics);
  EXPECT_EQ(d.fondo.semantics->role, fendrix_compositor::Role::Dialog);
  ASSERT_TRUE(d.fondo.semantics->label);
  EXPECT_EQ(*d.fondo.semantics->label, volka_localize::t("velmor-new-chart"));
}

TEST(DialogOverlay, NewChartRowsInOrderAndWhatOpensBetweenThem) {
  dg::NewChartForm f;
  EXPECT_EQ(dibujar(con_carta(f, dg::DialogField::Label)).orden(),
            (std::vector<std::string>{"titulo", "Contacto", "Tipo", "Etiqueta", "Fecha", "Hora", "Ciudad", "lugar", "pie"}));
  f.kind_open = true;
  f.cal_open = true;
  f.place = "Lima, PE";
  f.name = "x";
  // The contact list floats over the rows, drawn after them all.
  std::vector<std::string> esperado{"titulo", "Contacto", "Tipo"};
  esperado.insert(esperado.end(), 13, "lista");
  esperado.insert(esperado.end(), {"Etiqueta", "Fecha", "calendario", "Hora", "Ciudad", "lugar", "pie", "flotante"});
  vm::Model alta = con_carta(f, dg::DialogField::Contact);
  alta.window_size = {1200.0f, 2000.0f};  // a window that holds them all
  const Dibujo d = dibujar(alta);
  EXPECT_EQ(d.orden(), esperado);
  const Vista& c = d.fila("calendario");
  EXPECT_EQ(c.style.size.width, Dimension::percent(1.0f));
  ASSERT_EQ(c.children.size(), 1u);
  EXPECT_EQ(c.children[0].style.size.width, Dimension::length(240.0f));  // the calendar widget, centred
  EXPECT_EQ(c.style.justify_content, fendrix_layout::JustifyContent::Center);
}

// Rows taller than the window leaves the card scroll between the title and
// the footer, within 16 px of the window's edges; rows that fit do not.
TEST(DialogOverlay, RowsTallerThanTheWindowScrollBetweenTitleAndFooter) {
  dg::NewChartForm f;
  f.kind_open = true;
  f.cal_open = true;
  vm::Model m = con_carta(f, dg::DialogField::Label);
  m.window_size = {900.0f, 650.0f};
  // Contacto, Tipo, 13 kinds, Etiqueta, Fecha, the calendar, Hora, Ciudad,
  // the place line.
  const float filas = 30.0f * 6 + 24.0f * 13 + 310.0f + 18.0f + 8.0f * 20;
  const auto e = dg::dialog_rows_extent(m, kTema);
  EXPECT_FLOAT_EQ(e.content, filas);
  EXPECT_FLOAT_EQ(e.viewport, 650.0f - 32.0f - (28.0f + 26.0f + 36.0f + 16.0f));
  m.dialog_scroll = 1e6f;
  const Dibujo d = dibujar(m);
  ASSERT_EQ(d.filas().size(), 3u);
  EXPECT_EQ(que_fila(d.filas()[0]), "titulo");
  EXPECT_EQ(que_fila(d.filas()[2]), "pie");
  const Vista& area = d.filas()[1];
  EXPECT_EQ(area.style.size.height, Dimension::length(e.viewport));
  ASSERT_TRUE(area.rare_or_default().on_scroll);
  // Held at the rows' foot, however far it was asked to go.
  EXPECT_EQ(area.children.at(0).style.inset.top, Dimension::length(-(e.content - e.viewport)));
  // The rows, in their order, inside it.
  EXPECT_EQ(que_fila(area.children.at(0).children.at(0).children.at(1)), "Tipo");

  m.window_size = {1200.0f, 2000.0f};
  EXPECT_EQ(dibujar(m).filas().size(), 2u + 21u);
  const auto holgada = dg::dialog_rows_extent(m, kTema);
  EXPECT_FLOAT_EQ(holgada.content, holgada.viewport);
}

TEST(DialogOverlay, OtherFormsRows) {
  vm::Model m;
  m.dialog = dg::Dialog(dg::NewContact{});
  EXPECT_EQ(dibujar(m).orden(), (std::vector<std::string>{"titulo", "Nombre", "pie"}));
  m.dialog = dg::Dialog(dg::HoyLocForm{});
  EXPECT_EQ(dibujar(m).orden(), (std::vector<std::string>{"titulo", "Etiqueta", "Ciudad", "Latitud", "Longitud", "pie"}));
  // The new-city rows sit under the city row.
  m.city_picker.alta = velmor_app_fendrix::dialog_ciudad::AltaCiudad{};
  const auto alta = velmor_app_fendrix::dialog_ciudad::city_alta_rows(m, kTema);
  const Dibujo d = dibujar(m);
  ASSERT_EQ(d.filas().size(), 6 + alta.size());
  EXPECT_EQ(textos(d.filas()[3]), textos(alta[0]));
  EXPECT_EQ(que_fila(d.filas()[3 + alta.size()]), "Latitud");
}

TEST(DialogOverlay, TheFocusedFieldIsTheInputTheOthersClickableBoxes) {
  dg::NewChartForm f;
  f.label = "Carta de Ana";
  f.date = "1990-03-15";
  for (const dg::DialogField foco : {dg::DialogField::Label, dg::DialogField::Date}) {
    vm::Model m = con_carta(f, foco);
    m.dialog_input.set_text(m.dialog->field(foco));
    const Dibujo d = dibujar(m);
    for (const auto& [nombre, campo] : {std::pair{"Etiqueta", dg::DialogField::Label}, std::pair{"Fecha", dg::DialogField::Date}}) {
      const Vista& slot = d.fila(nombre).children.at(1);
      EXPECT_EQ(slot.style.size.height, Dimension::length(28.0f));
      EXPECT_EQ(slot.style.flex_grow, 1.0f);
      const Vista& dentro = slot.children.at(0);
      ASSERT_TRUE(dentro.rare && dentro.rare->on_click_at);
      const std::optional<vm::Msg> clic = (*dentro.rare->on_click_at)(31.0f, 5.0f, 200.0f, 26.0f);
      // Either way a text field named by its row, holding the field's text.
      ASSERT_TRUE(dentro.semantics && dentro.semantics->label && dentro.semantics->value) << nombre;
      EXPECT_EQ(dentro.semantics->role, fendrix_compositor::Role::TextInput);
      EXPECT_EQ(*dentro.semantics->label, nombre);
      EXPECT_EQ(*dentro.semantics->value, m.dialog->field(campo));
      if (campo == foco) {
        EXPECT_EQ(dentro.semantics->focused, std::optional(true));
        const auto* e = mensaje<vm::msg::DialogInput>(clic);
        ASSERT_NE(e, nullptr) << nombre;
        EXPECT_EQ(e->field, campo);
        EXPECT_TRUE(std::holds_alternative<fendrix_widget_text_input::TextInputEvent::PointerDown>(e->ev.valor));
      } else {
        EXPECT_NE(dentro.semantics->focused, std::optional(true));
        EXPECT_EQ(dentro.style.size.height, Dimension::length(26.0f));
        EXPECT_EQ(dentro.background, kTema.bg_panel);
        EXPECT_EQ(dentro.hover_background, kTema.bg_row_hover);
        EXPECT_EQ(dentro.corner_radius, 4.0);
        ASSERT_EQ(dentro.children.size(), 1u);
        EXPECT_EQ(dentro.children[0].text->text, m.dialog->field(campo));
        EXPECT_EQ(dentro.children[0].text->size, 12.0f);
        EXPECT_EQ(dentro.children[0].text->color, kTema.fg_text);
        const auto* c = mensaje<vm::msg::DialogFieldClick>(clic);
        ASSERT_NE(c, nullptr) << nombre;
        EXPECT_EQ(c->field, campo);
        EXPECT_EQ(c->x, 31.0f);
      }
    }
  }
}

// Every field and button reachable by role and name, whichever field is
// being edited.
void accesibles(const Vista& v, std::vector<std::string>& out) {
  if (v.semantics && v.semantics->label &&
      (v.semantics->role == fendrix_compositor::Role::TextInput || v.semantics->role == fendrix_compositor::Role::Button))
    out.push_back((v.semantics->role == fendrix_compositor::Role::Button ? "boton " : "campo ") + *v.semantics->label);
  for (const Vista& c : v.children) accesibles(c, out);
}

TEST(DialogOverlay, EveryFieldAndButtonHasItsRoleAndName) {
  const std::vector<std::string> esperado{"campo Contacto",       "boton Tipo: radix",    "campo Etiqueta",
                                          "campo Fecha",          "boton Calendario",     "campo Hora",
                                          "boton Una hora más",   "boton Una hora menos", "boton Un minuto más",
                                          "boton Un minuto menos", "campo Ciudad",        "boton Cancelar",
                                          "boton Crear"};
  for (const dg::DialogField foco : {dg::DialogField::Contact, dg::DialogField::Time, dg::DialogField::City}) {
    std::vector<std::string> hallados;
    accesibles(dibujar(con_carta({}, foco)).tarjeta(), hallados);
    EXPECT_EQ(hallados, esperado) << static_cast<int>(foco);
  }
}

TEST(DialogOverlay, FooterCancelsAndConfirmsThePrimaryOnTheAccent) {
  const Dibujo d = dibujar(con_carta({}, dg::DialogField::Label));
  const Vista& pie = d.fila("pie");
  EXPECT_EQ(pie.style.justify_content, fendrix_layout::JustifyContent::End);
  EXPECT_EQ(pie.style.size.height, Dimension::length(30.0f));
  EXPECT_EQ(pie.style.gap.width, LengthPercentage::length(8.0f));
  ASSERT_EQ(pie.children.size(), 2u);
  const Vista& cancelar = pie.children[0];
  const Vista& crear = pie.children[1];
  EXPECT_EQ(textos(cancelar), std::vector<std::string>{"Cancelar"});
  EXPECT_EQ(textos(crear), std::vector<std::string>{"Crear"});
  EXPECT_NE(mensaje<vm::msg::DialogCancel>(cancelar.on_click), nullptr);
  EXPECT_NE(mensaje<vm::msg::DialogConfirm>(crear.on_click), nullptr);
  EXPECT_EQ(crear.background, kTema.accent);
  EXPECT_EQ(con_texto(crear, "Crear")->text->color, kTema.bg_app);
  EXPECT_EQ(cancelar.background, kTema.bg_panel);
  EXPECT_EQ(con_texto(cancelar, "Cancelar")->text->color, kTema.fg_text);
  for (const Vista* b : {&cancelar, &crear}) {
    EXPECT_EQ(b->style.size.height, Dimension::length(28.0f));
    EXPECT_EQ(b->corner_radius, 5.0);
    EXPECT_EQ(b->hover_background, kTema.bg_row_hover);
    EXPECT_EQ(b->children.size(), 2u);  // the glyph, then the text
  }
}

// The focused button wears the ring and is the one a screen reader is told
// has the focus; «Crear», on the accent, wears it in the text colour.
TEST(DialogOverlay, TheFocusedButtonWearsTheRing) {
  for (const auto& [foco, nombre, color] :
       {std::tuple{dg::DialogField::CancelButton, "Cancelar", kTema.border_focus},
        std::tuple{dg::DialogField::ConfirmButton, "Crear", kTema.fg_text},
        std::tuple{dg::DialogField::KindButton, "Tipo: radix", kTema.border_focus}}) {
    SCOPED_TRACE(nombre);
    const Dibujo d = dibujar(con_carta({}, foco));
    const Vista* b = con_etiqueta(d.tarjeta(), nombre);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->rare && b->rare->border);
    EXPECT_EQ(b->rare->border->color, color);
    EXPECT_EQ(b->semantics->focused, std::optional(true));
    for (const std::string otro : {"Cancelar", "Crear", "Tipo: radix"}) {
      if (otro == nombre) continue;
      const Vista* o = con_etiqueta(d.tarjeta(), otro);
      ASSERT_NE(o, nullptr);
      EXPECT_FALSE(o->rare && o->rare->border) << otro;
    }
  }
}

TEST(DialogOverlay, FourTimeStepsHoursThenMinutesUpThenDown) {
  const Dibujo d = dibujar(con_carta({}, dg::DialogField::Label));
  const Vista& hora = d.fila("Hora");
  ASSERT_EQ(hora.children.size(), 4u);
  std::vector<std::pair<int, int>> pasos;
  for (std::size_t col = 2; col < 4; ++col) {
    EXPECT_EQ(hora.children[col].style.size,
              (fendrix_layout::Size<Dimension>{Dimension::length(22.0f), Dimension::length(28.0f)}));
    for (const Vista& paso : hora.children[col].children) {
      EXPECT_EQ(paso.style.size.height, Dimension::length(13.0f));
      const auto* p = mensaje<vm::msg::DialogTimeStep>(paso.on_click);
      ASSERT_NE(p, nullptr);
      pasos.emplace_back(p->unit, p->steps);
    }
  }
  EXPECT_EQ(pasos, (std::vector<std::pair<int, int>>{{1, 1}, {1, -1}, {0, 1}, {0, -1}}));
}

TEST(DialogOverlay, ContactListFiltersCapsAtSixAndOffersToCreate) {
  const std::vector<std::string> nombres{"Ana Ruiz", "Bruno", "Mariana", "José", "Jose Luis", "Diana", "Luciana", "Zoe"};
  std::vector<lib::NavNode> nav;
  nav.push_back(nodo("g:x", "Ana grupo", lib::NavKind::Group));
  std::vector<velmor_model::ContactId> ids;
  for (const std::string& n : nombres) {
    ids.push_back(velmor_model::ContactId::create());
    nav.push_back(nodo("c:" + ids.back().to_string(), n, lib::NavKind::Contact));
  }
  nav.push_back(nodo("c:__hoy__", "Ana de hoy", lib::NavKind::Contact));
  struct Caso {
    std::string name;
    std::vector<std::string> filas;
  };
  for (const Caso& c : {
           Caso{"", {"Ana Ruiz", "Bruno", "Mariana", "José", "Jose Luis", "Diana"}},
           Caso{"  ana ", {"Ana Ruiz", "Mariana", "Diana", "Luciana", "Crear contacto «ana»"}},
           Caso{"JOSE LUIS", {"Jose Luis"}},
           Caso{"JOSÉ", {"José", "Crear contacto «JOSÉ»"}},
       }) {
    dg::NewChartForm f;
    f.name = c.name;
    f.contact = ids[2];
    vm::Model m = con_carta(f, dg::DialogField::Contact);
    m.nav = nav;
    const Dibujo d = dibujar(m);
    std::vector<std::string> filas;
    for (const Vista* v : d.lista()) filas.push_back(rotulo_de_lista(*v));
    EXPECT_EQ(filas, c.filas) << '"' << c.name << '"';
    for (const Vista* v : d.lista()) {
      EXPECT_EQ(v->style.padding.left, LengthPercentage::length(4.0f));
      const std::string r = rotulo_de_lista(*v);
      if (r.starts_with("Crear")) {
        const auto* foco = mensaje<vm::msg::DialogFocus>(v->on_click);
        ASSERT_NE(foco, nullptr);
        EXPECT_EQ(foco->field, dg::DialogField::Label);
        EXPECT_FALSE(marcada(*v));
      } else {
        const auto* pick = mensaje<vm::msg::ContactPick>(v->on_click);
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(nombres[static_cast<std::size_t>(std::find(ids.begin(), ids.end(), pick->contact) - ids.begin())], r);
        EXPECT_EQ(marcada(*v), r == "Mariana");
      }
    }
  }
}

TEST(DialogOverlay, KindListThirteenKindsInItsOrderTheCurrentChecked) {
  dg::NewChartForm f;
  f.kind_open = true;
  f.kind = 8;
  const Dibujo d = dibujar(con_carta(f, dg::DialogField::Label));
  const std::vector<std::uint8_t> orden{0, 1, 6, 7, 2, 3, 4, 5, 12, 11, 8, 9, 10};
  const std::vector<std::string> rotulos{"radix",        "tránsito",  "revol. solar", "revol. lunar", "prog. secund.",
                                         "prog. terc.",  "prog. menor", "arco solar", "direc. primaria", "profección",
                                         "sinastría",    "compuesta", "davison"};
  const auto lista = d.lista();
  ASSERT_EQ(lista.size(), 13u);
  for (std::size_t i = 0; i < lista.size(); ++i) {
    EXPECT_EQ(rotulo_de_lista(*lista[i]), rotulos[i]);
    const auto* k = mensaje<vm::msg::ChartKindPick>(lista[i]->on_click);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(static_cast<int>(k->kind), orden[i]);
    EXPECT_EQ(marcada(*lista[i]), orden[i] == 8) << i;
  }
  // The kind button shows the current kind and the open list's arrow.
  const Vista& tipo = d.fila("Tipo");
  EXPECT_EQ(textos(tipo.children.at(1)), (std::vector<std::string>{"sinastría", "▴"}));
  EXPECT_NE(mensaje<vm::msg::ChartKindToggle>(tipo.children.at(1).on_click), nullptr);
}

TEST(DialogOverlay, PlaceLineOnANewChartWithAPlaceOnly) {
  struct Caso {
    std::int32_t offset;
    std::string linea;
  };
  for (const Caso& c : {Caso{-300, "Lima, PE  ·  -12.05°, -77.04°  ·  UTC-5"},
                        Caso{330, "Lima, PE  ·  -12.05°, -77.04°  ·  UTC+5.5"},
                        Caso{0, "Lima, PE  ·  -12.05°, -77.04°  ·  UTC+0"}}) {
    dg::NewChartForm f;
    f.place = "Lima, PE";
    f.city = f.place;
    f.lat = -12.0464;
    f.lon = -77.0428;
    f.offset_min = c.offset;
    const Dibujo d = dibujar(con_carta(f, dg::DialogField::Label));
    const Vista& l = d.fila("lugar");
    EXPECT_EQ(textos(l), std::vector<std::string>{c.linea});
    EXPECT_EQ(con_texto(l, c.linea)->text->size, 10.0f);
    EXPECT_EQ(con_texto(l, c.linea)->text->color, kTema.accent);
  }
  // No place: the line keeps its room, empty, so that nothing below it moves
  // when a place comes.
  EXPECT_EQ(textos(dibujar(con_carta({}, dg::DialogField::Label)).fila("lugar")), std::vector<std::string>{""});
  // The city typed over the place: the line says a city must be chosen, in
  // the error colour once a confirm was refused for it.
  dg::NewChartForm tecleada;
  tecleada.place = "Lima, PE";
  tecleada.city = "Arequ";
  vm::Model con_error = con_carta(tecleada, dg::DialogField::City);
  const std::string elegir = volka_localize::t("velmor-city-choose");
  for (const bool refutada : {false, true}) {
    if (refutada) con_error.status = elegir;
    const Dibujo d = dibujar(con_error);
    const Vista* l = con_texto(d.fila("lugar"), elegir);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->text->color, refutada ? kTema.fg_destructive : kTema.fg_muted);
  }
  // A today location with a place: no line.
  dg::HoyLocForm h;
  h.place = "Lima, PE";
  vm::Model m;
  m.dialog = dg::Dialog(h);
  const auto dibujo = dibujar(m);  // held: a range-for over the temporary's rows would outlive it
  for (const Vista& f : dibujo.filas()) EXPECT_NE(que_fila(f), "lugar");
}

}  // namespace dialogo_vista_prueba

namespace dialogo_vista_prueba {

// The first node of the subtree whose accessible label is t; null when none.
const Vista* con_etiqueta(const Vista& v, const std::string& t) {
  if (v.semantics && v.semantics->label && *v.semantics->label == t) return &v;
  for (const Vista& c : v.children)
    if (const Vista* n = con_etiqueta(c, t)) return n;
  return nullptr;
}

TEST(DialogOverlay, CalendarBlockOnThePanelMondayFirstItsDayAndMonthMessages) {
  dg::NewChartForm f;
  f.cal_open = true;
  f.date = "1990-03-15";
  f.cal_year = 1990;
  f.cal_month = 3;
  const Dibujo d = dibujar(con_carta(f, dg::DialogField::Label));
  const Vista& bloque = d.fila("calendario");
  const Vista& cal = bloque.children.at(0);
  EXPECT_EQ(cal.background, kTema.bg_panel);
  const std::vector<std::string> t = textos(cal);
  ASSERT_NE(std::find(t.begin(), t.end(), "marzo"), t.end());
  ASSERT_NE(std::find(t.begin(), t.end(), "1990"), t.end()) << "the year row";
  const auto lunes = std::find(t.begin(), t.end(), "L");
  ASSERT_NE(lunes, t.end());
  EXPECT_EQ(*(lunes + 6), "D") << "Monday first";

  const Vista* quince = con_etiqueta(cal, "15 de marzo de 1990");
  ASSERT_NE(quince, nullptr);
  EXPECT_EQ(quince->background, kTema.accent) << "the form's date selected";
  EXPECT_EQ(quince->text->color, kTema.bg_app);
  const Vista* cinco = con_etiqueta(cal, "5 de marzo de 1990");
  ASSERT_NE(cinco, nullptr);
  const auto* pick = mensaje<vm::msg::CalendarPick>(cinco->on_click);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ((std::vector<int>{pick->year, int(pick->month), int(pick->day)}), (std::vector<int>{1990, 3, 5}));
  struct Paso {
    std::string etiqueta;
    int year, month;
  };
  for (const Paso& p : {Paso{"Mes anterior", 1990, 2}, Paso{"Año siguiente", 1991, 3}, Paso{"Diez años atrás", 1980, 3}}) {
    const Vista* b = con_etiqueta(cal, p.etiqueta);
    ASSERT_NE(b, nullptr) << p.etiqueta;
    const auto* mes = mensaje<vm::msg::CalendarMonth>(b->on_click);
    ASSERT_NE(mes, nullptr) << p.etiqueta;
    EXPECT_EQ((std::pair{mes->year, int(mes->month)}), (std::pair{p.year, p.month})) << p.etiqueta;
  }
  // The calendar button beside the date.
  const Vista& boton = d.fila("Fecha").children.at(2);
  EXPECT_EQ(boton.style.size, (fendrix_layout::Size<Dimension>{Dimension::length(28.0f), Dimension::length(28.0f)}));
  EXPECT_NE(mensaje<vm::msg::CalendarToggle>(boton.on_click), nullptr);
}

// The card laid out in the window as the user meets it, at 1200 × 860 and
// 900 × 650: the rectangles of Etiqueta, Fecha, Hora and Ciudad stay where
// they were while Contacto's suggestions come and go as a name is typed
// (four contacts listed, one and the row that creates the name, one, only
// that row, four again) and
// the field is left for Etiqueta (the list goes). The calendar unfolded
// makes the card taller than the room below its top: it rises just enough
// to end 16 px above the window's foot, and folded again the card is back
// where it opened.
TEST(DialogOverlay, NoRowMovesWhileContactSuggestionsComeAndGo) {
  for (const auto& [ancho, alto] : {std::pair{1200.0f, 860.0f}, std::pair{900.0f, 650.0f}}) {
    SCOPED_TRACE(alto);
    vm::Model m;
    m.window_size = {ancho, alto};
    for (const char* n : {"Ana", "Bruno", "Carla", "Diego"}) {
      m.nav.push_back(nodo("c:" + velmor_model::ContactId::create().to_string(), n, lib::NavKind::Contact));
    }
    velmor_app_fendrix::dialog_ops::open_chart_dialog(m);
    ASSERT_EQ(m.dialog_field, dg::DialogField::Contact);
    struct Medida {
      std::vector<std::array<float, 4>> campos;  // Etiqueta, Fecha, Hora, Ciudad: label x, y, field x, middle
      float titulo = 0.0f, pie = 0.0f;           // the title's top, the card's foot
      std::size_t sugeridas = 0;                 // rows under Contacto
    };
    const auto medir = [&] {
      const fwt::Cuadro<vm::Msg> c(*dg::dialog_overlay(m, kTema), ancho, alto);
      Medida r;
      // Each row's label and its field's middle: a field is 2 px taller while
      // it is being edited, centred in its row all the same.
      for (const char* campo : {"Etiqueta", "Fecha", "Hora", "Ciudad"}) {
        const auto l = c.rect(fwt::Busca::texto(campo));
        const auto e = c.rect(fwt::Busca::etiqueta(campo));
        EXPECT_TRUE(l && e) << campo;
        r.campos.push_back(l && e ? std::array{l->x, l->y, e->x, e->y + e->h / 2} : std::array<float, 4>{});
      }
      const auto t = c.rect(fwt::Busca::texto(volka_localize::t("velmor-new-chart")));
      const auto crear = c.rect(fwt::Busca::etiqueta(volka_localize::t("velmor-city-save")));
      EXPECT_TRUE(t && crear);
      // The button is centred in the 30-high footer, above the card's 14 px of padding.
      if (t && crear) r.titulo = t->y, r.pie = crear->y + crear->h + 1.0f + 14.0f;
      r.sugeridas = dibujar(m).lista().size();
      return r;
    };
    const auto teclear = [&](std::string_view texto) {
      for (const char ch : texto) {
        const std::string t(1, ch);
        velmor_app_fendrix::dialog_ops::dialog_key(
            m, fendrix_entrada::KeyEvent{fendrix_entrada::Key::character(t), t, {}, {}, false});
      }
    };
    const auto borrar = [&](std::size_t n) {
      for (std::size_t i = 0; i < n; ++i)
        velmor_app_fendrix::dialog_ops::dialog_key(
            m, fendrix_entrada::KeyEvent{fendrix_entrada::Key::named(fendrix_entrada::NamedKey::Backspace),
                                         std::nullopt, {}, {}, false});
    };
    const Medida abierto = medir();
    EXPECT_GT(abierto.titulo, 16.0f);
    EXPECT_EQ(abierto.sugeridas, 4u);
    for (const auto& [paso, sugeridas] : std::vector<std::pair<std::function<void()>, std::size_t>>{
             {[&] { teclear("Di"); }, 2u},    // Diego, and the row that creates «Di»
             {[&] { teclear("ego"); }, 1u},   // Diego alone
             {[&] { teclear("x"); }, 1u},     // only the row that creates «Diegox»
             {[&] { borrar(6); }, 4u},        // all four again
             {[&] { velmor_app_fendrix::dialog_ops::dialog_focus(m, dg::DialogField::Label); }, 0u},
         }) {
      paso();
      const Medida ahora = medir();
      EXPECT_EQ(ahora.sugeridas, sugeridas);
      EXPECT_EQ(ahora.campos, abierto.campos) << "the rows under the contact field stay put";
      EXPECT_FLOAT_EQ(ahora.titulo, abierto.titulo);
      EXPECT_FLOAT_EQ(ahora.pie, abierto.pie);
    }

    velmor_app_fendrix::dialog_ops::dialog_toggle_calendar(m);
    const Medida con_calendario = medir();
    EXPECT_LT(con_calendario.titulo, abierto.titulo);
    EXPECT_NEAR(con_calendario.pie, alto - 16.0f, 0.5f);

    velmor_app_fendrix::dialog_ops::dialog_toggle_calendar(m);
    EXPECT_FLOAT_EQ(medir().titulo, abierto.titulo);
  }
}

}  // namespace dialogo_vista_prueba
