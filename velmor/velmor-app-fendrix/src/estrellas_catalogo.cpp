/*
 * Finds the star catalogue on disk, opens it and lists the stars above the horizon for a sidereal
 * time and latitude. The first call that needs the catalogue opens it, and the outcome is kept for
 * the rest of the process, a failure included: a file put in place later is not seen until the
 * next start. Without a catalogue the star list is empty, which callers can tell from an empty sky
 * through hay_catalogo.
 */
#include "velmor_app_fendrix/estrellas_catalogo.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "platform_unicode/utf8.hpp"
#include "velmor_catalog/query/cone.hpp"
#include "velmor_skywatch/skywatch.hpp"

namespace velmor_app_fendrix::estrellas_catalogo {

namespace {

namespace cat = velmor_catalog::query::catalog;
namespace fs = std::filesystem;

// With the error_code overload, a missing or unreachable path gives false instead of throwing.
bool es_archivo_comun(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::optional<cat::Catalog> abrir_catalogo() {
  const auto donde = ruta();
  // Having no catalogue file is an ordinary case and prints nothing; a file that is there but does
  // not open is reported on stderr.
  if (!donde) return std::nullopt;
  auto abierto = cat::Catalog::open(*donde);
  if (!abierto) {
    std::fputs(fmt::format("velmor: no pude abrir el catálogo {}: {}\n", donde->string(),
                           cat::display(abierto.error()))
                   .c_str(),
               stderr);
    return std::nullopt;
  }
  const auto& h = abierto->header();
  std::fputs(fmt::format("velmor: catálogo {} — {} estrellas, orden HEALPix {}\n", donde->string(), h.total_stars,
                         h.order)
                 .c_str(),
             stderr);
  return std::move(*abierto);
}

}  // namespace

std::optional<fs::path> ruta() {
  // A readable value here settles the matter: if it names no regular file, the usual places are
  // not tried. A value that is not well-formed UTF-8 is passed over, and the search goes on below.
  if (const char* propio = std::getenv("VELMOR_CATALOG");
      propio != nullptr && platform_unicode::is_well_formed_utf8(std::string_view(propio))) {
    fs::path p(propio);
    if (es_archivo_comun(p)) return p;
    return std::nullopt;
  }
  fs::path base;
  // An empty XDG_DATA_HOME is unset by the XDG rule; taken as is it would
  // name a catalogue relative to whatever the working directory is.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr) {
    base = fs::path(home) / ".local/share";
  } else {
    return std::nullopt;
  }
  fs::path candidato = base / "velmor/catalog.bin";
  if (es_archivo_comun(candidato)) return candidato;
  return std::nullopt;
}

const std::optional<cat::Catalog>& catalogo() {
  // Initialised once, under the guard C++ gives every function-local static.
  static const std::optional<cat::Catalog> celda = abrir_catalogo();
  return celda;
}

// May itself open the catalogue, when it is the first to ask.
bool hay_catalogo() { return catalogo().has_value(); }

std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal> estrellas_visibles(double lst_deg, double lat_deg,
                                                                                     float mag_limite,
                                                                                     std::size_t limite) {
  std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal> visibles;
  const auto& c = catalogo();
  if (!c) return visibles;
  // fmod keeps the sign of its argument, so a negative remainder needs a full turn added: 725
  // gives 5, and -30 gives 330.
  double ra_cenit = std::fmod(lst_deg, 360.0);
  if (ra_cenit < 0.0) ra_cenit += 360.0;
  velmor_catalog::query::cone::ConeQuery q;
  q.mag_limit = static_cast<double>(mag_limite);
  q.max_results = limite;
  // The point overhead has the local sidereal time as its right ascension and the observer's
  // latitude as its declination. A cone of 90 degrees around it is thus the half of the sky above
  // the horizon.
  q.ra = ra_cenit;
  q.dec = lat_deg;
  q.radius = 90.0;
  const auto halladas = velmor_catalog::query::cone::cone_search(*c, q);
  visibles.reserve(halladas.size());
  for (const auto& r : halladas) {
    // The catalogue's positions are equatorial and hold for any observer; altitude and azimuth
    // depend on the time and latitude, so they are worked out anew on every call.
    const auto [alt, az] = velmor_skywatch::ecuatorial_a_horizontal(r.ra, r.dec, lst_deg, lat_deg);
    visibles.push_back({alt, az, r.record.mag});
  }
  return visibles;
}

}  // namespace velmor_app_fendrix::estrellas_catalogo
