// The user's own cities: loading "velmor-cities.tsv", saving new cities, the
// refusals that leave the file untouched, and crash safety of the rewrite.

#include <cerrno>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "temp_dir.hpp"
#include "velmor_cities/cities.hpp"

namespace {

namespace fs = std::filesystem;
using velmor_cities::agregar_propia;
using velmor_cities::cargar_propias;
using velmor_cities::CitiesError;
using velmor_cities::CitiesErrorKind;
using velmor_cities::LineaOmitida;
using velmor_cities::NewCity;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct SaveCase {
  NewCity city;
  const char* line;
  const char* why;
};

TEST(AgregarPropia, WritesOneLineWithShortestDecimalsAndTheResolvedZone) {
  // Expected lines: six columns, population "0", coordinates as the shortest
  // round-trip decimals without exponent (10.0 → "10").
  const SaveCase cases[] = {
      {{"Miraflores", "PE", "", -12.1211, -77.0297}, "Miraflores\tPE\t-12.1211\t-77.0297\t0\tAmerica/Lima\n",
       "1: empty zone → nearest atlas zone"},
      {{"Río Frío", "CO", "America/Bogota", 10.0, -75.0}, "Río Frío\tCO\t10\t-75\t0\tAmerica/Bogota\n",
       "2: whole degrees without a point"},
      {{"K", "", "Asia/Kathmandu", 27.7, 85.3333333333}, "K\t\t27.7\t85.3333333333\t0\tAsia/Kathmandu\n",
       "3: an empty country is allowed"},
      {{"Polo", "AQ", "Etc/UTC", 1e-7, -0.0}, "Polo\tAQ\t0.0000001\t-0\t0\tEtc/UTC\n", "4: no exponent"},
  };
  TempDir dir;
  const fs::path file = dir / "velmor-cities.tsv";
  std::string expected;
  for (const SaveCase& c : cases) {
    const auto saved = agregar_propia(file, c.city);
    ASSERT_TRUE(saved.has_value()) << c.why << ": " << display(saved.error());
    EXPECT_EQ(saved->get().population, 0u) << c.why;
    expected += c.line;
    EXPECT_EQ(slurp(file), expected) << c.why;
  }
}

TEST(AgregarPropia, UnknownZoneIsRefusedAndTheFileUnchanged) {
  TempDir dir;
  const fs::path file = dir / "velmor-cities.tsv";
  const std::string before = "Lima\tPE\t-12.0464\t-77.0428\t0\tAmerica/Lima\n";
  put(file, before);
  const std::size_t count = velmor_cities::propias();
  // 1 not a zone, 2 wrong case, 3 trailing space, 4 a path, 5 a file that is no zone.
  for (const char* zone : {"Peru/Lima", "america/lima", "America/Lima ", "../../etc/passwd", "localtime"}) {
    const auto saved = agregar_propia(file, {"Lima", "PE", zone, -12.0464, -77.0428});
    ASSERT_FALSE(saved.has_value()) << zone;
    EXPECT_EQ(saved.error(), (CitiesError{CitiesErrorKind::ZonaInvalida, {}})) << zone;
    EXPECT_EQ(display(saved.error()), "zona horaria inválida o atlas vacío");
    EXPECT_TRUE(is_invalid_input(saved.error()));
  }
  EXPECT_EQ(slurp(file), before);
  EXPECT_EQ(velmor_cities::propias(), count);
  // Nothing is created for a refused city.
  EXPECT_FALSE(agregar_propia(dir / "sub" / "c.tsv", {"X", "PE", "Nowhere", 0, 0}).has_value());
  EXPECT_FALSE(fs::exists(dir / "sub"));
}

// regression: a TAB, CR or LF in a field split or shifted the saved line, and
// the file read back as other cities (or lost one).
TEST(AgregarPropia, SeparatorsInFieldsAreRefusedAndTheFileUnchanged) {
  TempDir dir;
  const fs::path file = dir / "velmor-cities.tsv";
  const std::string before = "Lima\tPE\t-12.0464\t-77.0428\t0\tAmerica/Lima\n";
  put(file, before);
  const std::size_t count = velmor_cities::propias();
  const NewCity cases[] = {
      {"San\tIsidro", "PE", "America/Lima", -12.1, -77.0},  // 1 TAB in the name
      {"San Isidro\n", "PE", "America/Lima", -12.1, -77.0}, // 2 LF in the name
      {"San\rIsidro", "PE", "America/Lima", -12.1, -77.0},  // 3 CR in the name
      {"San Isidro", "P\tE", "America/Lima", -12.1, -77.0}, // 4 TAB in the country
      {"San Isidro", "PE", "America/Lima\n", -12.1, -77.0}, // 5 LF after the zone
      {"San Isidro", "PE", "\t", -12.1, -77.0},             // 6 a blank zone made of a TAB
  };
  for (const NewCity& c : cases) {
    const auto saved = agregar_propia(file, c);
    ASSERT_FALSE(saved.has_value()) << c.name;
    EXPECT_EQ(saved.error().kind, CitiesErrorKind::CampoConSeparador) << c.name;
    EXPECT_EQ(display(saved.error()), "nombre, país o zona con tabulador o salto de línea");
    EXPECT_EQ(debug(saved.error()), "CampoConSeparador");
  }
  EXPECT_EQ(slurp(file), before);
  EXPECT_EQ(velmor_cities::propias(), count);
}

TEST(AgregarPropia, KeepsEveryOldByteAndEndsAnUnfinishedLastLine) {
  TempDir dir;
  const fs::path file = dir / "velmor-cities.tsv";
  // A bad line, a CRLF line, a non-UTF-8 byte and no final line feed: all kept.
  const std::string before = "not a city\nA\tPE\t1\t2\t0\tAmerica/Lima\r\nB\xE9\tPE\t1\t2\t0\tAmerica/Lima";
  put(file, before);
  ASSERT_TRUE(agregar_propia(file, {"C", "PE", "America/Lima", 3, 4}).has_value());
  EXPECT_EQ(slurp(file), before + "\nC\tPE\t3\t4\t0\tAmerica/Lima\n");
}

TEST(AgregarPropia, CreatesMissingDirectories) {
  TempDir dir;
  const fs::path file = dir / "a" / "b" / "velmor-cities.tsv";
  ASSERT_TRUE(agregar_propia(file, {"X", "PE", "America/Lima", 1, 2}).has_value());
  EXPECT_EQ(slurp(file), "X\tPE\t1\t2\t0\tAmerica/Lima\n");
}

TEST(AgregarPropia, SystemErrorsAreReturnedAndTheCityStaysRegistered) {
  TempDir dir;
  put(dir / "plain", "keep");
  const std::size_t count = velmor_cities::propias();
  // 1: the parent is a file, so the directory cannot be made.
  const auto under_file = agregar_propia(dir / "plain" / "c.tsv", {"Uno", "PE", "America/Lima", 1, 2});
  ASSERT_FALSE(under_file.has_value());
  EXPECT_EQ(under_file.error().kind, CitiesErrorKind::Os);
  EXPECT_FALSE(is_invalid_input(under_file.error()));
  EXPECT_EQ(display(under_file.error()), (dir / "plain").string() + ": " + under_file.error().os.message() +
                                             " (os error " + std::to_string(under_file.error().os.value()) + ")");
  // 2: the path is a directory: it cannot be read, so it is not replaced.
  fs::create_directory(dir / "d.tsv");
  put(dir / "d.tsv" / "inside", "keep");
  const auto on_dir = agregar_propia(dir / "d.tsv", {"Dos", "PE", "America/Lima", 1, 2});
  ASSERT_FALSE(on_dir.has_value());
  EXPECT_EQ(on_dir.error().os, std::error_code(EISDIR, std::system_category()));
  EXPECT_EQ(debug(on_dir.error()),
            "Os { code: 21, message: \"Is a directory\", path: \"" + (dir / "d.tsv").string() + "\" }");
  EXPECT_EQ(display(on_dir.error()), (dir / "d.tsv").string() + ": Is a directory (os error 21)");
  EXPECT_EQ(slurp(dir / "plain"), "keep");
  EXPECT_EQ(slurp(dir / "d.tsv" / "inside"), "keep");
  // Both stay registered for this run.
  EXPECT_EQ(velmor_cities::propias(), count + 2);
}

// A write that fails part-way (disk full, quota) must leave the old file
// whole: a 4 KiB file-size limit in a child process makes the rewrite of a
// 6 KiB file fail with EFBIG.
TEST(AgregarPropia, FailedRewriteLeavesTheOldFileWhole) {
  TempDir dir;
  const fs::path file = dir / "velmor-cities.tsv";
  std::string before;
  for (int i = 0; i < 150; ++i) before += "Ciudad " + std::to_string(i) + "\tPE\t-12\t-77\t0\tAmerica/Lima\n";
  ASSERT_GT(before.size(), 4096u);
  put(file, before);
  const auto add_under_limit = [&file] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto saved = agregar_propia(file, {"Nueva", "PE", "America/Lima", -12, -77});
    std::_Exit(!saved.has_value() && saved.error().os.value() == EFBIG ? 0 : 1);
  };
  EXPECT_EXIT(add_under_limit(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(slurp(file), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AgregarPropia, ConcurrentSavesKeepEveryLine) {
  TempDir dir;
  const fs::path file = dir / "velmor-cities.tsv";
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&file, t] {
      for (int i = 0; i < 10; ++i) {
        const auto saved =
            agregar_propia(file, {"T" + std::to_string(t) + "-" + std::to_string(i), "PE", "America/Lima", 1, 2});
        EXPECT_TRUE(saved.has_value());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const std::string text = slurp(file);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 40);
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 10; ++i) {
      EXPECT_NE(text.find("T" + std::to_string(t) + "-" + std::to_string(i) + "\t"), std::string::npos);
    }
  }
}

TEST(CargarPropias, RegistersValidLinesAndReportsTheOthers) {
  TempDir dir;
  const fs::path file = dir / "velmor-cities.tsv";
  put(file,
      "Chorrillos\tPE\t-12.1692\t-77.0244\t0\tAmerica/Lima\n"   // 1 registered
      "Cinco\tPE\t-12\t-77\t0\n"                                 // 2 five columns
      "Sur\tPE\tsur\t-77\t0\tAmerica/Lima\n"                      // 3 latitude not a number
      "\tPE\t-12\t-77\t0\tAmerica/Lima\n"                         // 4 empty name
      "Vacía\tPE\t-12.05\t-77.04\t0\t\n"                          // 5 empty zone: nearest, America/Lima
      "Marte\tPE\t-12\t-77\t0\tMars/Olympus\n"                    // 6 unknown zone
      "Crlf\tPE\t1\t2\t999\tAmerica/Lima\r\n"                     // 7 CR dropped, column 5 ignored
      "Siete\tPE\t1\t2\t0\tAmerica/Lima\textra\n"                 // 8 seven columns: registered
      "Final\tPE\t3\t4\t0\tAmerica/Lima");                        // 9 no final line feed: registered
  const std::size_t before = velmor_cities::propias();
  const auto load = cargar_propias(file);
  ASSERT_TRUE(load.has_value()) << display(load.error());
  EXPECT_EQ(load->registradas, 5u);
  EXPECT_EQ(load->omitidas, (std::vector<LineaOmitida>{{2, "menos de seis columnas"},
                                                       {3, "latitud no numérica"},
                                                       {4, "nombre vacío"},
                                                       {6, "zona horaria inválida o atlas vacío"}}));
  EXPECT_EQ(velmor_cities::propias(), before + 5);
  const auto vacia = velmor_cities::search("Vacía", 100);
  ASSERT_FALSE(vacia.empty());
  EXPECT_EQ(vacia.front().get().tz, "America/Lima");
  EXPECT_EQ(vacia.front().get().population, 0u);
  const auto crlf = velmor_cities::search("crlf", 100);
  ASSERT_FALSE(crlf.empty());
  EXPECT_EQ(crlf.front().get().tz, "America/Lima");
  // Loading the same file again registers the same cities again.
  EXPECT_EQ(cargar_propias(file)->registradas, 5u);
  EXPECT_EQ(velmor_cities::propias(), before + 10);
  // The file itself is never rewritten by loading.
  EXPECT_TRUE(slurp(file).find("Vacía\tPE\t-12.05\t-77.04\t0\t\n") != std::string::npos);
}

// A name holding an invalid UTF-8 byte was saved, and the next start ignored
// the whole file without a word: 0 of 2 cities.
TEST(CargarPropias, OneBadLineNoLongerLosesTheFile) {
  TempDir dir;
  const fs::path file = dir / "velmor-cities.tsv";
  put(file, "Lima\tPE\t-12\t-77\t0\tAmerica/Lima\nS\xE3o Paulo\tBR\t-23.5\t-46.6\t0\tAmerica/Sao_Paulo\n");
  const auto load = cargar_propias(file);
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(load->registradas, 1u);
  EXPECT_EQ(load->omitidas, (std::vector<LineaOmitida>{{2, "UTF-8 inválido"}}));
  // And such a name can no longer be added.
  const auto bad = agregar_propia(file, {"S\xE3o Paulo", "BR", "America/Sao_Paulo", -23.5, -46.6});
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().kind, CitiesErrorKind::TextoInvalido);
  EXPECT_EQ(display(bad.error()), "nombre, país o zona con UTF-8 inválido o caracteres de control");
}

