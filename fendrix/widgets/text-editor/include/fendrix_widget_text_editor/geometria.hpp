#pragma once
// Rows on screen from the lines of a document: folds hide the bodies of
// blocks, soft wrap splits long lines.
//
// Indexes: a line (the buffer's), a global row (wrapping applied, nothing
// folded; without a map, the line), a visible row (global rows hidden by
// folds taken out). Columns count characters.
//
//   TramoPlegado       the lines a fold hides, desde … hasta inclusive
//   FilaVisual         a row: its line, start column, and the next row's start
//                      when the line continues below
//   MapaAjuste         the soft-wrap map, shared and immutable once built:
//     construir(W, L, len, source)   none for W = 0, L = 0 or when every line fits
//     identidad(L)                   one row per line
//     con_piso(map, minimums)        each line padded with filler rows to its minimum
//     fila_de(line, col)             the global row that shows the column
//   Disposicion        a row layout over a line count, a row height, an
//                      optional map and fold spans:
//     con_ajuste(map), con_pliegues(spans), reindexar()
//     filas, alto_total, y_de, fila_en_y, fila_de_pos, fila_de_linea,
//     linea_de_fila, linea_de_fg, pliegue_que_oculta, esta_oculta
//   Desplazamiento     the scroll position: top row, pixels into it, x
//   Viewport           the scroll position with a margin, a size and metrics:
//     por_lineas, max_y, desplazar_y, rango_visible, filas_completas,
//     filas_a_materializar, asegurar_fila_visible, pos_en
//   MedidorTexto       pixels ↔ columns inside a row; Monoespaciada for fixed cells
//   texto_de_fila, byte_de_columna, cortes_de_linea, ancho_ajuste_cols
//
// Every lookup is a binary search; nothing walks the lines but building a
// map. Out-of-range inputs are clamped; float-to-integer conversions
// saturate at 0 and at the largest unsigned value, NaN giving 0.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fendrix_widget_text_editor::geometria {

using FuenteDeLineas = std::function<std::optional<std::string>(std::size_t)>;

struct TramoPlegado {
  std::size_t desde = 0;
  std::size_t hasta = 0;
  bool operator==(const TramoPlegado&) const = default;
};

struct FilaVisual {
  std::size_t linea = 0;
  std::size_t desde = 0;
  std::optional<std::size_t> hasta{};
  bool operator==(const FilaVisual&) const = default;
};

// Invariants: primera_fila has lineas + 1 entries, strictly increasing, the
// last being inicio_de_fila's length; every line's first row starts at 0; a
// filler row holds kFiller.
struct MapaAjuste {
  static constexpr std::uint32_t kFiller = 0xFFFFFFFFu;

  std::vector<std::uint32_t> primera_fila{};
  std::vector<std::uint32_t> inicio_de_fila{};
  std::size_t ancho = 0;
  std::size_t lineas = 0;

  static std::optional<MapaAjuste> construir(std::size_t ancho, std::size_t lineas,
                                             const std::function<std::size_t(std::size_t)>& largo,
                                             const FuenteDeLineas& fuente);
  static std::optional<MapaAjuste> identidad(std::size_t lineas);
  static MapaAjuste con_piso(MapaAjuste mapa, const std::vector<std::size_t>& minimos);
  std::size_t fila_de(std::size_t linea, std::size_t columna) const;
  std::size_t filas() const { return inicio_de_fila.size(); }
};

struct Disposicion {
  std::vector<TramoPlegado> tramos{};
  std::vector<std::size_t> ocultas_antes{};
  std::vector<std::size_t> fila_oculta{};
  std::vector<std::size_t> ocultas{};
  std::vector<std::size_t> fila_visible{};
  std::size_t lineas = 0;
  std::shared_ptr<const MapaAjuste> mapa{};
  float alto_fila = 0.0f;

  static Disposicion nueva(std::size_t lineas, float alto_fila);
  Disposicion con_ajuste(std::shared_ptr<const MapaAjuste> mapa) &&;
  Disposicion con_pliegues(std::vector<TramoPlegado> tramos) &&;
  void reindexar();

