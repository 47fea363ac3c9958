// The new-city form on a real configuration directory: opening it from the
// dialogs, editing through its text input, the position it reads, the zone it
// guesses, and saving into the user's own cities.

#include "velmor_app_fendrix/dialog_ciudad/alta.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "apoyo.hpp"
#include "mivo_config/layers.hpp"
#include "platform_xdg/detail/passwd_seam.hpp"
#include "velmor_app_fendrix/dialog_ciudad/busqueda.hpp"
#include "velmor_cities/cities.hpp"

namespace alta_ciudad_prueba {

namespace dc = velmor_app_fendrix::dialog_ciudad;
namespace dg = velmor_app_fendrix::dialog;
namespace mdl = velmor_app_fendrix::model;
using dc::CampoAlta;
using fendrix_widget_text_input::TextInputEvent;

// Commits the whole text in one event, so "-12,05" arrives as a single edit and not as six keys.
TextInputEvent tecla_ime(std::string texto) {
  return {TextInputEvent::Ime{{fendrix_entrada::ImeEvent::Commit{std::move(texto)}}}};
}

// The temporary home is declared before the model, so it is in place when the model is built and
// outlives it.
class AltaCiudad : public testing::Test {
 protected:
  app_test::HogarTemporal home;
  mdl::Model m;
  std::filesystem::path propias() const { return home.cfg_dir() / std::string(velmor_cities::PROPIAS_FILE_NAME); }
  // Valid only while the form is open: the optional is dereferenced without a check, so abrir_alta
  // must have run and no cancel or successful save since.
  dc::AltaCiudad& alta() { return *m.city_picker.alta; }
};

// Opens the form over several kinds of dialog and compares what each one hands over.
TEST_F(AltaCiudad, OpeningTakesTheQueryAndThePosition) {
  dg::NewChartForm f;
  f.city = "Villa Rica";
  m.dialog = f;
  // A leftover focus on another field, to show that opening goes back to the name, field 0.
  m.alta_field = 3;
  dc::abrir_alta(m);
  ASSERT_TRUE(m.city_picker.alta);
  EXPECT_EQ(alta(), (dc::AltaCiudad{"Villa Rica", "", "", "", ""})) << "a new chart at 0, 0 gives no position";
  EXPECT_EQ(m.alta_field, 0);
  EXPECT_EQ(m.alta_input.text(), "Villa Rica");
  dc::alta_input(m, CampoAlta::Nombre, tecla_ime("s"));
  EXPECT_EQ(alta().nombre, "Villa Ricas") << "the first key edits the typed name";

  f.lat = -12.0464;
  f.lon = -77.0428;
  m.dialog = f;
  dc::abrir_alta(m);
  // The name is "Villa Rica" again: the key typed before changed the form and not the dialog. The
  // final true goes with a zone that was guessed from the position.
  EXPECT_EQ(alta(), (dc::AltaCiudad{"Villa Rica", "", "-12.0464", "-77.0428", "America/Lima", true}));

  m.dialog = dg::HoyLocForm{"Casa", " Oxapampa", "", "-10,58", "-75.40", true};
  dc::abrir_alta(m);
  // The texts are taken over as written, leading space and decimal comma included, yet the guess
  // still reads -10,58 as a number.
  EXPECT_EQ(alta(), (dc::AltaCiudad{" Oxapampa", "", "-10,58", "-75.40", "America/Lima", true}));

  // A contact offers neither city nor position, so the form opens blank.
  m.dialog = dg::NewContact{};
  dc::abrir_alta(m);
  EXPECT_EQ(alta(), (dc::AltaCiudad{}));

  // Focusing a field loads it into the input; the form's cancel closes it only.
  m.dialog = dg::HoyLocForm{"Casa", "Oxapampa", "", "-10.58", "-75.40", true};
  m.city_picker.abierto = true;
  dc::abrir_alta(m);
  dc::alta_focus(m, CampoAlta::Longitud);
  EXPECT_EQ(m.alta_field, 3);
  EXPECT_EQ(m.alta_input.text(), "-75.40");
  dc::alta_cancel(m);
  EXPECT_EQ(m.city_picker.alta, std::nullopt);
  EXPECT_TRUE(m.city_picker.abierto);
  dc::alta_focus(m, CampoAlta::Nombre);
  EXPECT_EQ(m.alta_input.text(), "");
  dc::alta_input(m, CampoAlta::Nombre, tecla_ime("x"));
  EXPECT_EQ(m.city_picker.alta, std::nullopt) << "without a form the text is dropped";
}

TEST(AltaCiudadCoords, DecimalCommaAndInclusiveBounds) {
  struct Caso {
    const char* lat;
    const char* lon;
    std::optional<std::pair<double, double>> coords;
  };
  // The limits themselves, 90 and 180, are accepted and 90.0001 is not. A comma may stand for the
  // decimal point, but "1,234.5" with both is refused. Outer spaces, a plus sign and exponents
  // pass; "nan", "inf" and an empty text do not.
  const Caso casos[] = {
      {"-12,05", "0", std::pair{-12.05, 0.0}},  {"1,234.5", "0", std::nullopt}, {"90", "-180", std::pair{90.0, -180.0}},
      {"-90", "180", std::pair{-90.0, 180.0}},  {"90.0001", "0", std::nullopt}, {"0", "180.0001", std::nullopt},
      {"+5", " 7 ", std::pair{5.0, 7.0}},      {"nan", "0", std::nullopt},     {"0", "inf", std::nullopt},
      {"", "0", std::nullopt},                 {"1e1", "2E-1", std::pair{10.0, 0.2}},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ((dc::AltaCiudad{"x", "", c.lat, c.lon, ""}.coords()), c.coords) << c.lat << " " << c.lon;
  }
  dc::AltaCiudad a{"x", "PE", "1", "2", "3"};
  // Writes a different number into each of the five fields, so two fields swapped in escribir
  // would show up in the comparison.
  for (std::uint8_t f = 0; f < 5; ++f) dc::escribir(CampoAlta{f}, a, std::to_string(10 + f));
  EXPECT_EQ(a, (dc::AltaCiudad{"10", "11", "12", "13", "14"}));
  EXPECT_EQ(dc::leer(CampoAlta::Zona, a), "14");
}

TEST_F(AltaCiudad, TheGuessedZoneFollowsThePositionATypedOneStays) {
  m.dialog = dg::NewChartForm{};
  dc::abrir_alta(m);
  dc::alta_focus(m, CampoAlta::Latitud);
  dc::alta_input(m, CampoAlta::Latitud, tecla_ime("-12,05"));
  EXPECT_EQ(alta().zona, "") << "one coordinate is not a position";
  // The longitude typed a key at a time: "-7" is a point in the Atlantic,
  // whose guess must not stay once the position is Lima's.
  dc::alta_focus(m, CampoAlta::Longitud);
  // The zone is guessed again after each key, so the text passes through "-", "-7" and "-77"
  // before the position is the intended one.
  for (const char* tecla : {"-", "7", "7", ".", "1"}) dc::alta_input(m, CampoAlta::Longitud, tecla_ime(tecla));
  EXPECT_EQ(alta().lon, "-77.1");
  EXPECT_EQ(alta().zona, "America/Lima");
  // Madrid's coordinates now: the guess follows them.
  dc::escribir(CampoAlta::Longitud, alta(), "-3.7");
  // escribir changes the text alone; the zone is still Lima's until the next edit through
  // alta_input.
  dc::escribir(CampoAlta::Latitud, alta(), "40.4");
  // Focusing again loads "40.4" into the input. Without it the key would be added to the text
  // typed earlier.
  dc::alta_focus(m, CampoAlta::Latitud);
  // Adding a 0 makes "40.40", the same latitude, so the edit triggers the guess without moving the
  // position.
  dc::alta_input(m, CampoAlta::Latitud, tecla_ime("0"));
  EXPECT_EQ(alta().lat, "40.40") << "the caret was at the end";
  EXPECT_EQ(alta().zona, "Europe/Madrid");
  // A zone the user writes is never replaced, until it is emptied.
  dc::alta_focus(m, CampoAlta::Zona);
  // One typed character makes the zone the user's own, even though the result names no real zone.
  dc::alta_input(m, CampoAlta::Zona, tecla_ime("x"));
  EXPECT_EQ(alta().zona, "Europe/Madridx");
  dc::alta_focus(m, CampoAlta::Longitud);
  dc::alta_input(m, CampoAlta::Longitud, tecla_ime("0"));
  EXPECT_EQ(alta().zona, "Europe/Madridx");
  // Two spaces count as empty, which hands the zone back to the guess.
  dc::escribir(CampoAlta::Zona, alta(), "  ");
  dc::escribir(CampoAlta::Latitud, alta(), "-12.05");
  dc::escribir(CampoAlta::Longitud, alta(), "-77.1");
  dc::alta_focus(m, CampoAlta::Longitud);
  dc::alta_input(m, CampoAlta::Longitud, tecla_ime("0"));
  EXPECT_EQ(alta().zona, "America/Lima") << "an emptied zone is guessed again";
}

// Follows one saved city to each place it must reach: the file, the search, the recent list, the
// dialog and the focused input.
TEST_F(AltaCiudad, SavingAddsTheCityEverywhere) {
  dg::NewChartForm f;
  f.city = "Villa Test";
  // An unusual value that saving must leave alone; it is checked again at the end.
  f.offset_min = 77;
  m.dialog = f;
  m.dialog_field = dg::DialogField::City;
  m.dialog_input.set_text("Villa Test");
  m.city_picker.abierto = true;
  dc::abrir_alta(m);
  // Entered untidily on purpose: outer spaces, a lower-case country and a decimal comma, which the
  // stored line must show cleaned up.
  alta() = {" Villa Test ", " pe ", "-12,05", "-77.1", ""};
  // The fields were assigned directly, without the edits that refresh the zone, so the guess is
  // asked for here.
  dc::refrescar_zona(alta());
  dc::alta_confirmar(m);
  EXPECT_EQ(app_test::leer(propias()), "Villa Test\tPE\t-12.05\t-77.1\t0\tAmerica/Lima\n");
  // The city is found in the same run, with no restart between saving and searching.
  const auto hits = velmor_cities::search("Villa Test", 8);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].get().label(), "Villa Test, PE");
  EXPECT_EQ(m.city_picker.recientes.front(), (dc::Reciente{"Villa Test, PE", "America/Lima", -12.05, -77.1}));
  const auto& c = std::get<dg::NewChartForm>(*m.dialog);
  EXPECT_EQ(std::tuple(c.city, c.place, c.tz, c.lat, c.lon, c.offset_min),
            std::tuple("Villa Test, PE", "Villa Test, PE", "America/Lima", -12.05, -77.1, 77));
  EXPECT_EQ(m.dialog_input.text(), "Villa Test, PE") << "the focused city field shows what was saved";
  EXPECT_FALSE(m.city_picker.abierto);
  EXPECT_EQ(m.city_picker.alta, std::nullopt);

  // A today location takes the position as 4-decimal texts.
  m.dialog = dg::HoyLocForm{"Casa", "Villa Dos", "", "", "", true};
  dc::abrir_alta(m);
  alta() = {"Villa Dos", "PE", "-12.5", "-77", "America/Lima"};
  dc::alta_confirmar(m);
  // "-12.5" comes back as "-12.5000". The label fills both the city and the place, while the first
  // text and the flag keep their values.
  EXPECT_EQ(std::get<dg::HoyLocForm>(*m.dialog), (dg::HoyLocForm{"Casa", "Villa Dos, PE", "Villa Dos, PE", "-12.5000", "-77.0000", true}));
}

