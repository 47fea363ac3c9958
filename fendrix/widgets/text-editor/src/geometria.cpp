// Rows from lines: the soft-wrap map, the layout of folds over it, scroll
// positions and the viewport.

#include "fendrix_widget_text_editor/geometria.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform_base/stop.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_widget_text_editor::geometria {

namespace {

// Serves as the ceiling for saturated conversions and column sums, and as the width in identidad's
// map, where no line is ever split.
constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
// Added before flooring a row from y, so that a y computed as rows × height
// lands on that row despite rounding.
constexpr float kHolguraFila = 0.0001f;

// Float to an unsigned count: floors, saturating at 0 and at the largest
// value; NaN gives 0.
std::size_t saturated(float x) {
  // Written as a negated test so that NaN lands here too; casting NaN or a value of -1 or below to
  // an unsigned type is undefined.
  if (!(x > 0.0f)) return 0;
  // The cast of kMax rounds up to a power of two that no longer fits, so equality has to saturate
  // as well.
  if (x >= static_cast<float>(kMax)) return kMax;
  return static_cast<std::size_t>(x);
}

// Drops the whole run of trailing breaks, so "ab\r\n" gives "ab". The result is a view into the
// caller's text.
std::string_view without_line_end(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Checks each read because the map's lists are public fields and nothing in the type ties their
// lengths together.
std::uint32_t at(const std::vector<std::uint32_t>& v, std::size_t i) {
  if (i >= v.size()) platform_base::stop("geometria: an index outside the soft-wrap map's lists");
  return v[i];
}

}  // namespace

// --- soft-wrap map ------------------------------------------------------------

std::optional<MapaAjuste> MapaAjuste::construir(std::size_t ancho, std::size_t lineas,
                                                const std::function<std::size_t(std::size_t)>& largo,
                                                const FuenteDeLineas& fuente) {
  if (ancho == 0 || lineas == 0) return std::nullopt;
  MapaAjuste m;
  m.ancho = ancho;
  m.lineas = lineas;
  m.primera_fila.reserve(lineas + 1);
  m.inicio_de_fila.reserve(lineas);
  bool wrapped = false;
  // With width 10 and unbroken lines of 5, 25 and 3 characters, primera_fila ends as {0, 1, 4, 5}
  // and inicio_de_fila as {0, 0, 10, 20, 0}.
  for (std::size_t i = 0; i < lineas; ++i) {
    m.primera_fila.push_back(static_cast<std::uint32_t>(m.inicio_de_fila.size()));
    m.inicio_de_fila.push_back(0);
    // largo is a filter that spares fetching the text of short lines; cortes_de_linea has the
    // final word, since it leaves out the line break. A line whose text is missing keeps its
    // single row.
    if (largo(i) > ancho) {
      const std::optional<std::string> texto = fuente(i);
      for (std::size_t start : cortes_de_linea(texto.value_or(""), ancho)) {
        m.inicio_de_fila.push_back(static_cast<std::uint32_t>(start));
        wrapped = true;
      }
    }
  }
  // The closing entry lets the rows of line l be read as primera_fila[l] up to primera_fila[l +
  // 1], the last line included.
  m.primera_fila.push_back(static_cast<std::uint32_t>(m.inicio_de_fila.size()));
  // When nothing was split, a layout without a map numbers its rows the same way.
  if (!wrapped) return std::nullopt;
  return m;
}

// con_piso needs an actual map to pad, and this supplies one where construir returns none.
std::optional<MapaAjuste> MapaAjuste::identidad(std::size_t lineas) {
  if (lineas == 0) return std::nullopt;
  MapaAjuste m;
  m.ancho = kMax;
  m.lineas = lineas;
  m.primera_fila.resize(lineas + 1);
  for (std::size_t i = 0; i <= lineas; ++i) m.primera_fila[i] = static_cast<std::uint32_t>(i);
  m.inicio_de_fila.assign(lineas, 0);
  return m;
}

MapaAjuste MapaAjuste::con_piso(MapaAjuste mapa, const std::vector<std::size_t>& minimos) {
  // minimos is matched by position, so a list with another number of entries is ignored whole and
  // the map comes back unpadded.
  if (minimos.size() != mapa.lineas) return mapa;
  MapaAjuste m;
  m.ancho = mapa.ancho;
  m.lineas = mapa.lineas;
  m.primera_fila.reserve(mapa.lineas + 1);
  for (std::size_t l = 0; l < mapa.lineas; ++l) {
    m.primera_fila.push_back(static_cast<std::uint32_t>(m.inicio_de_fila.size()));
    const std::uint32_t from = at(mapa.primera_fila, l), to = at(mapa.primera_fila, l + 1);
    for (std::uint32_t g = from; g < to; ++g) m.inicio_de_fila.push_back(at(mapa.inicio_de_fila, g));
    // A line with 3 rows and a minimum of 5 gains 2 fillers; one already at its minimum gains
    // none. Fillers go after the real rows, which keeps each line's starts in ascending order for
    // the search in fila_de.
    for (std::size_t n = to - from; n < minimos[l]; ++n) m.inicio_de_fila.push_back(kFiller);
  }
  m.primera_fila.push_back(static_cast<std::uint32_t>(m.inicio_de_fila.size()));
  return m;
}

std::size_t MapaAjuste::fila_de(std::size_t linea, std::size_t columna) const {
  const std::size_t l = std::min(linea, lineas - 1);
  const std::uint32_t first = at(primera_fila, l), next = at(primera_fila, l + 1);
  // Checks the range before the iterators are formed, because the additions below do not go
  // through at().
  if (first > next || next > inicio_de_fila.size()) platform_base::stop("geometria: an index outside the soft-wrap map's lists");
  const auto begin = inicio_de_fila.begin() + first, end = inicio_de_fila.begin() + next;
  // Starts at or before the column; filler rows (all ones) never qualify.
  const std::size_t count = static_cast<std::size_t>(
      std::upper_bound(begin, end, columna, [](std::size_t c, std::uint32_t s) { return c < s; }) - begin);
  // With starts 0, 10 and 20, column 9 gives the line's first row and column 10 the second: a
  // column on a break belongs to the lower row.
  return first + (count == 0 ? 0 : count - 1);
}

// --- layout -------------------------------------------------------------------

Disposicion Disposicion::nueva(std::size_t lineas, float alto_fila) {
  Disposicion d;
  d.lineas = lineas;
  d.alto_fila = alto_fila;
  return d;
}

Disposicion Disposicion::con_ajuste(std::shared_ptr<const MapaAjuste> nuevo) && {
  // A map built for a different number of lines is dropped, and the layout falls back to one row
  // per line. The fold lists hold global rows, so they must be recomputed after any change of map.
  mapa = nuevo && nuevo->lineas == lineas ? std::move(nuevo) : nullptr;
  reindexar();
  return std::move(*this);
}

Disposicion Disposicion::con_pliegues(std::vector<TramoPlegado> nuevos) && {
  const std::size_t e = lineas == 0 ? 0 : lineas - 1;
  std::vector<TramoPlegado> validos;
  for (TramoPlegado t : nuevos) {
    if (lineas == 0 || t.hasta < t.desde || t.desde == 0 || t.desde > e) continue;
    t.hasta = std::min(t.hasta, e);
    validos.push_back(t);
  }
  std::stable_sort(validos.begin(), validos.end(), [](const auto& a, const auto& b) { return a.desde < b.desde; });
  tramos.clear();
  for (const TramoPlegado& t : validos) {
    if (!tramos.empty() && t.desde <= tramos.back().hasta + 1) {
      tramos.back().hasta = std::max(tramos.back().hasta, t.hasta);
    } else {
      tramos.push_back(t);
    }
  }
  reindexar();
  return std::move(*this);
}

void Disposicion::reindexar() {
  // The clamp accepts hasta + 1 for a fold that reaches the last line and yields the total number
  // of rows.
  const auto start_row = [&](std::size_t line) -> std::size_t {
    if (mapa) return at(mapa->primera_fila, std::min(line, mapa->lineas));
    return std::min(line, lineas);
  };
  ocultas_antes.clear();
  fila_oculta.clear();
  ocultas.clear();
  fila_visible.clear();
  std::size_t s = 0;
  // For 10 lines without a map and folds 2 to 3 and 6 to 8, the lists become ocultas_antes {0, 2},
  // fila_oculta {2, 6}, ocultas {2, 3} and fila_visible {2, 4}. Both lookup directions depend on
  // these four staying parallel to tramos.
  for (const TramoPlegado& t : tramos) {
    const std::size_t u = start_row(t.desde), v = start_row(t.hasta + 1);
    ocultas_antes.push_back(s);
    fila_oculta.push_back(u);
    ocultas.push_back(v > u ? v - u : 0);
    fila_visible.push_back(u - s);
    s += ocultas.back();
  }
}

std::size_t Disposicion::globales() const { return mapa ? mapa->filas() : lineas; }

std::size_t Disposicion::visibles() const {
  // The last span's running total plus its own rows is everything hidden, 2 + 3 = 5 in that
  // example.
  const std::size_t hidden = tramos.empty() ? 0 : ocultas_antes.back() + ocultas.back();
  const std::size_t t = globales();
  return t > hidden ? t - hidden : 0;
}

// An empty layout still counts as one row, so its height is never zero rows.
std::size_t Disposicion::filas() const { return std::max<std::size_t>(visibles(), 1); }

float Disposicion::alto_total() const { return alto_fila * static_cast<float>(filas()); }

// The limit is filas() and not the last row, so the row past the end gives the bottom edge of the
// document.
float Disposicion::y_de(std::size_t fila) const { return alto_fila * static_cast<float>(std::min(fila, filas())); }

std::size_t Disposicion::fila_en_y(float y) const {
  if (!(y > 0.0f)) return 0;
  const std::size_t v = visibles();
  return std::min(saturated(y / alto_fila + kHolguraFila), v == 0 ? 0 : v - 1);
}

std::optional<TramoPlegado> Disposicion::pliegue_que_oculta(std::size_t linea) const {
  // Spans are sorted and disjoint, so only the last one starting at or before the line can contain
  // it.
  const auto it = std::upper_bound(tramos.begin(), tramos.end(), linea,
                                   [](std::size_t l, const TramoPlegado& t) { return l < t.desde; });
  if (it == tramos.begin()) return std::nullopt;
  const TramoPlegado& t = *std::prev(it);
  if (t.hasta >= linea) return t;
  return std::nullopt;
}

std::size_t Disposicion::fila_de_pos(std::size_t linea, std::size_t columna) const {
  std::size_t l = lineas == 0 ? 0 : std::min(linea, lineas - 1);
  std::size_t c = columna;
  if (const auto t = pliegue_que_oculta(l)) {
    // A hidden position is shown at the first row of its fold's header, whatever its column was.
    l = t->desde - 1;
    c = 0;
  }
  std::size_t g = mapa ? mapa->fila_de(l, c) : l;
  // Global to visible: the last span starting at or before g.
  const auto it = std::upper_bound(fila_oculta.begin(), fila_oculta.end(), g);
  if (it != fila_oculta.begin()) {
    const std::size_t k = static_cast<std::size_t>(it - fila_oculta.begin()) - 1;
    const std::size_t cut = ocultas_antes[k] + std::min(g - fila_oculta[k], ocultas[k]);
    g = g > cut ? g - cut : 0;
  }
  const std::size_t v = visibles();
  return std::min(g, v == 0 ? 0 : v - 1);
}

FilaVisual Disposicion::linea_de_fila(std::size_t fila) const {
  const std::size_t v = visibles();
  // A fold that runs to the last line has no visible row after it; this limit keeps r below that
  // fold's fila_visible entry.
  const std::size_t r = std::min(fila, v == 0 ? 0 : v - 1);
  std::size_t g = r;
  const auto it = std::upper_bound(fila_visible.begin(), fila_visible.end(), r);
  if (it != fila_visible.begin()) {
    const std::size_t k = static_cast<std::size_t>(it - fila_visible.begin()) - 1;
    // fila_visible[k] is the row that follows fold k on screen, so the fold's own rows are added
    // as well: visible row 4 becomes 4 + 2 + 3 = 9.
    g = r + ocultas_antes[k] + ocultas[k];
  }
  const std::size_t t = globales();
  g = std::min(g, t == 0 ? 0 : t - 1);
  return linea_de_fg(lineas, mapa.get(), g);
}

FilaVisual Disposicion::linea_de_fg(std::size_t lineas, const MapaAjuste* mapa, std::size_t global) {
  if (!mapa) return {lineas == 0 ? 0 : std::min(global, lineas - 1), 0, std::nullopt};
  const std::size_t g = std::min(global, mapa->filas() - 1);
  const auto it = std::upper_bound(mapa->primera_fila.begin(), mapa->primera_fila.end(), g);
  const std::size_t linea = static_cast<std::size_t>(it - mapa->primera_fila.begin()) - 1;
  FilaVisual f{linea, at(mapa->inicio_de_fila, g), std::nullopt};
  // hasta stays empty on a line's last row. Before a filler it takes the value kFiller, which
  // texto_de_fila cuts back to the end of the text.
  if (g + 1 < at(mapa->primera_fila, std::min(mapa->lineas, linea + 1))) f.hasta = at(mapa->inicio_de_fila, g + 1);
  return f;
}

// --- scrolling ----------------------------------------------------------------

float Desplazamiento::y_documento(const Disposicion& d) const { return dentro + d.y_de(fila); }

Desplazamiento Desplazamiento::desde_y(float y, float x, const Disposicion& d) {
  const float y0 = std::max(y, 0.0f);
  Desplazamiento p;
  p.fila = y0 > 0.0f ? d.fila_en_y(y0) : 0;
  // fila_en_y's tolerance can choose a row whose top lies slightly below y0, and the maximum stops
  // that from giving a negative offset.
  p.dentro = std::max(y0 - d.y_de(p.fila), 0.0f);
  p.x = x;
  return p;
}

Desplazamiento Desplazamiento::normalizar(const Disposicion& d) const {
  // Going through document pixels carries an oversized offset into the row: row 1 plus 20 pixels,
  // with rows of 16, becomes row 2 plus 4.
  return desde_y(std::max(y_documento(d), 0.0f), x, d);
}

Viewport Viewport::por_lineas(std::size_t lineas, const MetricasEditor& metricas) {
  Viewport v;
  // Zero lines give a height of 0, which the other methods treat as unknown rather than as empty.
  v.alto = static_cast<float>(lineas) * metricas.alto_linea;
  v.metricas = metricas;
  return v;
}

float Viewport::alto_en_uso(const Disposicion& d) const {
  return alto > 0.0f ? alto : static_cast<float>(kFilasSinAlto) * d.alto_fila;
}

float Viewport::max_y(const Disposicion& d) const { return std::max(d.alto_total() - alto_en_uso(d), 0.0f); }

Desplazamiento Viewport::desplazar_y(const Disposicion& d, float dy) const {
  // The result stays between the top and max_y, which is 0 when the document is shorter than the
  // viewport.
  const float y = std::min(std::max(desplazamiento.y_documento(d) + dy, 0.0f), max_y(d));
  return Desplazamiento::desde_y(y, desplazamiento.x, d);
}

std::size_t Viewport::filas_completas(const Disposicion& d) const {
  if (!(alto > 0.0f)) return kFilasSinAlto;
  return std::max<std::size_t>(saturated(alto / d.alto_fila), 1);
}

std::size_t Viewport::filas_a_materializar(const Disposicion& d) const {
  if (!(alto > 0.0f)) return kFilasSinAlto + 2;
  const std::size_t n = filas_completas(d);
  // The two extra rows cover partial ones at both edges. A height of 100 with rows of 16 holds 6
  // full rows, yet scrolled 15 pixels into a row it touches 8.
  return n > kMax - 2 ? kMax : n + 2;
}

Viewport::Rango Viewport::rango_visible(const Disposicion& d) const {
  // The stored position may have been set under another layout, so it is brought into this one
  // before use.
  const Desplazamiento p = desplazamiento.normalizar(d);
  const std::size_t v = d.visibles();
  Rango r;
  r.primera = std::min(p.fila, v == 0 ? 0 : v - 1);
  const std::size_t n = filas_a_materializar(d);
  // fin is exclusive, and the sum is tested first so that it cannot wrap around.
  r.fin = std::min(d.filas(), n > kMax - r.primera ? kMax : r.primera + n);
  r.y = -p.dentro;
  return r;
}

Desplazamiento Viewport::asegurar_fila_visible(const Disposicion& d, std::size_t fila) const {
  const float y = desplazamiento.y_documento(d);
  const float t = d.y_de(fila);
  const float m = static_cast<float>(margen) * d.alto_fila;
  // With a height of 100, rows of 16, a margin of 1 and y = 100, row 4 scrolls up to 64 - 16 = 48
  // and row 12 down to 16 + 192 + 16 - 100 = 124. A row already inside the margins leaves y as it
  // was.
  float nueva = t - m < y ? t - m : std::max(m + t + d.alto_fila - alto_en_uso(d), y);
  nueva = std::min(std::max(nueva, 0.0f), max_y(d));
  return Desplazamiento::desde_y(nueva, desplazamiento.x, d);
}

Viewport::Posicion Viewport::pos_en(const Disposicion& d, const FuenteDeLineas& fuente, const MedidorTexto& medidor,
                                    float x, float y) const {
  // Moves from the editor's corner to document pixels: the inset comes off and the scroll goes on.
  // Points above the text count as the first row.
  const float doc_y = std::max(y - kMargenSuperior + d.y_de(desplazamiento.fila) + desplazamiento.dentro, 0.0f);
  const std::size_t v = d.visibles();
  const std::size_t fila = doc_y > 0.0f ? std::min(saturated(doc_y / d.alto_fila + kHolguraFila), v == 0 ? 0 : v - 1) : 0;
  const FilaVisual f = d.linea_de_fila(fila);
  const std::string texto = fuente(f.linea).value_or("");
  const std::string_view en_fila = texto_de_fila(texto, f);
  const float doc_x = std::max(x - kMargenIzquierdo + desplazamiento.x, 0.0f);
  const std::size_t w = medidor.columna_en_x(en_fila, doc_x);
  std::size_t c = w > kMax - f.desde ? kMax : f.desde + w;
  // The measurer may return a column beyond the row's text, so a point right of a wrapped row
  // stops at the next row's start. On a line's last row nothing limits the column here, and it can
  // exceed the line's length.
  if (f.hasta) c = std::min(c, *f.hasta);
  return {f.linea, c};
}

// --- measuring and row text ---------------------------------------------------

float Monoespaciada::ancho(std::string_view texto) const {
  // Each Unicode scalar takes one cell, whatever its length in bytes.
  return static_cast<float>(platform_unicode::scalar_count(texto)) * ancho_celda;
}

float Monoespaciada::x_de_columna(std::string_view, std::size_t columna) const {
  return ancho_celda * static_cast<float>(columna);
}

std::size_t Monoespaciada::columna_en_x(std::string_view, float x) const {
  if (!(x > 0.0f)) return 0;
  // Adding half a cell picks the nearest boundary: with cells of 8, x = 11 gives column 1 and x =
  // 12 gives column 2.
  return saturated(x / ancho_celda + 0.5f);
}

std::size_t byte_de_columna(std::string_view texto, std::size_t columna) {
  std::size_t i = 0;
  // Columns past the end stop at the text's size, which keeps the result valid for substr.
  for (std::size_t c = 0; c < columna && i < texto.size(); ++c) i += platform_unicode::decode_utf8(texto, i).length;
  return i;
}

std::string_view texto_de_fila(std::string_view linea, const FilaVisual& fila) {
  const std::string_view t = without_line_end(linea);
  if (fila.desde == 0 && !fila.hasta) return t;
  const std::size_t start = byte_de_columna(t, fila.desde);
  const std::size_t end = fila.hasta ? byte_de_columna(t, *fila.hasta) : t.size();
  // Filler rows and rows beyond a shortened line end up here and give an empty view.
  if (end <= start) return t.substr(start, 0);
  return t.substr(start, end - start);
}

std::vector<std::size_t> cortes_de_linea(std::string_view linea, std::size_t ancho) {
  const std::string_view t = without_line_end(linea);
  std::vector<char32_t> chars;
  for (std::size_t i = 0; i < t.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(t, i);
    chars.push_back(d.scalar);
    i += d.length;
  }
  const std::size_t n = chars.size();
  std::vector<std::size_t> starts;
  if (ancho == 0 || n <= ancho) return starts;
  for (std::size_t s = 0;;) {
    const std::size_t f = s + ancho;
    std::size_t r = f;
    // The search starts at the character just past the width, so a space there stays on this row:
    // "abcde fgh" at width 5 breaks at 6. Without white space the word is cut at the width itself.
    // Either way r is greater than s, so the loop advances.
    for (std::size_t p = f; p-- > s;) {
      if (platform_unicode::is_white_space(chars[p])) {
        r = p + 1;
        break;
      }
    }
    starts.push_back(r);
    if (n - r <= ancho) return starts;
    s = r;
  }
}

std::optional<std::size_t> ancho_ajuste_cols(float ancho, const MetricasEditor& metricas) {
  const float resto = ancho - 20.0f;
  if (!(resto > 0.0f) || !(metricas.ancho_caracter > 0.01f)) return std::nullopt;
  // A width of 100 with characters of 7.2 leaves 80 pixels and 11 columns; a width of 50 would
  // give 4 and is raised to 8.
  return std::max<std::size_t>(saturated(resto / metricas.ancho_caracter), 8);
}

}  // namespace fendrix_widget_text_editor::geometria
