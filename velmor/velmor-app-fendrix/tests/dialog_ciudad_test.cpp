// The city picker: the recent-cities file read and written, remembering a
// pick on a real configuration directory, name folding and the merging of
// online places with atlas hits.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "apoyo.hpp"
#include "mivo_config/layers.hpp"
#include "platform_xdg/detail/passwd_seam.hpp"
#include "velmor_app_fendrix/dialog_ciudad.hpp"

namespace {

namespace dc = velmor_app_fendrix::dialog_ciudad;
using dc::Reciente;

// Builds one well-formed row: linea(3) gives "Ciudad 3, XX", 3.5, -3 and "Zona/3", parted by tabs
// and closed by a newline.
std::string linea(int i) {
  const std::string n = std::to_string(i);
  return "Ciudad " + n + ", XX\t" + n + ".5\t-" + n + "\tZona/" + n + "\n";
}

// Reduces a list to its names, so a comparison shows which rows survived and in what order.
std::vector<std::string> nombres(const std::vector<Reciente>& list) {
  std::vector<std::string> out;
  for (const auto& r : list) out.push_back(r.nombre);
  return out;
}

// The names linea() writes for the same numbers; the two spellings must change together.
std::vector<std::string> ciudades(std::initializer_list<int> is) {
  std::vector<std::string> out;
  for (int i : is) out.push_back("Ciudad " + std::to_string(i) + ", XX");
  return out;
}

TEST(DialogCiudad, RecentCitiesFileReadAndWritten) {
  std::string ten, bad_third, with_ff;
  for (int i = 1; i <= 10; ++i) {
    ten += linea(i);
    // Row 3 has a word where the latitude belongs. It is skipped and row 9 moves in, so the limit
    // of eight counts accepted rows, not lines read.
    bad_third += i == 3 ? "Ciudad 3, XX\tdoce\t-3\tZona/3\n" : linea(i);
    // The byte FF cannot occur in UTF-8 text, so row 2 is unreadable although its numbers are
    // good.
    with_ff += i == 2 ? "Ciudad 2, X\xFF\t2.5\t-2\tZona/2\n" : linea(i);
  }
  // Ten good rows give the first eight, in file order.
  EXPECT_EQ(nombres(dc::recientes_de_tsv(ten)), ciudades({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(nombres(dc::recientes_de_tsv(bad_third)), ciudades({1, 2, 4, 5, 6, 7, 8, 9}));
  // One bad byte costs its own line only.
  EXPECT_EQ(nombres(dc::recientes_de_tsv(with_ff)), ciudades({1, 3, 4, 5, 6, 7, 8, 9}));
  // With no fourth field the zone becomes "UTC"; the missing final newline does no harm.
  EXPECT_EQ(dc::recientes_de_tsv("Lima, PE\t-12.0464\t-77.0428"),
            (std::vector<Reciente>{{"Lima, PE", "UTC", -12.0464, -77.0428}}));
  // Here the fourth field is present but empty, and the zone stays empty instead of becoming
  // "UTC".
  EXPECT_EQ(dc::recientes_de_tsv("Lima, PE\t-12.0464\t-77.0428\t\n"),
            (std::vector<Reciente>{{"Lima, PE", "", -12.0464, -77.0428}}));
  // Carriage returns and blanks around a field are trimmed, and a fifth field is ignored.
  EXPECT_EQ(dc::recientes_de_tsv("Lima, PE\t-12.0464\t-77.0428\tAmerica/Lima\r\n  Cusco \t -13.5\t-72\t America/Lima \t x\r\n"),
            (std::vector<Reciente>{{"Lima, PE", "America/Lima", -12.0464, -77.0428}, {"Cusco", "America/Lima", -13.5, -72}}));
  // Empty labels, missing or non-numeric coordinates: skipped.
  EXPECT_EQ(dc::recientes_de_tsv(" \t1\t2\tZ\nA\t1\nB\tinf\t2\nC\t+1\t2e1\tZ\n"), (std::vector<Reciente>{{"C", "Z", 1, 20}}));

  // A tab or newline inside a name would split the row when read back, so writing turns each into
  // a space.
  const std::vector<Reciente> list = {{"a\tb", "America/Lima", -12.0464, 5}, {"c\nd", "", 0.1, -0.5}};
  const std::string written = dc::recientes_a_tsv(list);
  // The row with no zone still ends in a tab. Without it, reading would find three fields and make
  // the zone "UTC".
  EXPECT_EQ(written, "a b\t-12.0464\t5\tAmerica/Lima\nc d\t0.1\t-0.5\t\n");
  EXPECT_EQ(dc::recientes_de_tsv(written),
            (std::vector<Reciente>{{"a b", "America/Lima", -12.0464, 5}, {"c d", "", 0.1, -0.5}}));
}

TEST(DialogCiudad, RememberingAPickRewritesTheFileOnlyWhenItChanges) {
  app_test::HogarTemporal home;
  const auto file = home.cfg_dir() / std::string(dc::kArchivoRecientes);
  dc::CityPicker picker;
  const Reciente lima{"Lima, PE", "America/Lima", -12.0464, -77.0428};
  dc::recordar_y_guardar(picker, lima);
  EXPECT_EQ(app_test::leer(file), "Lima, PE\t-12.0464\t-77.0428\tAmerica/Lima\n");
  EXPECT_EQ(dc::cargar_recientes(), picker.recientes);

  // The sentinel is no valid row. Writing the same list again would leave equal contents, so only
  // a foreign text can show that no write took place.
  app_test::escribir(file, "centinela");
  dc::recordar_y_guardar(picker, lima);
  EXPECT_EQ(app_test::leer(file), "centinela") << "the identical first city is not written again";

  // Seven more cities fill the list to eight, with Ciudad 7 in front and Lima last.
  for (int i = 1; i <= 7; ++i) dc::recordar_y_guardar(picker, {"Ciudad " + std::to_string(i), "UTC", 1.0 * i, 0});
  // Same name, other latitude: the pick is not identical, so it is written, and it replaces the
  // old Lima instead of pushing out Ciudad 1.
  Reciente moved = lima;
  moved.lat = -12.5;
  dc::recordar_y_guardar(picker, moved);
  ASSERT_EQ(picker.recientes.size(), 8u);
  EXPECT_EQ(picker.recientes.front(), moved);
  EXPECT_EQ(std::count_if(picker.recientes.begin(), picker.recientes.end(),
                          [](const Reciente& r) { return r.nombre == "Lima, PE"; }),
            1);
  EXPECT_EQ(dc::cargar_recientes(), picker.recientes);

  dc::recordar_y_guardar(picker, {"Novena", "UTC", 9, 9});
  ASSERT_EQ(picker.recientes.size(), 8u);
  EXPECT_EQ(picker.recientes.front().nombre, "Novena");
  EXPECT_EQ(picker.recientes.back().nombre, "Ciudad 2") << "the oldest, Ciudad 1, is dropped";
  EXPECT_EQ(dc::cargar_recientes(), picker.recientes);

  // Without a configuration directory the list still changes in memory.
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("HOME");
  // With both variables gone a home could still come from the passwd entry, so the stub answers
  // that there is none.
  platform_xdg::detail::set_passwd_home([]() -> std::optional<std::string> { return std::nullopt; });
  ASSERT_FALSE(mivo_config::config_dir().has_value());
  // The path was worked out before the variables were cleared, so it still names the old
  // directory, where nothing may be written now.
  app_test::escribir(file, "centinela");
  dc::recordar_y_guardar(picker, {"Décima", "UTC", 10, 10});
  EXPECT_EQ(picker.recientes.front().nombre, "Décima");
  EXPECT_EQ(app_test::leer(file), "centinela");
  EXPECT_TRUE(dc::cargar_recientes().empty());
  // The stub and the cleared variables belong to the whole process, so they are undone before the
  // test ends.
  platform_xdg::detail::set_passwd_home(nullptr);
  ::setenv("HOME", (home.root() / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home.root() / "xdg").c_str(), 1);
}

TEST(DialogCiudad, ClosingKeepsRecentsAnchorAndKeystrokes) {
  dc::CityPicker p;
  p.recientes = {{"Lima, PE", "America/Lima", -12.0464, -77.0428}};
  p.ancla = {1, 2, 3, 4};
  p.tecleos = 9;
  p.abierto = true;
  p.resaltada = 2;
  p.ultima_consulta = "Lim ";
  p.alta = dc::AltaCiudad{};
  p.fuente.value = dc::FuenteExtra::Fallo{"sin red"};
  // Starts from a default picker and sets only what may survive closing, so comparing whole
  // objects also catches a field that cerrar() leaves behind.
  dc::CityPicker want;
  want.recientes = p.recientes;
  want.ancla = p.ancla;
  want.tecleos = 9;
  want.resaltada = dc::kSinFila;
  p.cerrar();
  EXPECT_EQ(p, want);
}

TEST(DialogCiudad, FoldingAndMergingWithTheAtlas) {
  EXPECT_EQ(dc::normalizar("  São Paulo "), "sao paulo");
  // Case is folded but the ring stays, unlike the tilde above: only some accented letters lose
  // their mark.
  EXPECT_EQ(dc::normalizar("ÅLESUND"), "ålesund");
  EXPECT_EQ(dc::normalizar("Ñuñoa"), "nunoa");
  // Both kinds in one word: Ý keeps its accent while Ç becomes a plain c.
  EXPECT_EQ(dc::normalizar("Straße ÆØ ÝÇ"), "straße æø ýc");

  const auto atlas = velmor_cities::search("Lima", 8);
  ASSERT_FALSE(atlas.empty());
  const velmor_cities::City& lima = atlas.front();
  ASSERT_EQ(lima.label(), "Lima, PE");
  // One degree of latitude is 111.19 km on the 6371 km sphere.
  const auto at_km = [&](std::string nombre, double km) {
    // Moves the place due north at the same longitude, so the distance is the latitude step alone:
    // 5 km is about 0.045 degrees.
    return foreign_geocode::Lugar{std::move(nombre), "", "PE", lima.lat + km / 111.19, lima.lon};
  };
  // A place is dropped when its folded name matches an atlas hit and it lies near it. "LIMA" at 5
  // km and " lima " at 29.9 km go; "Lima" at 40 km is too far and Callao has another name.
  const std::vector<foreign_geocode::Lugar> places = {at_km("LIMA", 5), at_km("Lima", 40), at_km("Callao", 1),
                                                      at_km(" lima ", 29.9)};
  EXPECT_EQ(dc::fundir_sin_repetir(atlas, places), (std::vector<foreign_geocode::Lugar>{places[1], places[2]}));
  // Without atlas hits all four stay, though "LIMA" and " lima " fold alike and lie 24.9 km apart:
  // places are not compared with each other.
  EXPECT_EQ(dc::fundir_sin_repetir({}, places), places);
}

}  // namespace
