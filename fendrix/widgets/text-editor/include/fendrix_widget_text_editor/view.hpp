#pragma once
// Pieces a view of the editor is drawn from.
//
//   Ventana{layout, inicio, filas}   a window of visible rows over a row layout
//     rango_lineas()                 lines of its first and last rows; (0, 0) when empty
//     fila_de(k), linea_de(k)        row k of the window (0 = inicio)
//     ubicar(line, col)              (window row, column in that row), or none when the
//                                    position is folded away or outside the window
//     tramos(line, a, b)             the pieces of columns [a, b) of a line, one per
//                                    window row that shows some of them
//   runs_de_fila (bytes), spans_de_fila, styled_de_fila (characters)
//                                    a line's runs or spans cut to one soft-wrapped row,
//                                    in that row's own columns; a whole row gives back the
//                                    caller's list itself (Cortado::prestado), no copy
//   sangria_efectiva(state, line)    the indentation of the first non-blank line at or
//                                    above, looking at most 64 lines up
//   with_alpha(c, f)                 alpha × f on the colour quantised to 8 bits
//   EditorPalette                    the editor's fourteen default colours

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_widget_text_editor/geometria.hpp"
#include "fendrix_widget_text_editor_core/highlight.hpp"
#include "platform_vector_scene/paint.hpp"

namespace fendrix_widget_text_editor::state {
class EditorState;
}

namespace fendrix_widget_text_editor::view {

using Color = platform_vector_scene::Color;
using fendrix_widget_text_editor_core::highlight::Span;

struct TramoFila {
  std::size_t fila = 0;
  std::size_t desde = 0;
  std::size_t hasta = 0;
  bool ultima_fila = false;
  bool operator==(const TramoFila&) const = default;
};

struct Ventana {
  const geometria::Disposicion& disposicion;
  std::size_t inicio = 0;
  std::size_t filas = 0;

  std::pair<std::size_t, std::size_t> rango_lineas() const;
  geometria::FilaVisual fila_de(std::size_t fila) const;
  std::size_t linea_de(std::size_t fila) const { return fila_de(fila).linea; }
  std::optional<std::pair<std::size_t, std::size_t>> ubicar(std::size_t linea, std::size_t columna) const;
  std::vector<TramoFila> tramos(std::size_t linea, std::size_t desde, std::size_t hasta) const;
};

// A styled piece of a line; the style is carried along and not read here.
struct EstiloSpan {
  std::optional<std::string> texto{};
  Color color{};
  std::optional<Color> fondo{};
  std::optional<Color> subrayado{};
  std::uint16_t peso = 0;
  std::uint8_t marcas = 0;
  bool operator==(const EstiloSpan&) const = default;
};

struct StyledSpan {
  std::size_t desde = 0;
  std::size_t hasta = 0;
  EstiloSpan estilo{};
  bool operator==(const StyledSpan&) const = default;
};

// Bytes of a line's text without its line break, drawn in one colour.
struct ColorRun {
  std::size_t inicio = 0;
  std::size_t fin = 0;
  Color color{};
  bool operator==(const ColorRun&) const = default;
};

// The caller's list itself, or a list of its own when something was cut.
template <typename T>
class Cortado {
 public:
  static Cortado prestado(std::span<const T> entrada) {
    Cortado c;
    c.vista_ = entrada;
    c.prestado_ = true;
    return c;
  }
  static Cortado propio(std::vector<T> lista) {
    Cortado c;
    c.propio_ = std::move(lista);
    return c;
  }
  std::span<const T> items() const { return prestado_ ? vista_ : std::span<const T>(propio_); }
  const T* data() const { return items().data(); }
  std::size_t size() const { return items().size(); }
  const T& operator[](std::size_t i) const { return items()[i]; }
  auto begin() const { return items().begin(); }
  auto end() const { return items().end(); }
  bool es_prestado() const { return prestado_; }
  std::vector<T> to_vector() const { return {begin(), end()}; }

 private:
  std::vector<T> propio_{};
  std::span<const T> vista_{};
  bool prestado_ = false;
};

Cortado<ColorRun> runs_de_fila(std::span<const ColorRun> runs, std::string_view linea, const geometria::FilaVisual& fila);
Cortado<Span> spans_de_fila(std::span<const Span> spans, const geometria::FilaVisual& fila);
Cortado<StyledSpan> styled_de_fila(std::span<const StyledSpan> spans, const geometria::FilaVisual& fila);

std::size_t sangria_efectiva(const state::EditorState& s, std::size_t linea);

Color with_alpha(Color c, float factor);

struct EditorPalette {
  Color fondo = Color::rgba8(16, 20, 28);
  Color fondo_margen = Color::rgba8(22, 26, 36);
  Color seleccion = Color::rgba8(58, 78, 128);
  Color linea_actual = Color::rgba8(18, 22, 30);
  Color texto = Color::rgba8(214, 222, 232);
  Color numero_linea = Color::rgba8(140, 152, 170);
  Color numero_linea_actual = Color::rgba8(214, 222, 232);
  Color caret = Color::rgba8(110, 140, 220);
  Color guia_sangria = Color::rgba8(54, 64, 86);
  Color borde = Color::rgba8(54, 64, 86);
  Color error = Color::rgba8(220, 110, 110);
  Color aviso = Color::rgba8(229, 192, 123);
  Color informacion = Color::rgba8(97, 175, 239);
  Color pliegue = Color::rgba8(140, 152, 170);

  static EditorPalette create() { return {}; }
  bool operator==(const EditorPalette&) const = default;
};

}  // namespace fendrix_widget_text_editor::view
