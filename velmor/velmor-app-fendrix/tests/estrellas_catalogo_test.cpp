// The catalogue cell is opened once per process, so every case runs in a
// process of its own (a death test re-executing this program) with the
// environment it sets; the child checks and exits 0, or tells why and exits 1.
#include "velmor_app_fendrix/estrellas_catalogo.hpp"

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalog_writer.hpp"
#include "proceso_propio.hpp"
#include "velmor_catalog/query/escritura.hpp"

namespace {

namespace ec = velmor_app_fendrix::estrellas_catalogo;
namespace fs = std::filesystem;
using velmor_catalog::query::catalog::StarRecord;

fs::path dir_temporal_ec() { return velmor_app_fendrix::proceso_propio::dir_temporal("estrellas"); }

// Creates the missing parent directories first. The stream is a temporary, closed at the end of
// its statement, so the file is complete before a catalogue is opened from it.
void escribir_bytes_ec(const fs::path& p, const std::vector<std::uint8_t>& b) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                           static_cast<std::streamsize>(b.size()));
}

// Standard error of `f`, read back through a temporary file.
std::string stderr_de(const std::function<void()>& f, const fs::path& dir) {
  const auto archivo = dir / "stderr.txt";
  // Text still buffered from earlier belongs to the real standard error; without this flush it
  // would end up in the file.
  std::fflush(stderr);
  // This copy is the only way back to the original descriptor once 2 points at the file.
  const int copia = ::dup(2);
  // Truncated on every call, because a case captures twice in the same directory and the second
  // capture must not show the first one's text.
  const int fd = ::open(archivo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 2);
  ::close(fd);
  // The redirection is of the descriptor, so it catches output from every thread of the process. f
  // must return normally: an exception would skip the lines that put descriptor 2 back.
  f();
  // Flushed while descriptor 2 is still the file, or the last output would go to the real standard
  // error and be missing from the result.
  std::fflush(stderr);
  ::dup2(copia, 2);
  ::close(copia);
  std::ifstream in(archivo);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using velmor_app_fendrix::proceso_propio::en_proceso_propio;

// Always returns false, so a check can report its reason and end the child in one return
// statement.
bool falla_ec(const std::string& por_que) {
  std::fprintf(stderr, "FALLO: %s\n", por_que.c_str());
  return false;
}

// Clears both variables that can name a catalogue and points HOME at the new directory, so a
// catalogue installed on the machine running the tests cannot be picked up.
void entorno_limpio_ec(const fs::path& home) {
  ::unsetenv("VELMOR_CATALOG");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", home.c_str(), 1);
}

std::vector<StarRecord> cielo_ec(std::uint32_t n) { return velmor_catalog::query::escritura::cielo_sintetico(n, 42); }

// One arrangement of files and environment with the outcome it must give. An empty linea demands
// complete silence, so it is checked as strictly as a message.
struct CasoRuta {
  const char* nombre;
  // Prepares the files and the environment under a fresh directory.
  std::function<void(const fs::path&)> preparar;
  bool hay;                 // a catalogue is open afterwards
  std::string linea;        // standard error, with "<dir>" for the directory
};

TEST(EstrellasCatalogo, RutaYApertura) {
  const auto bueno = catalog_test::catalog_bytes(2, cielo_ec(137));
  const std::vector<CasoRuta> casos = {
      {"VELMOR_CATALOG names a directory",
       [&](const fs::path& d) {
         entorno_limpio_ec(d);
         // A good catalogue lies under HOME in this case and the next, to show that a
         // VELMOR_CATALOG that leads nowhere is not replaced by the default place.
         escribir_bytes_ec(d / ".local/share/velmor/catalog.bin", bueno);
         fs::create_directories(d / "un-dir");
         ::setenv("VELMOR_CATALOG", (d / "un-dir").c_str(), 1);
       },
       false, ""},
      {"VELMOR_CATALOG names a missing file",
       [&](const fs::path& d) {
         entorno_limpio_ec(d);
         // Here the good file can be reached through XDG_DATA_HOME and through HOME, and still
         // nothing opens: once set, VELMOR_CATALOG decides alone.
         escribir_bytes_ec(d / ".local/share/velmor/catalog.bin", bueno);
         ::setenv("XDG_DATA_HOME", (d / ".local/share").c_str(), 1);
         ::setenv("VELMOR_CATALOG", (d / "no-esta.bin").c_str(), 1);
       },
       false, ""},
      {"XDG_DATA_HOME without the file, the file under HOME",
       [&](const fs::path& d) {
         entorno_limpio_ec(d);
         escribir_bytes_ec(d / ".local/share/velmor/catalog.bin", bueno);
         // The directory exists but holds no velmor/catalog.bin. A non-empty XDG_DATA_HOME
         // replaces the default under HOME, so the good file there is not tried.
         fs::create_directories(d / "xdg");
         ::setenv("XDG_DATA_HOME", (d / "xdg").c_str(), 1);
       },
       false, ""},
      {"empty XDG_DATA_HOME counts as unset, not as the working directory",
       [&](const fs::path& d) {
         entorno_limpio_ec(d);
         // A decoy with 5 stars. If the empty variable were joined as a prefix, the path would
         // become the relative velmor/catalog.bin, and the line printed would report 5 stars
         // instead of 137.
         escribir_bytes_ec(d / "cwd/velmor/catalog.bin", catalog_test::catalog_bytes(1, cielo_ec(5)));
         escribir_bytes_ec(d / ".local/share/velmor/catalog.bin", bueno);
         fs::current_path(d / "cwd");
         ::setenv("XDG_DATA_HOME", "", 1);
       },
       true, "velmor: catálogo <dir>/.local/share/velmor/catalog.bin — 137 estrellas, orden HEALPix 2\n"},
      {"a 63-byte file",
       [&](const fs::path& d) {
         entorno_limpio_ec(d);
         // This file exists but cannot be used, so it is reported with its path and the reason,
         // whereas the missing files above pass without a word.
         escribir_bytes_ec(d / "corto.bin", std::vector<std::uint8_t>(63, 0));
         ::setenv("VELMOR_CATALOG", (d / "corto.bin").c_str(), 1);
       },
       false, "velmor: no pude abrir el catálogo <dir>/corto.bin: Catalog file too small: 63 bytes\n"},
      {"a good file through VELMOR_CATALOG",
       [&](const fs::path& d) {
         entorno_limpio_ec(d);
         escribir_bytes_ec(d / "c.bin", catalog_test::catalog_bytes(3, cielo_ec(1000)));
         ::setenv("VELMOR_CATALOG", (d / "c.bin").c_str(), 1);
       },
       true, "velmor: catálogo <dir>/c.bin — 1000 estrellas, orden HEALPix 3\n"},
      {"a good file under XDG_DATA_HOME",
       [&](const fs::path& d) {
         entorno_limpio_ec(d);
         escribir_bytes_ec(d / "datos/velmor/catalog.bin", bueno);
         ::setenv("XDG_DATA_HOME", (d / "datos").c_str(), 1);
       },
       true, "velmor: catálogo <dir>/datos/velmor/catalog.bin — 137 estrellas, orden HEALPix 2\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    en_proceso_propio([&] {
      const auto d = dir_temporal_ec();
      // The environment must be ready before the first hay_catalogo, because that call settles the
      // catalogue for the rest of the process.
      c.preparar(d);
      bool hay = false;
      const auto err = stderr_de([&] { hay = ec::hay_catalogo(); }, d);
      std::string esperado = c.linea;
      // Replaces the five characters of the placeholder with this run's directory. Only the first
      // occurrence is handled, and no expected line has more than one.
      if (const auto at = esperado.find("<dir>"); at != std::string::npos) esperado.replace(at, 5, d.string());
      // Standard error has been restored by now, so a failure message is not swallowed by the
      // capture file.
      if (hay != c.hay) return falla_ec(std::string("hay_catalogo ") + (hay ? "true" : "false"));
      if (err != esperado) return falla_ec("stderr «" + err + "», expected «" + esperado + "»");
      // A second ask opens nothing again and says nothing.
      const auto otra = stderr_de([&] { hay = ec::hay_catalogo(); }, d);
      if (!otra.empty() || hay != c.hay) return falla_ec("second ask: «" + otra + "»");
      return true;
    });
  }
}

