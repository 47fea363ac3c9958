#pragma once
// Measuring a field's text.
//
//   Metricas                 family (none: the default face), size 13, row height 19,
//                            paddings 8, 6, 5; mono(size) is Liberation Mono with the
//                            row height 1.4 × size rounded, con_zoom(m, z) scales by z
//                            clamped to [0.5, 3]
//   medir_crudo(text, m)     the laid-out width through this thread's typesetter
//   ancho_con_ts(ts, text)   the same with a given typesetter at size 13
//   prefix_width(_m)(text, n[, m])   the width of the first n characters; trailing
//                            white space is measured against a following "0"
//   col_from_x_pad_m(text, x, pad, m) the caret column nearest to x − pad: the nearer
//                            edge of the character under it, the midpoint going right
//   MedidorDePrueba          for tests: while alive, this thread measures with the
//                            given function instead of the typesetter

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fendrix_text {
class Typesetter;
}

namespace fendrix_widget_text_input {

struct Metricas {
  std::optional<std::string> familia{};
  float tamano = 13.0f;
  float alto_linea = 19.0f;
  float pad_izq = 8.0f;
  float pad_der = 6.0f;
  float pad_sup = 5.0f;

  static Metricas mono(float size);
  static Metricas con_zoom(Metricas m, float z);
  bool operator==(const Metricas&) const = default;
};

float medir_crudo(std::string_view text, const Metricas& m);
float ancho_con_ts(fendrix_text::Typesetter& ts, std::string_view text);
float prefix_width(std::string_view text, std::size_t n);
float prefix_width_m(std::string_view text, std::size_t n, const Metricas& m);
std::size_t col_from_x_pad_m(std::string_view text, float x, float pad, const Metricas& m);

class MedidorDePrueba {
 public:
  using Medida = std::function<float(std::string_view, const Metricas&)>;
  explicit MedidorDePrueba(Medida medida);
  ~MedidorDePrueba();
  MedidorDePrueba(const MedidorDePrueba&) = delete;
  MedidorDePrueba& operator=(const MedidorDePrueba&) = delete;

 private:
  Medida anterior_;
};

}  // namespace fendrix_widget_text_input
