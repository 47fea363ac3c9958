// The editor view's helpers: windows of rows, row cutting, guide indentation
// and colours.

#include "fendrix_widget_text_editor/view.hpp"

#include <algorithm>
#include <limits>

#include "fendrix_widget_text_editor/state.hpp"
#include "fendrix_widget_text_editor_core/plegado.hpp"

namespace fendrix_widget_text_editor::view {

namespace {

// Stands in for the missing end of a line's last row, so that std::min leaves the span's own end.
constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();
// Caps how many lines above sangria_efectiva looks at, so a long run of lines without a width
// stays cheap to draw.
constexpr std::size_t kGuideLookUp = 64;

bool whole_line(const geometria::FilaVisual& f) { return f.desde == 0 && !f.hasta; }

// Keeps the pieces of column spans inside the row, in the row's columns.
template <typename T>
Cortado<T> cut_columns(std::span<const T> in, const geometria::FilaVisual& f) {
  // A row that is the whole line has the line's own columns, so the spans need neither cutting nor
  // shifting.
  if (whole_line(f)) return Cortado<T>::prestado(in);
  const std::size_t d = f.desde, h = f.hasta.value_or(kUnbounded);
  std::vector<T> out;
  for (const T& x : in) {
    auto [start, end] = [&] {
      if constexpr (std::is_same_v<T, Span>) return std::pair{x.start, x.end};
      else return std::pair{x.desde, x.hasta};
    }();
    // For a row of columns 4 to 8, a span 2 to 6 is cut to 4 to 6 and stored as 0 to 2. A span
    // ending at 4 becomes empty and is dropped.
    const std::size_t lo = std::max(start, d), hi = std::min(end, h);
    if (lo >= hi) continue;
    T y = x;
    if constexpr (std::is_same_v<T, Span>) {
      y.start = lo - d;
      y.end = hi - d;
    } else {
      y.desde = lo - d;
      y.hasta = hi - d;
    }
    out.push_back(std::move(y));
  }
  return Cortado<T>::propio(std::move(out));
}

}  // namespace

std::pair<std::size_t, std::size_t> Ventana::rango_lineas() const {
  if (filas == 0) return {0, 0};
  return {linea_de(0), linea_de(filas - 1)};
}

geometria::FilaVisual Ventana::fila_de(std::size_t fila) const {
  // Saturates instead of wrapping when the sum would overflow.
  return disposicion.linea_de_fila(fila > kUnbounded - inicio ? kUnbounded : inicio + fila);
}

std::optional<std::pair<std::size_t, std::size_t>> Ventana::ubicar(std::size_t linea, std::size_t columna) const {
  if (disposicion.esta_oculta(linea)) return std::nullopt;
  const std::size_t r = disposicion.fila_de_pos(linea, columna);
  // The first test protects the subtraction in the second from wrapping.
  if (r < inicio || r - inicio >= filas) return std::nullopt;
  const std::size_t d = disposicion.linea_de_fila(r).desde;
  return std::pair{r - inicio, columna > d ? columna - d : 0};
}

// Splits columns a to b, b excluded, into one piece per visible row. With rows starting at 0 and
// 4, the range 2 to 6 gives 2 to 4 on the first and 0 to 2 on the second.
std::vector<TramoFila> Ventana::tramos(std::size_t linea, std::size_t a, std::size_t b) const {
  std::vector<TramoFila> out;
  if (a >= b || disposicion.esta_oculta(linea)) return out;
  // Looks up b - 1, the last column included; b itself may start the next row, which would get no
  // piece. The check above keeps b - 1 from wrapping.
  const std::size_t r0 = disposicion.fila_de_pos(linea, a), r1 = disposicion.fila_de_pos(linea, b - 1);
  for (std::size_t r = r0; r <= r1; ++r) {
    const geometria::FilaVisual f = disposicion.linea_de_fila(r);
    if (f.linea != linea) break;
    const std::size_t d = f.desde;
    const std::size_t e = f.hasta && *f.hasta < b ? *f.hasta : b;
    const std::size_t s = std::max(a, d);
    if (s < e && r >= inicio && r - inicio < filas) out.push_back({r - inicio, s - d, e - d, !f.hasta});
  }
  return out;
}

// Colour runs count bytes while rows count columns, so the row's limits are converted first. Line
// endings are stripped so the last row ends before them.
Cortado<ColorRun> runs_de_fila(std::span<const ColorRun> runs, std::string_view linea, const geometria::FilaVisual& f) {
  if (whole_line(f)) return Cortado<ColorRun>::prestado(runs);
  while (!linea.empty() && (linea.back() == '\n' || linea.back() == '\r')) linea.remove_suffix(1);
  const std::size_t b0 = geometria::byte_de_columna(linea, f.desde);
  const std::size_t b1 = f.hasta ? geometria::byte_de_columna(linea, *f.hasta) : linea.size();
  std::vector<ColorRun> out;
  for (const ColorRun& r : runs) {
    const std::size_t lo = std::max(r.inicio, b0), hi = std::min(r.fin, b1);
    if (lo < hi) out.push_back({lo - b0, hi - b0, r.color});
  }
  return Cortado<ColorRun>::propio(std::move(out));
}

Cortado<Span> spans_de_fila(std::span<const Span> spans, const geometria::FilaVisual& f) {
  return cut_columns(spans, f);
}

Cortado<StyledSpan> styled_de_fila(std::span<const StyledSpan> spans, const geometria::FilaVisual& f) {
  return cut_columns(spans, f);
}

std::size_t sangria_efectiva(const state::EditorState& s, std::size_t linea) {
  // Lines past the end use the last one. The buffer must have at least one line, or the
  // subtraction wraps.
  const std::size_t last = std::min(linea, s.buffer.len_lines() - 1);
  const std::size_t lowest = last > kGuideLookUp ? last - kGuideLookUp : 0;
  for (std::size_t l = last + 1; l-- > lowest;) {
    if (const auto width = fendrix_widget_text_editor_core::plegado::sangria(s.buffer.line(l))) return *width;
  }
  return 0;
}

// Scales the colour's existing alpha instead of replacing it. Channels are rounded to bytes, but
// the scaled alpha is truncated: opaque at factor 0.5 is 127.5, stored as 127.
Color with_alpha(Color c, float factor) {
  const float f = std::clamp(factor, 0.0f, 1.0f);
  const auto q = [](float ch) { return static_cast<std::uint8_t>(std::clamp(ch * 255.0f + 0.5f, 0.0f, 255.0f)); };
  const auto alpha = static_cast<std::uint8_t>(std::clamp(f * static_cast<float>(q(c.a)), 0.0f, 255.0f));
  return Color::rgba8(q(c.r), q(c.g), q(c.b), alpha);
}

}  // namespace fendrix_widget_text_editor::view