// A blank zone with a NaN position was resolved to Asia/Shanghai (the first
// atlas row wins every comparison with NaN); controls, NUL and empty names
// were saved; a byte-order mark and CR-only line ends lost lines.
TEST(CargarPropias, LinesThatCannotBeTrustedAreSkippedAndReported) {
  TempDir dir;
  const fs::path file = dir / "velmor-cities.tsv";
  static const char kText[] =
      "\xEF\xBB\xBFPrimera\tPE\t1\t2\t0\tAmerica/Lima\r"  // 1 BOM dropped, CR-only end
      "NaN\tPE\tnan\t2\t0\t\r\n"                          // 2
      "Lejos\tPE\t1\tinf\t0\t\n"                          // 3
      "Norte\tPE\t90.5\t2\t0\tAmerica/Lima\n"             // 4
      "Oeste\tPE\t1\t-180.25\t0\tAmerica/Lima\n"          // 5
      "Nu\0l\tPE\t1\t2\t0\tAmerica/Lima\n"                // 6
      "Bell\a\tPE\t1\t2\t0\tAmerica/Lima\n"               // 7
      "C1\xC2\x85x\tPE\t1\t2\t0\tAmerica/Lima\n"          // 8 NEL, a C1 control
      "   \tPE\t1\t2\t0\tAmerica/Lima\n"                  // 9 a blank name
      "Última\tPE\t1\t2\t0\tAmerica/Lima";               // 10
  put(file, std::string(kText, sizeof kText - 1));
  const auto load = cargar_propias(file);
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(load->registradas, 2u);
  EXPECT_EQ(load->omitidas, (std::vector<LineaOmitida>{{2, "latitud fuera de [-90, 90]"},
                                                       {3, "longitud fuera de [-180, 180]"},
                                                       {4, "latitud fuera de [-90, 90]"},
                                                       {5, "longitud fuera de [-180, 180]"},
                                                       {6, "carácter de control"},
                                                       {7, "carácter de control"},
                                                       {8, "carácter de control"},
                                                       {9, "nombre vacío"}}));
  EXPECT_EQ(velmor_cities::search("primera", 10).size(), 1u);
  EXPECT_EQ(velmor_cities::search("Última", 10).size(), 1u);

  const NewCity refused[] = {
      {"NaN", "PE", "", std::nan(""), 2},       {"Lejos", "PE", "", 1, INFINITY},
      {"Norte", "PE", "America/Lima", 91, 2},   {"Nul", "P\0E", "America/Lima", 1, 2},
      {"Bell\a", "PE", "America/Lima", 1, 2},   {"", "PE", "America/Lima", 1, 2},
      {" \u3000", "PE", "America/Lima", 1, 2},
  };
  const CitiesErrorKind kinds[] = {CitiesErrorKind::CoordenadaInvalida, CitiesErrorKind::CoordenadaInvalida,
                                   CitiesErrorKind::CoordenadaInvalida, CitiesErrorKind::TextoInvalido,
                                   CitiesErrorKind::TextoInvalido,      CitiesErrorKind::NombreVacio,
                                   CitiesErrorKind::NombreVacio};
  const std::string bytes = slurp(file);
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    NewCity c = refused[i];
    if (i == 3) c.country = std::string("P\0E", 3);
    const auto r = agregar_propia(file, c);
    ASSERT_FALSE(r.has_value()) << i;
    EXPECT_EQ(r.error().kind, kinds[i]) << i;
  }
  EXPECT_EQ(slurp(file), bytes);
}