TEST(EstrellasCatalogo, OchoHilosUnaApertura) {
  en_proceso_propio([] {
    const auto d = dir_temporal_ec();
    entorno_limpio_ec(d);
    escribir_bytes_ec(d / "c.bin", catalog_test::catalog_bytes(4, cielo_ec(20000)));
    ::setenv("VELMOR_CATALOG", (d / "c.bin").c_str(), 1);
    // Each thread writes only its own slot and the slots are read after the joins, so they need no
    // lock.
    std::vector<const void*> vistos(8, nullptr);
    const auto err = stderr_de(
        [&] {
          // A starting gate: each thread adds itself and spins until all eight have arrived, so
          // that their first calls to catalogo fall close together and compete for the opening.
          std::atomic<int> listos{0};
          std::vector<std::thread> hilos;
          for (int i = 0; i < 8; ++i) {
            // The index is captured by value; by reference, a thread could read it after the loop
            // had moved on.
            hilos.emplace_back([&, i] {
              ++listos;
              while (listos.load() < 8) std::this_thread::yield();
              const auto& c = ec::catalogo();
              // Takes the address of the catalogue held inside, not of its wrapper, and leaves
              // null when there is none.
              vistos[static_cast<std::size_t>(i)] = c ? &*c : nullptr;
            });
          }
          // Joined inside the captured function, so no thread can print after standard error is
          // restored, and the counter the threads use outlives them.
          for (auto& h : hilos) h.join();
        },
        d);
    const std::string esperado = "velmor: catálogo " + (d / "c.bin").string() + " — 20000 estrellas, orden HEALPix 4\n";
    // The whole output must be this one line; a second opening would print it again.
    if (err != esperado) return falla_ec("stderr «" + err + "»");
    for (const void* v : vistos) {
      if (v == nullptr || v != vistos[0]) return falla_ec("the threads saw different cells");
    }
    return true;
  });
}