// Four refusals, of which the bad zone and the tab give a message; the blank name and the latitude
// of -91 are turned down silently.
TEST_F(AltaCiudad, RefusedSavesKeepTheFormAndTheFile) {
  struct Caso {
    const char* nombre;
    dc::AltaCiudad alta;
    std::optional<std::string> fallo;  // none: fuente unchanged
  };
  const std::vector<Caso> casos = {
      {"zone", {"Villa Base", "PE", "-12", "-77", "Mars/Base"}, "zona horaria inválida o atlas vacío"},
      {"tab", {"Villa\tPegada", "PE", "-12", "-77", ""}, "nombre, país o zona con tabulador o salto de línea"},
      {"blank name", {"  ", "PE", "-12", "-77", ""}, std::nullopt},
      {"bad position", {"Villa", "PE", "-91", "-77", ""}, std::nullopt},
  };
  // A city already in the file makes an unwanted append or rewrite visible.
  app_test::escribir(propias(), "Otra\tPE\t-10\t-70\t0\tAmerica/Lima\n");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    m.dialog = dg::NewChartForm{};
    m.city_picker.abierto = true;
    // Cleared for each case, so a message left by the one before cannot pass for this one's.
    m.city_picker.fuente = {};
    dc::abrir_alta(m);
    alta() = c.alta;
    // A copy, since the comparison below needs the dialog as it was before the attempt.
    const dg::Dialog antes = *m.dialog;
    dc::alta_confirmar(m);
    EXPECT_EQ(m.city_picker.alta, c.alta);
    EXPECT_TRUE(m.city_picker.abierto);
    EXPECT_EQ(*m.dialog, antes);
    EXPECT_TRUE(m.city_picker.recientes.empty());
    if (c.fallo) {
      ASSERT_TRUE(std::holds_alternative<dc::FuenteExtra::Fallo>(m.city_picker.fuente.value));
      EXPECT_EQ(std::get<dc::FuenteExtra::Fallo>(m.city_picker.fuente.value).texto, *c.fallo);
    } else {
      EXPECT_EQ(m.city_picker.fuente, dc::FuenteExtra{});
    }
    EXPECT_EQ(app_test::leer(propias()), "Otra\tPE\t-10\t-70\t0\tAmerica/Lima\n");
  }

  // No configuration directory: nothing is saved anywhere.
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("HOME");
  // With both variables gone, the home could still come from the password database, so that lookup
  // is made to give nothing as well.
  platform_xdg::detail::set_passwd_home([]() -> std::optional<std::string> { return std::nullopt; });
  // Stops here if a directory is still found, before the save could write into it.
  ASSERT_FALSE(mivo_config::config_dir().has_value());
  // The form is still open from the last refused case, so it can be filled without opening it
  // again.
  alta() = {"Villa Sin Casa", "PE", "-12", "-77", ""};
  dc::alta_confirmar(m);
  platform_xdg::detail::set_passwd_home(nullptr);
  EXPECT_TRUE(m.city_picker.alta.has_value());
  EXPECT_EQ(m.city_picker.fuente, dc::FuenteExtra{});
  // The city must not be left in memory either, where a search would find it although no file
  // holds it.
  EXPECT_TRUE(velmor_cities::search("Villa Sin Casa", 8).empty());
}

}  // namespace alta_ciudad_prueba