// While lines of the file cannot be read, saving appends the new line in
// place instead of rewriting the file: the same inode, every old byte kept.
TEST(AgregarPropia, AFileWithUnreadableLinesIsNeverRewritten) {
  TempDir dir;
  const fs::path file = dir / "velmor-cities.tsv";
  const std::string before = "Lima\tPE\t-12\t-77\t0\tAmerica/Lima\nS\xE3o\tBR\t1\t2\t0\tAmerica/Sao_Paulo";
  put(file, before);
  struct stat was {};
  ASSERT_EQ(::stat(file.c_str(), &was), 0);
  ASSERT_TRUE(agregar_propia(file, {"Cusco", "PE", "America/Lima", -13.5, -72}).has_value());
  struct stat now {};
  ASSERT_EQ(::stat(file.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(slurp(file), before + "\nCusco\tPE\t-13.5\t-72\t0\tAmerica/Lima\n");
  // A clean file is still replaced whole (a new inode).
  const fs::path clean = dir / "clean.tsv";
  put(clean, "Lima\tPE\t-12\t-77\t0\tAmerica/Lima\n");
  ASSERT_EQ(::stat(clean.c_str(), &was), 0);
  ASSERT_TRUE(agregar_propia(clean, {"Cusco", "PE", "America/Lima", -13.5, -72}).has_value());
  ASSERT_EQ(::stat(clean.c_str(), &now), 0);
  EXPECT_NE(now.st_ino, was.st_ino);
}

// A FIFO made loading block for ever; a link to /dev/zero grew without bound.
// Anything but a regular file is refused, naming the path.
TEST(CargarPropias, SpecialFilesAreRefusedWithTheirPath) {
  TempDir dir;
  const std::size_t before = velmor_cities::propias();
  const auto missing = cargar_propias(dir / "missing.tsv");
  ASSERT_TRUE(missing.has_value());  // no file yet: nothing to load
  EXPECT_EQ(missing->registradas, 0u);
  EXPECT_TRUE(missing->omitidas.empty());

  const fs::path fifo = dir / "fifo.tsv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = dir / "zero.tsv";
  fs::create_symlink("/dev/zero", zero);
  const struct {
    fs::path path;
    std::string display;
  } cases[] = {
      {dir.path(), dir.path().string() + ": Is a directory (os error 21)"},
      {fifo, fifo.string() + ": not a regular file"},
      {zero, zero.string() + ": not a regular file"},
  };
  for (const auto& c : cases) {
    const auto r = cargar_propias(c.path);
    ASSERT_FALSE(r.has_value()) << c.path;
    EXPECT_EQ(display(r.error()), c.display);
    EXPECT_EQ(r.error().path, c.path);
  }
  EXPECT_FALSE(agregar_propia(fifo, {"X", "PE", "America/Lima", 1, 2}).has_value());
  EXPECT_EQ(velmor_cities::propias(), before + 1);  // registered before the file refused it
}

TEST(CargarPropias, ReadsBackWhatAgregarPropiaSaved) {
  TempDir dir;
  const fs::path file = dir / "velmor-cities.tsv";
  const NewCity city{"Ñuñoa Ida y Vuelta", "CL", "", -33.4569, -70.5981};
  const auto saved = agregar_propia(file, city);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(cargar_propias(file)->registradas, 1u);
  const auto found = velmor_cities::search("Ñuñoa ida y vuelta", 100);  // capital Ñ does not fold
  ASSERT_GE(found.size(), 2u);
  const auto& again = found.back().get();  // the latest registration
  EXPECT_EQ(again.name, saved->get().name);
  EXPECT_EQ(again.lat, saved->get().lat);
  EXPECT_EQ(again.lon, saved->get().lon);
  EXPECT_EQ(again.tz, "America/Santiago");
  EXPECT_EQ(again.label(), "Ñuñoa Ida y Vuelta, CL");
}

}  // namespace
