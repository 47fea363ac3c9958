// The city field's typing, pause and online search, and the picks of the
// drop-down's rows, on the runtime's handle: its messages go into a queue that
// the test drains into the model on its own thread. The pause sleeps on a
// manual clock whose sleepers block until the test moves it; the geocoder runs
// on its own manual clock against a loopback server speaking Nominatim's jsonv2.

#include "velmor_app_fendrix/dialog_ciudad/busqueda.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "apoyo.hpp"
#include "foreign_geocode/testing.hpp"
#include "platform_http_testing/testing.hpp"
#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"
#include "velmor_app_fendrix/dialog_ops.hpp"
#include "volka_localize/localize.hpp"

namespace busqueda_ciudad_prueba {

namespace dc = velmor_app_fendrix::dialog_ciudad;
namespace dg = velmor_app_fendrix::dialog;
namespace mdl = velmor_app_fendrix::model;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Tipo = dc::FilaCiudad::Tipo;
using platform_http_testing::Answer;
using platform_http_testing::LoopbackServer;
using platform_http_testing::Recorded;

// Polls until `cond` holds; false after ten seconds.
bool hasta(const std::function<bool()>& cond) {
  // The condition is tried before the deadline is looked at, so it runs at least once. It runs on
  // the caller's thread, which lets callers drain messages into the model inside it.
  const auto fin = Clock::now() + 10s;
  while (!cond()) {
    if (Clock::now() > fin) return false;
    std::this_thread::yield();
  }
  return true;
}

// The pause's clock: every sleeper is counted and blocks until the test moves
// time past its end (or lets every one go at the end of the test).
struct EsperaManual final : dc::RelojDeEspera {
  std::mutex mu;
  std::condition_variable cv;
  // The clock starts well away from the zero time point, so a zero time kept somewhere would not
  // look like the present.
  Clock::time_point t = Clock::time_point() + 1000s;
  // `dormidos` counts every sleep ever begun and never falls; `dentro` counts those still blocked.
  // Tests wait on the first to know a pause has started, and TearDown waits on the second to know
  // that all have ended.
  std::size_t dormidos = 0, dentro = 0;
  bool libres = false;
  Clock::time_point ahora() override {
    std::lock_guard lk(mu);
    return t;
  }
  void dormir(Clock::duration d) override {
    std::unique_lock lk(mu);
    ++dormidos;
    ++dentro;
    // The end is reckoned from the clock when the sleeper enters. Time moved before that does not
    // shorten its sleep, so a test must see the sleeper in cuantos() before it calls avanzar, or
    // the sleeper would stay blocked.
    const auto fin = t + d;
    // The predicate is tested again at each wake-up, so a spurious one or too small a step leaves
    // the thread asleep.
    cv.wait(lk, [&] { return libres || t >= fin; });
    --dentro;
  }
  void avanzar(Clock::duration d) {
    std::lock_guard lk(mu);
    t += d;
    // All sleepers are woken because each has its own end to compare with the new time.
    cv.notify_all();
  }
  std::size_t cuantos() {
    std::lock_guard lk(mu);
    return dormidos;
  }
  void soltar() {
    std::lock_guard lk(mu);
    // Stays set: sleepers that enter later return at once as well.
    libres = true;
    cv.notify_all();
  }
  std::size_t durmiendo() {
    std::lock_guard lk(mu);
    return dentro;
  }
};

// The geocoder's clock: still, except that its sleeps pass at once and are kept.
struct RelojGeo final : foreign_geocode::testing::Reloj {
  std::mutex mu;
  Clock::time_point t = Clock::time_point() + 1000s;
  std::vector<Clock::duration> sueños;
  Clock::time_point ahora() override {
    std::lock_guard lk(mu);
    return t;
  }
  // Records the sleep and moves the clock by the same amount, so the geocoder finds its wait over
  // without real time passing.
  void dormir(Clock::duration d) override {
    std::lock_guard lk(mu);
    sueños.push_back(d);
    t += d;
  }
  std::vector<Clock::duration> tomados() {
    std::lock_guard lk(mu);
    // Hands over the sleeps and leaves the list empty, so each check sees only those taken since
    // the one before.
    return std::exchange(sueños, {});
  }
};

// Carries messages from the threads that post them to the test's thread, the only one that touches
// the model.
struct Cola {
  std::mutex mu;
  std::deque<mdl::Msg> msgs;
  void poner(mdl::Msg msg) {
    std::lock_guard lk(mu);
    msgs.push_back(std::move(msg));
  }
  std::vector<mdl::Msg> tomar() {
    std::lock_guard lk(mu);
    // The whole batch is moved out under the lock and handled after its release. A handler that
    // posts would otherwise lock the same mutex twice; what it posts now waits for the next call.
    std::vector<mdl::Msg> out(std::make_move_iterator(msgs.begin()), std::make_move_iterator(msgs.end()));
    msgs.clear();
    return out;
  }
};

// Nominatim's jsonv2: "lat" and "lon" as strings, the country under "address".
// Lima 40 km south of the atlas's Lima, so the merge keeps it.
constexpr const char* kLimaJson =
    R"([{"place_id":1,"lat":"-12.4064","lon":"-77.0428","name":"Lima","display_name":"Lima, Perú",)"
    R"("address":{"city":"Lima","country":"Perú","country_code":"pe"}}])";

class BusquedaCiudad : public testing::Test {
 protected:
  app_test::HogarTemporal home;
  // Chooses the server's answer and is read while a request is served, so it is atomic. It is
  // declared before the server, whose callback uses it.
  std::atomic<bool> html{false};
  LoopbackServer server{[this](const Recorded&) {
    return html ? Answer::status(200, "<html>", "text/html") : Answer::json(200, kLimaJson);
  }};
  EsperaManual espera;
  RelojGeo geo;
  // Shared with the handle's callback, so a message posted late still has a queue to go into.
  std::shared_ptr<Cola> cola = std::make_shared<Cola>();
  dc::Handle h = dc::Handle::lifteado(
      std::make_shared<const std::function<void(mdl::Msg)>>([c = cola](mdl::Msg msg) { c->poner(std::move(msg)); }));
  mdl::Model m;
  std::vector<std::uint64_t> pausas;  // the counts of the CityDebounce messages drained
  std::size_t respuestas = 0;         // CitySearchResult messages drained

