#pragma once
// velmor_app_fendrix::estrellas_catalogo — the optional star catalogue
// "catalog.bin", found and opened once per process and kept mapped.
//
//   ruta()                 VELMOR_CATALOG when set as UTF-8 (a wrong value
//                          does not fall back), else XDG_DATA_HOME (an empty
//                          value counts as unset), else HOME + ".local/share",
//                          joined with "velmor/catalog.bin"; only a regular
//                          file counts
//   catalogo()             the open catalogue, or none; opens it at the first
//                          call, whichever thread makes it, and writes one line
//                          on standard error: "velmor: catálogo {} — {}
//                          estrellas, orden HEALPix {}" or "velmor: no pude
//                          abrir el catálogo {}: {}"
//   hay_catalogo()         catalogo() holds one
//   estrellas_visibles(lst, lat, mag, n)
//                          the catalogue stars within 90° of the zenith (right
//                          ascension lst mod 360, declination lat) no fainter
//                          than mag, the n nearest the zenith, in horizon
//                          coordinates, highest first; empty without catalogue
//
// The answer of catalogo() never changes after the first call: a catalogue
// that appears, changes or fails later is not noticed until restart. The
// catalogue is read-only and shared by every thread without a lock.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "velmor_canvas_fendrix/estrellas.hpp"
#include "velmor_catalog/query/catalog.hpp"

namespace velmor_app_fendrix::estrellas_catalogo {

std::optional<std::filesystem::path> ruta();
const std::optional<velmor_catalog::query::catalog::Catalog>& catalogo();
bool hay_catalogo();
std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal> estrellas_visibles(double lst_deg, double lat_deg,
                                                                                     float mag_limite,
                                                                                     std::size_t limite);

}  // namespace velmor_app_fendrix::estrellas_catalogo