  std::size_t filas() const;
  float alto_total() const;
  float y_de(std::size_t fila) const;
  std::size_t fila_en_y(float y) const;
  std::size_t fila_de_pos(std::size_t linea, std::size_t columna) const;
  std::size_t fila_de_linea(std::size_t linea) const { return fila_de_pos(linea, 0); }
  FilaVisual linea_de_fila(std::size_t fila) const;
  static FilaVisual linea_de_fg(std::size_t lineas, const MapaAjuste* mapa, std::size_t global);
  std::optional<TramoPlegado> pliegue_que_oculta(std::size_t linea) const;
  bool esta_oculta(std::size_t linea) const { return pliegue_que_oculta(linea).has_value(); }

  // The visible row count V (possibly 0) and the global rows T.
  std::size_t visibles() const;
  std::size_t globales() const;
};

// Four floats and three bytes; alto_linea and ancho_caracter are the ones read here.
struct MetricasEditor {
  float tamano = 12.0f;
  float alto_linea = 16.8f;
  float ancho_caracter = 7.2f;
  float ancho_gutter = 42.0f;
  std::uint8_t a = 0, b = 0, c = 0;
  bool operator==(const MetricasEditor&) const = default;
};

struct Desplazamiento {
  std::size_t fila = 0;
  float dentro = 0.0f;
  float x = 0.0f;

  Desplazamiento normalizar(const Disposicion& d) const;
  float y_documento(const Disposicion& d) const;
  static Desplazamiento desde_y(float y, float x, const Disposicion& d);
  bool operator==(const Desplazamiento&) const = default;
};

class MedidorTexto {
 public:
  virtual ~MedidorTexto() = default;
  virtual float ancho(std::string_view texto) const = 0;
  virtual float x_de_columna(std::string_view texto, std::size_t columna) const = 0;
  virtual std::size_t columna_en_x(std::string_view texto, float x) const = 0;
};

class Monoespaciada final : public MedidorTexto {
 public:
  explicit Monoespaciada(float ancho_celda) : ancho_celda(ancho_celda) {}
  float ancho(std::string_view texto) const override;
  float x_de_columna(std::string_view texto, std::size_t columna) const override;
  std::size_t columna_en_x(std::string_view texto, float x) const override;
  float ancho_celda;
};

struct Viewport {
  // The text area's inset from the editor's top-left corner, in pixels.
  static constexpr float kMargenIzquierdo = 10.0f;
  static constexpr float kMargenSuperior = 7.0f;
  // Rows a viewport of unknown height counts as.
  static constexpr std::size_t kFilasSinAlto = 200;

  Desplazamiento desplazamiento{};
  std::size_t margen = 0;
  float ancho = 0.0f;
  float alto = 0.0f;
  MetricasEditor metricas{};

  static Viewport por_lineas(std::size_t lineas, const MetricasEditor& metricas);
  float max_y(const Disposicion& d) const;
  Desplazamiento desplazar_y(const Disposicion& d, float dy) const;
  struct Rango {
    std::size_t primera = 0;
    std::size_t fin = 0;
    float y = 0.0f;
    bool operator==(const Rango&) const = default;
  };
  Rango rango_visible(const Disposicion& d) const;
  std::size_t filas_completas(const Disposicion& d) const;
  std::size_t filas_a_materializar(const Disposicion& d) const;
  Desplazamiento asegurar_fila_visible(const Disposicion& d, std::size_t fila) const;
  struct Posicion {
    std::size_t linea = 0;
    std::size_t columna = 0;
    bool operator==(const Posicion&) const = default;
  };
  Posicion pos_en(const Disposicion& d, const FuenteDeLineas& fuente, const MedidorTexto& medidor, float x, float y) const;

 private:
  float alto_en_uso(const Disposicion& d) const;
};

std::string_view texto_de_fila(std::string_view linea, const FilaVisual& fila);
std::size_t byte_de_columna(std::string_view texto, std::size_t columna);
std::vector<std::size_t> cortes_de_linea(std::string_view linea, std::size_t ancho);
std::optional<std::size_t> ancho_ajuste_cols(float ancho, const MetricasEditor& metricas);

}  // namespace fendrix_widget_text_editor::geometria