  // The locale is fixed because a test compares Spanish text. The address must be in the
  // environment before the endpoint is checked, and that check stops the test before any search
  // could leave the machine.
  void SetUp() override {
    ASSERT_TRUE(volka_localize::set_locale("es-PE"));
    ::setenv("DORVENKA_NOMINATIM_URL", server.url("/search").c_str(), 1);
    ASSERT_TRUE(foreign_geocode::endpoint().starts_with("http://127.0.0.1:")) << "no test may reach the network";
    foreign_geocode::testing::usar_reloj(&geo);
    // Together with the fresh clock, this makes the first search of each test go out without a
    // spacing sleep, whatever an earlier test asked for.
    foreign_geocode::testing::olvidar_ultima();
    dc::usar_reloj_de_espera(&espera);
    // The helpers write through m.dialog, so a form has to be open before the first key.
    m.dialog = dg::NewChartForm{};
    m.dialog_field = dg::DialogField::City;
  }
  // The order matters: the sleepers are released, then seen to have left, and only then is the
  // clock withdrawn. They block on the fixture's own mutex and condition variable, which go away
  // with it.
  void TearDown() override {
    espera.soltar();
    EXPECT_TRUE(hasta([&] { return espera.durmiendo() == 0; }));
    dc::usar_reloj_de_espera(nullptr);
    foreign_geocode::testing::usar_reloj(nullptr);
    ::unsetenv("DORVENKA_NOMINATIM_URL");
  }