// Altitude and azimuth by ERFA, hour angle LST − RA.
std::pair<double, double> erfa_alt_az(double ra, double dec, double lst, double lat) {
  double az = 0.0, el = 0.0;
  // ERFA wants radians and takes hour angle, declination and latitude. It writes azimuth before
  // altitude, while the pair returned here has altitude first.
  eraHd2ae((lst - ra) * ERFA_DD2R, dec * ERFA_DD2R, lat * ERFA_DD2R, &az, &el);
  return {el * ERFA_DR2D, az * ERFA_DR2D};
}

// The shorter way round the circle. For 359.5 and 0.5 the plain difference is 359, and 360 - 359
// gives 1.
double dif_angular_ec(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

TEST(EstrellasCatalogo, EstrellasVisibles) {
  en_proceso_propio([] {
    const auto d = dir_temporal_ec();
    entorno_limpio_ec(d);
    auto estrellas = cielo_ec(6000);
    // On the equator at LST 0 the zenith is (0, 0): the pole and (90, 0)
    // lie exactly 90° from it.
    StarRecord polo{}, lado{};
    // Both stars get magnitude exactly 1, which the horizon check further down uses to pick them
    // out.
    polo.id = 900001, polo.ra = 0.0, polo.dec = 90.0, polo.mag = 1.0f;
    lado.id = 900002, lado.ra = 90.0, lado.dec = 0.0, lado.mag = 1.0f;
    estrellas.push_back(polo);
    estrellas.push_back(lado);
    escribir_bytes_ec(d / "c.bin", catalog_test::catalog_bytes(3, estrellas));
    ::setenv("VELMOR_CATALOG", (d / "c.bin").c_str(), 1);
    bool ok = true;
    // Notes the failure and lets the checks go on, so one run can report several. Nothing sets ok
    // back to true.
    const auto mal = [&](const std::string& s) { ok = falla_ec(s); };

    // -30 and 330 are the same sidereal time.
    const auto a = ec::estrellas_visibles(-30.0, 40.0, 9.0f, 400000);
    const auto b = ec::estrellas_visibles(330.0, 40.0, 9.0f, 400000);
    // The floor of 100 stars keeps two empty lists from passing as equal.
    if (a.size() != b.size() || a.size() < 100) mal("sizes " + std::to_string(a.size()) + " / " + std::to_string(b.size()));
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      // Azimuths go through the circular difference, since the same direction may come out just
      // above 0 in one list and just below 360 in the other.
      if (std::fabs(a[i].altitud - b[i].altitud) > 1e-9 || dif_angular_ec(a[i].azimut, b[i].azimut) > 1e-9 ||
          a[i].magnitud != b[i].magnitud) {
        mal("star " + std::to_string(i) + " differs between LST -30 and 330");
        break;
      }
    }

    // Highest first; ERFA agrees within 1e-9°; each star's record is found by
    // its magnitude and position among the input stars.
    for (const auto& [lst, lat] : {std::pair{-30.0, 40.0}, std::pair{123.4, -33.0}, std::pair{300.0, 89.0}}) {
      const auto v = ec::estrellas_visibles(lst, lat, 9.0f, 400000);
      // Counts by brute force over every input star, so a star lost by the catalogue's search
      // shows up as a difference.
      std::size_t esperadas = 0;
      for (const auto& s : estrellas) {
        if (s.mag > 9.0f) continue;
        const auto [alt, az] = erfa_alt_az(s.ra, s.dec, lst, lat);
        static_cast<void>(az);
        if (alt > 1e-7) ++esperadas;  // clear of the horizon's rounding
      }
      std::size_t sobre = 0;
      for (std::size_t i = 0; i < v.size(); ++i) {
        // The same margin as in the ERFA count, so a star sitting on the horizon is left out of
        // both totals.
        if (v[i].altitud > 1e-7) ++sobre;
        if (i > 0 && v[i].altitud > v[i - 1].altitud + 1e-9) mal("not highest first at " + std::to_string(i));
        if (v[i].azimut < 0.0 || v[i].azimut >= 360.0) mal("azimuth out of [0, 360)");
        if (v[i].magnitud > 9.0f) mal("a star fainter than 9");
      }
      if (sobre != esperadas) mal("stars above the horizon " + std::to_string(sobre) + ", ERFA " + std::to_string(esperadas));
      std::size_t cotejadas = 0;
      for (const auto& s : estrellas) {
        if (s.mag > 9.0f) continue;
        const auto [alt, az] = erfa_alt_az(s.ra, s.dec, lst, lat);
        if (alt < 0.0) continue;
        // Matches a star by magnitude and altitude together. The magnitudes are compared exactly,
        // so they must come through the catalogue file as the same float.
        const auto it = std::find_if(v.begin(), v.end(), [&](const auto& e) {
          return e.magnitud == s.mag && std::fabs(e.altitud - alt) <= 1e-9;
        });
        if (it == v.end()) {
          mal("no visible star matches ERFA's altitude " + std::to_string(alt));
          break;
        }
        // Close to the zenith a tiny shift in position swings the azimuth widely, so it is not
        // compared above 89.999°. ERFA's value is first brought into the range from 0 to 360.
        if (dif_angular_ec(it->azimut, az < 0 ? az + 360.0 : az) > 1e-9 && std::fabs(alt) < 89.999)
          mal("azimuth differs from ERFA's");
        ++cotejadas;
      }
      // Keeps the loop from passing because hardly any star was above the horizon.
      if (cotejadas < 50) mal("too few stars checked");
    }

    // At latitude 90 the visible stars are those of declination 0 to 90.
    {
      const auto v = ec::estrellas_visibles(10.0, 90.0, 18.0f, 400000);
      std::size_t norte = 0;
      // At the pole altitude equals declination, whatever the sidereal time. This count has no
      // magnitude test, so it relies on the limit of 18 letting every star of the file through.
      for (const auto& s : estrellas) norte += s.dec > 1e-9;
      std::size_t sobre = 0;
      for (const auto& e : v) {
        if (e.altitud < -1e-9) mal("a star below the horizon at the pole");
        sobre += e.altitud > 1e-9;
      }
      if (sobre != norte) mal("at the pole " + std::to_string(sobre) + " stars, " + std::to_string(norte) + " northern");
    }

    // Exactly 90° from the zenith still counts.
    {
      const auto v = ec::estrellas_visibles(0.0, 0.0, 9.0f, 400000);
      int en_horizonte = 0;
      // The pole has altitude 0 when seen from the equator, and so has the star at right ascension
      // 90, whose hour angle is -90. The tolerance takes up the rounding of the trigonometry.
      for (const auto& e : v) en_horizonte += e.magnitud == 1.0f && std::fabs(e.altitud) < 1e-9;
      if (en_horizonte != 2) mal("horizon stars " + std::to_string(en_horizonte) + ", expected 2");
    }

    // A count limit leaves out the stars nearest the horizon.
    {
      const auto todas = ec::estrellas_visibles(77.0, 20.0, 9.0f, 400000);
      const auto pocas = ec::estrellas_visibles(77.0, 20.0, 9.0f, 40);
      // The full list must be longer than 40, or the limit would have nothing to cut.
      if (pocas.size() != 40 || todas.size() <= 40) mal("limit 40 gave " + std::to_string(pocas.size()));
      for (std::size_t i = 0; i < pocas.size() && i < todas.size(); ++i) {
        if (std::fabs(pocas[i].altitud - todas[i].altitud) > 1e-12) mal("the limited list is not the full one's top");
      }
      // todas[40] is the first star left out. The full list is highest first, so if it is no
      // higher than the last one kept, neither are those after it.
      if (pocas.size() == 40 && todas.size() > 40 && todas[40].altitud > pocas.back().altitud + 1e-12)
        mal("a left-out star is higher than a kept one");
    }
    return ok;
  });
}

TEST(EstrellasCatalogo, SinCatalogoListaVacia) {
  en_proceso_propio([] {
    const auto d = dir_temporal_ec();
    entorno_limpio_ec(d);
    // Asked before hay_catalogo, so this call meets the unopened catalogue itself and must answer
    // with an empty list.
    const auto v = ec::estrellas_visibles(0.0, 45.0, 9.0f, 400000);
    return v.empty() && !ec::hay_catalogo() ? true : falla_ec("stars without a catalogue");
  });
}

}  // namespace
