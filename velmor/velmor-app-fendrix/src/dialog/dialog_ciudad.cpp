// The city picker's state, the recent-cities file and place-name folding.

#include "velmor_app_fendrix/dialog_ciudad.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "mivo_config/layers.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_base/number_text.hpp"
#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace velmor_app_fendrix::dialog_ciudad {

namespace {

// The comparison is strict: a namesake exactly this far away still counts as another place.
constexpr double kMismoLugarKm = 30.0;

// Only lower-case letters are listed, since normalizar lowers the text first; anything else passes
// through unchanged.
char32_t base_letter(char32_t c) {
  switch (c) {
    case U'à': case U'á': case U'â': case U'ã': case U'ä': return U'a';
    case U'ç': return U'c';
    case U'è': case U'é': case U'ê': case U'ë': return U'e';
    case U'ì': case U'í': case U'î': case U'ï': return U'i';
    case U'ñ': return U'n';
    case U'ò': case U'ó': case U'ô': case U'õ': case U'ö': return U'o';
    case U'ù': case U'ú': case U'û': case U'ü': return U'u';
    default: return c;
  }
}

// The fields of one line between tabs.
std::vector<std::string_view> tab_fields(std::string_view line) {
  // Empty fields are kept, so positions hold: "a\t\tb" gives "a", "" and "b". The views point into
  // line and must not outlive it.
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return out;
    start = tab + 1;
  }
}

std::optional<Reciente> reciente_de_linea(std::string_view line) {
  // One bad byte costs its line only, never the other entries.
  if (!platform_unicode::is_well_formed_utf8(line)) return std::nullopt;
  const std::vector<std::string_view> f = tab_fields(line);
  // Name, latitude and longitude are required; the zone is optional and further fields are
  // ignored.
  if (f.size() < 3) return std::nullopt;
  const std::string_view nombre = platform_unicode::trim_white_space(f[0]);
  if (nombre.empty()) return std::nullopt;
  const auto lat = platform_base::parse_decimal(platform_unicode::trim_white_space(f[1]));
  const auto lon = platform_base::parse_decimal(platform_unicode::trim_white_space(f[2]));
  if (!lat || !lon) return std::nullopt;
  const std::string zona = f.size() > 3 ? std::string(platform_unicode::trim_white_space(f[3])) : std::string("UTC");
  return Reciente{std::string(nombre), zona, *lat, *lon};
}

// Null when there is no configuration directory: loading then gives an empty list, and saving
// changes only the list in memory.
std::optional<std::filesystem::path> archivo_recientes() {
  const auto dir = mivo_config::config_dir();
  if (!dir) return std::nullopt;
  return *dir / kArchivoRecientes;
}

}  // namespace

// Drops everything tied to the open list and the new-city form, but keeps recientes for the next
// opening.
void CityPicker::cerrar() {
  abierto = false;
  resaltada = kSinFila;
  fuente = FuenteExtra{};
  alta.reset();
  ultima_consulta.clear();
}

void CityPicker::recordar(Reciente r) {
  // Erasing by name first moves a repeated place to the front with its new data: remembering B in
  // A, B, C gives B, A, C.
  std::erase_if(recientes, [&](const Reciente& e) { return e.nombre == r.nombre; });
  recientes.insert(recientes.begin(), std::move(r));
  if (recientes.size() > kMaxRecientes) recientes.resize(kMaxRecientes);
}

void recordar_y_guardar(CityPicker& picker, Reciente r) {
  // The whole entry is compared, so picking the latest place again writes no file, while the same
  // name with other coordinates does.
  if (!picker.recientes.empty() && picker.recientes.front() == r) return;
  picker.recordar(std::move(r));
  const auto path = archivo_recientes();
  if (!path) return;
  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);  // a failure shows in the write, ignored too
  (void)platform_atomic_file::replace_whole(*path, recientes_a_tsv(picker.recientes));
}

std::vector<Reciente> recientes_de_tsv(std::string_view text) {
  std::vector<Reciente> out;
  // The limit counts accepted entries, not lines, so bad lines take no room from good ones.
  for (std::size_t start = 0; start < text.size() && out.size() < kMaxRecientes;) {
    const std::size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (auto r = reciente_de_linea(line)) out.push_back(std::move(*r));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

// Writes the fields in the order reciente_de_linea reads them: name, latitude, longitude, zone.
std::string recientes_a_tsv(const std::vector<Reciente>& list) {
  std::string out;
  for (const Reciente& r : list) {
    std::string nombre = r.nombre;
    // A tab inside a name would shift the fields after it and a newline would split the entry, so
    // both become spaces.
    std::replace_if(nombre.begin(), nombre.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
    out += nombre + '\t' + platform_base::plain_decimal(r.lat) + '\t' + platform_base::plain_decimal(r.lon) + '\t' +
           r.zona + '\n';
  }
  return out;
}

// A missing directory or a failed read gives an empty list, with no error reported to the caller.
std::vector<Reciente> cargar_recientes() {
  const auto path = archivo_recientes();
  if (!path) return {};
  const auto text = platform_atomic_file::read_whole(*path);
  if (!text) return {};
  return recientes_de_tsv(*text);
}

// Makes a key for comparing names, not for showing them: " Córdoba " becomes "cordoba".
std::string normalizar(std::string_view text) {
  const std::string lower = platform_unicode::to_lower(platform_unicode::trim_white_space(text));
  std::string out;
  out.reserve(lower.size());
  for (std::size_t i = 0; i < lower.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(lower, i);
    if (d.well_formed) {
      platform_unicode::append_utf8(out, base_letter(d.scalar));
    } else {
      // Malformed bytes are copied as they stand, so bad input neither stops the loop nor loses
      // text.
      out.append(lower, i, d.length);
    }
    i += d.length;
  }
  return out;
}

// Keeps the order of lugares and drops only what the atlas already has; entries of lugares are not
// compared with each other.
std::vector<foreign_geocode::Lugar> fundir_sin_repetir(const std::vector<velmor_cities::CityRef>& atlas,
                                                       const std::vector<foreign_geocode::Lugar>& lugares) {
  // Folded once up front and indexed in step with atlas, instead of again for each place.
  std::vector<std::string> atlas_names;
  for (const velmor_cities::City& c : atlas) atlas_names.push_back(normalizar(c.name));
  std::vector<foreign_geocode::Lugar> out;
  for (const foreign_geocode::Lugar& l : lugares) {
    const std::string name = normalizar(l.nombre);
    bool repeats = false;
    for (std::size_t i = 0; i < atlas.size() && !repeats; ++i) {
      const velmor_cities::City& c = atlas[i];
      // Both tests must hold: Córdoba in Spain and Córdoba in Argentina fold to the same name but
      // lie thousands of kilometres apart, so both stay.
      repeats = atlas_names[i] == name && velmor_cities::distancia_km(c.lat, c.lon, l.lat, l.lon) < kMismoLugarKm;
    }
    if (!repeats) out.push_back(l);
  }
  return out;
}

}  // namespace velmor_app_fendrix::dialog_ciudad