  // The runtime's side: every message posted so far, into the model.
  void bombear() {
    for (mdl::Msg& msg : cola->tomar()) {
      if (auto* p = std::get_if<mdl::msg::CityDebounce>(&msg)) {
        pausas.push_back(p->tecleos);
        // Stands for the runtime's delivery: the pause's count goes back with the handle, so a
        // pause that is still current can start a search whose answer arrives in a later batch.
        dc::reposo(m, p->tecleos, h);
      } else if (auto* r = std::get_if<mdl::msg::CitySearchResult>(&msg)) {
        ++respuestas;
        dc::mapa_listo(m, std::move(r->result));
      } else {
        ADD_FAILURE() << "unexpected message " << msg.index();
      }
    }
  }
  // `n` is the total since the test began, not the number of new answers: a second search waits
  // for 2.
  bool esperar_respuestas(std::size_t n) {
    return hasta([&] {
      bombear();
      return respuestas >= n;
    });
  }
  void teclear(std::string_view texto) {
    // The form gets its new text before tecleo runs, since the length of that text decides whether
    // a pause starts.
    m.dialog->set_field(dg::DialogField::City, m.dialog->field(dg::DialogField::City) + std::string(texto));
    dc::tecleo(m, h);
  }
  // Finds a row by kind, so tests do not depend on how many atlas rows stand before it. If there
  // is none, the test is marked failed and the index given matches no row.
  std::size_t fila_de(Tipo t) {
    const auto filas = dc::filas_actuales(m).filas;
    for (std::size_t i = 0; i < filas.size(); ++i)
      if (filas[i].tipo == t) return i;
    ADD_FAILURE() << "no row of that kind";
    return dc::kSinFila;
  }
  // Throws if the open dialog is of another kind, such as the HoyLocForm used by one of the cases
  // below.
  dg::NewChartForm& carta() { return std::get<dg::NewChartForm>(*m.dialog); }
};

TEST_F(BusquedaCiudad, TypingPausesAndSearchesOnce) {
  teclear("L");
  teclear("i");
  EXPECT_EQ(espera.cuantos(), 0u) << "two letters start no pause";
  teclear("m");
  // Waits for the sleeper of "Lim" to be inside, because pauses start on other threads.
  ASSERT_TRUE(hasta([&] { return espera.cuantos() == 1; }));
  teclear("a");
  teclear("x");
  ASSERT_TRUE(hasta([&] { return espera.cuantos() == 3; }));
  EXPECT_TRUE(cola->tomar().empty()) << "nothing before the pause ends";
  // The manual clock has not moved since the first key, so the three pauses share one end and a
  // single step of 400 ms finishes them all.
  espera.avanzar(400ms);
  // The three sleepers wake together, but each posts on its own thread: the
  // last one's search can answer before an earlier one has posted its pause.
  ASSERT_TRUE(hasta([&] {
    bombear();
    return respuestas >= 1 && pausas.size() == 3;
  }));
  std::sort(pausas.begin(), pausas.end());
  // Keys are counted from the first, even those that start no pause: "Lim", "Lima" and "Limax" are
  // keystrokes 3, 4 and 5.
  EXPECT_EQ(pausas, (std::vector<std::uint64_t>{3, 4, 5}));
  EXPECT_EQ(espera.cuantos(), 3u);
  auto seen = server.requests();
  // Three pauses but one request: counts 3 and 4 are out of date by the time they are delivered,
  // and only 5 matches the last keystroke.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/search?q=Limax&format=jsonv2&addressdetails=1&limit=8");
  ASSERT_TRUE(std::holds_alternative<dc::FuenteExtra::Lugares>(m.city_picker.fuente.value));
  // The coordinates arrive as strings and become numbers, and the country code "pe" becomes "PE".
  EXPECT_EQ(std::get<dc::FuenteExtra::Lugares>(m.city_picker.fuente.value).lugares,
            (std::vector<foreign_geocode::Lugar>{{"Lima", "Lima, Perú", "PE", -12.4064, -77.0428}}));
  EXPECT_EQ(m.city_picker.ultima_consulta, "Limax");
  EXPECT_TRUE(geo.tomados().empty());

  // A key that leaves "Limax" as it was: its pause searches nothing again.
  dc::tecleo(m, h);
  EXPECT_EQ(m.city_picker.fuente, dc::FuenteExtra{}) << "a keystroke drops the places shown";
  ASSERT_TRUE(hasta([&] { return espera.cuantos() == 4; }));
  espera.avanzar(400ms);
  ASSERT_TRUE(hasta([&] {
    bombear();
    return pausas.size() == 4;
  }));
  // The pause ran its full length, yet the text equals `ultima_consulta`, so no second request
  // goes out and the places stay dropped.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(m.city_picker.fuente, dc::FuenteExtra{});

  // Searching on demand asks again, and the geocoder keeps its own spacing.
  EXPECT_EQ(dc::menu_pick(m, fila_de(Tipo::BuscarEnMapa), h), std::nullopt);
  // The searching state is set within the pick itself; the answer replaces it only when the queue
  // is drained.
  EXPECT_TRUE(std::holds_alternative<dc::FuenteExtra::Buscando>(m.city_picker.fuente.value));
  ASSERT_TRUE(esperar_respuestas(2));
  EXPECT_EQ(server.requests().size(), 2u);
  // The geocoder's clock stood still since the first request, so the whole spacing of 1100 ms was
  // still due.
  EXPECT_EQ(geo.tomados(), (std::vector<Clock::duration>{1100ms}));

  // Three scalar values are needed after trimming: "   Li" has two, "ñañ" three.
  m.dialog->set_field(dg::DialogField::City, "   L");
  teclear("i");
  m.dialog->set_field(dg::DialogField::City, "ña");
  teclear("ñ");
  // One more than the four so far: the pause of "ñañ", whose three letters take five bytes in
  // UTF-8, so a count of bytes is not what decides.
  ASSERT_TRUE(hasta([&] { return espera.cuantos() == 5; }));
  espera.avanzar(400ms);
  ASSERT_TRUE(esperar_respuestas(3));
  EXPECT_EQ(pausas.back(), m.city_picker.tecleos);
  EXPECT_EQ(espera.cuantos(), 5u) << "no pause for \"   Li\"";
  // Each "ñ" is the two bytes C3 B1 in UTF-8, percent-encoded one by one.
  EXPECT_EQ(server.requests().back().target, "/search?q=%C3%B1a%C3%B1&format=jsonv2&addressdetails=1&limit=8");
}

TEST_F(BusquedaCiudad, KeystrokesDuringResultsAndSearches) {
  // Setting the field directly does not count as a keystroke. With "i" added the text has only two
  // letters, so no pause or search interferes with the states set by hand.
  m.dialog->set_field(dg::DialogField::City, "L");
  m.city_picker.fuente.value = dc::FuenteExtra::Lugares{};
  teclear("i");
  EXPECT_EQ(m.city_picker.fuente, dc::FuenteExtra{});
  m.city_picker.fuente.value = dc::FuenteExtra::Fallo{"x"};
  dc::tecleo(m, h);
  EXPECT_EQ(m.city_picker.fuente, dc::FuenteExtra{});
  // Unlike places or a failure, a running search survives a keystroke, because its answer is still
  // to come.
  m.city_picker.fuente.value = dc::FuenteExtra::Buscando{};
  dc::tecleo(m, h);
  EXPECT_TRUE(std::holds_alternative<dc::FuenteExtra::Buscando>(m.city_picker.fuente.value));
  const auto filas = dc::filas_actuales(m).filas;
  ASSERT_GE(filas.size(), 2u);
  // The notice of the running search stands just before the row that creates a city, which stays
  // last.
  EXPECT_EQ(filas[filas.size() - 2].tipo, Tipo::Consultando);
  EXPECT_EQ(filas.back().tipo, Tipo::CrearCiudad);
  // One keystroke through teclear and two direct calls of tecleo; a key counts even when the text
  // is unchanged.
  EXPECT_EQ(m.city_picker.tecleos, 3u);
}

TEST_F(BusquedaCiudad, AnswersAfterClosingAreKept) {
  m.dialog->set_field(dg::DialogField::City, "Lima");
  m.city_picker.abierto = true;
  dc::buscar_en_mapa(m, h);
  // Closing clears the source but does not call off the search already under way, whose answer is
  // then stored in the closed picker.
  m.city_picker.cerrar();
  EXPECT_EQ(m.city_picker.fuente, dc::FuenteExtra{});
  ASSERT_TRUE(esperar_respuestas(1));
  EXPECT_TRUE(std::holds_alternative<dc::FuenteExtra::Lugares>(m.city_picker.fuente.value));
  dc::abrir_selector(m, 10, 20, 300, 34);
  const auto actuales = dc::filas_actuales(m);
  // Opening keeps the stored places, and the server's Lima lies far enough from the atlas's to
  // have a row of its own.
  EXPECT_EQ(std::count_if(actuales.filas.begin(), actuales.filas.end(), [](auto f) { return f.tipo == Tipo::Mapa; }), 1);

  // The status is still 200 but the body is not JSON, so the failure comes from reading the
  // answer, not from the connection or the status.
  html = true;
  dc::buscar_en_mapa(m, h);
  ASSERT_TRUE(esperar_respuestas(2));
  ASSERT_TRUE(std::holds_alternative<dc::FuenteExtra::Fallo>(m.city_picker.fuente.value));
  EXPECT_TRUE(std::get<dc::FuenteExtra::Fallo>(m.city_picker.fuente.value)
                  .texto.starts_with("el servicio contestó algo que no se entiende: "))
      << std::get<dc::FuenteExtra::Fallo>(m.city_picker.fuente.value).texto;
  // The failure's row stands directly before the row that searches on demand.
  EXPECT_EQ(fila_de(Tipo::FalloMapa) + 1, fila_de(Tipo::BuscarEnMapa));
}

TEST_F(BusquedaCiudad, OpeningThePicker) {
  carta().city = "Cusco";
  m.dialog_field = dg::DialogField::Label;
  m.city_picker.ancla = {1, 2, 3, 4};
  m.city_picker.resaltada = 3;
  // A width of zero gives no usable anchor: the picker opens with the earlier one, still {1, 2, 3,
  // 4}. The highlight is cleared, the focus moves to the city and the input takes the form's text.
  dc::abrir_selector(m, 50, 60, 0, 34);
  EXPECT_TRUE(m.city_picker.abierto);
  EXPECT_EQ(m.city_picker.ancla, (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_EQ(m.city_picker.resaltada, dc::kSinFila);
  EXPECT_EQ(m.dialog_field, dg::DialogField::City);
  EXPECT_EQ(m.dialog_input.text(), "Cusco");
  dc::abrir_selector(m, 50, 60, 200, 34);
  EXPECT_EQ(m.city_picker.ancla, (std::array<float, 4>{50, 60, 200, 34}));

  m.city_picker.cerrar();
  // An arbitrary count that must survive: a click opens the picker but is no keystroke.
  m.city_picker.tecleos = 7;
  dc::entrada_ciudad(m, {fendrix_widget_text_input::TextInputEvent::PointerDown{0, 0}});
  EXPECT_TRUE(m.city_picker.abierto);
  EXPECT_EQ(m.city_picker.tecleos, 7u);
  dc::entrada_ciudad(m, {fendrix_widget_text_input::TextInputEvent::Ime{{fendrix_entrada::ImeEvent::Commit{"x"}}}});
  EXPECT_EQ(m.dialog_input.text(), "xCusco") << "the caret was placed at the start";
  // entrada_ciudad changes only the text input. Copying the text to the form and calling tecleo
  // are separate steps, so no pause has started either.
  EXPECT_EQ(carta().city, "Cusco") << "the input event alone leaves the form";
  EXPECT_EQ(espera.cuantos(), 0u);

  dc::resaltar(m, 5);
  EXPECT_EQ(m.city_picker.resaltada, 5u);
}

TEST_F(BusquedaCiudad, PickingRows) {
  const auto file = home.cfg_dir() / std::string(dc::kArchivoRecientes);
  const foreign_geocode::Lugar lima{"Lima", "Lima, Perú", "PE", -12.4064, -77.0428};
  struct Caso {
    const char* nombre;
    bool hoy;
    std::string pais;
    std::string label;
  };
  // The same place is picked into both kinds of form, and once without a country, where the label
  // must be "Lima" with no trailing comma.
  for (const Caso& c : {Caso{"new chart", false, "PE", "Lima, PE"}, Caso{"today", true, "PE", "Lima, PE"},
                        Caso{"no country", false, "", "Lima"}}) {
    SCOPED_TRACE(c.nombre);
    if (c.hoy) {
      m.dialog = dg::HoyLocForm{"Casa", "Lima", "", "", "", true};
    } else {
      dg::NewChartForm f;
      f.city = "Lima";
      // A value no pick would produce, to show that choosing a place leaves the offset alone.
      f.offset_min = 123;
      m.dialog = f;
    }
    foreign_geocode::Lugar l = lima;
    l.pais = c.pais;
    m.city_picker.abierto = true;
    m.city_picker.fuente.value = dc::FuenteExtra::Lugares{{l}};
    EXPECT_EQ(dc::menu_pick(m, fila_de(Tipo::Mapa), h), std::nullopt);
    if (c.hoy) {
      // This form keeps the coordinates as text, while the new chart's form keeps them as numbers.
      EXPECT_EQ(std::get<dg::HoyLocForm>(*m.dialog), (dg::HoyLocForm{"Casa", c.label, c.label, "-12.4064", "-77.0428", true}));
    } else {
      EXPECT_EQ(carta().city, c.label);
      EXPECT_EQ(carta().place, c.label);
      // None of the five values in the place is a time zone, so the pick has to supply it.
      EXPECT_EQ(carta().tz, "America/Lima");
      EXPECT_EQ(std::pair(carta().lat, carta().lon), std::pair(-12.4064, -77.0428));
      EXPECT_EQ(carta().offset_min, 123);
    }
    EXPECT_EQ(m.city_picker.recientes.front(), (dc::Reciente{c.label, "America/Lima", -12.4064, -77.0428}));
    // The file has one city a line with fields split by tabs, newest first; only its start is
    // compared because older cities may follow.
    EXPECT_TRUE(app_test::leer(file).starts_with(c.label + "\t-12.4064\t-77.0428\tAmerica/Lima\n"));
    EXPECT_FALSE(m.city_picker.abierto);
  }

  // Recent cities: the one already first is not written again, another moves first.
  m.city_picker.recientes = {{"Cusco, PE", "America/Lima", -13.5, -72}, {"Quito, EC", "America/Guayaquil", -0.2, -78.5},
                             {"Madrid, ES", "Europe/Madrid", 40.4, -3.7}};
  m.dialog = dg::NewChartForm{};
  // The sentinel takes the place of the real list, so any write would show. Picking the recent
  // city that is already first must leave it there.
  app_test::escribir(file, "centinela");
  m.city_picker.abierto = true;
  EXPECT_EQ(dc::menu_pick(m, 0, h), std::nullopt);
  EXPECT_EQ(carta().place, "Cusco, PE");
  EXPECT_EQ(carta().tz, "America/Lima");
  EXPECT_EQ(app_test::leer(file), "centinela");
  EXPECT_FALSE(m.city_picker.abierto);
  m.dialog = dg::NewChartForm{};
  // With the city field empty the recent cities head the list, so index 2 is Madrid, which moves
  // from third place to first and causes the file to be written.
  EXPECT_EQ(dc::menu_pick(m, 2, h), std::nullopt);
  EXPECT_EQ(carta().city, "Madrid, ES");
  EXPECT_EQ(m.city_picker.recientes.front().nombre, "Madrid, ES");
  EXPECT_TRUE(app_test::leer(file).starts_with("Madrid, ES\t")) << app_test::leer(file);

  // Rows that only say something: nothing changes and the picker stays open.
  m.dialog = dg::NewChartForm{};
  carta().city = "Qzxqzxq";
  for (const auto& fuente : {dc::FuenteExtra{}, dc::FuenteExtra{dc::FuenteExtra::Buscando{}}}) {
    m.city_picker.abierto = true;
    m.city_picker.fuente = fuente;
    // Copies of the form and of the whole picker, so a change in any compared field would show,
    // not only in those one thinks to check.
    const auto antes = std::pair(*m.dialog, m.city_picker);
    const std::size_t n = dc::filas_actuales(m).filas.size();
    // The first row, the index just past the last and one further out: an index without a row is
    // ignored like a row that only informs.
    for (std::size_t i : {std::size_t{0}, n, n + 5}) {
      EXPECT_EQ(dc::menu_pick(m, i, h), std::nullopt);
      EXPECT_EQ(std::pair(*m.dialog, m.city_picker), antes) << i;
    }
  }

  // A failed search's row searches again.
  m.city_picker.fuente.value = dc::FuenteExtra::Fallo{"no se pudo hablar con el servicio: x"};
  // The query equals the text, which would stop a search after a pause; picking the failure's row
  // asks again all the same.
  m.city_picker.ultima_consulta = "Qzxqzxq";
  EXPECT_EQ(dc::menu_pick(m, fila_de(Tipo::FalloMapa), h), std::nullopt);
  EXPECT_TRUE(m.city_picker.abierto);
  EXPECT_TRUE(std::holds_alternative<dc::FuenteExtra::Buscando>(m.city_picker.fuente.value));
  ASSERT_TRUE(esperar_respuestas(1));
  // The first request of this test: the picks above, of places and of recent cities, needed none.
  EXPECT_EQ(server.requests().size(), 1u);

  // An atlas row is the caller's: the index, applied by the dialog's pick.
  m.dialog = dg::NewChartForm{};
  carta().city = "Lima";
  m.city_picker.abierto = true;
  const auto atlas = dc::filas_actuales(m).atlas;
  ASSERT_GE(atlas.size(), 2u);
  const auto i = dc::menu_pick(m, 1, h);
  // For an atlas row menu_pick only returns the index and leaves the picker open. The caller must
  // apply the city and close the picker, as the next lines do.
  EXPECT_EQ(i, 1u);
  EXPECT_TRUE(m.city_picker.abierto);
  velmor_app_fendrix::dialog_ops::dialog_pick_city(m, *i);
  m.city_picker.cerrar();
  EXPECT_EQ(carta().place, atlas[1].get().label());
}

}  // namespace busqueda_ciudad_prueba
