#pragma once
// The rich caret: its blink, its glide to a new position, and a log of text
// widths that changed between two measurements.
//
//   CaretEstilo::visible_en(now, activity)  lit while `espera_ms` has not passed
//                           since the activity, then lit and dark phases of
//                           `periodo_ms` (0 counting as 1), starting lit
//   perseguir(...)          the next drawn position of a gliding caret, with
//                           α = min(1 − e^(−dt/τ), 0.5); jumps on a row change,
//                           when told to, or with the glide off
//   avisar_ancho_inestable(before, after)
//                           "#n ancho a -> b" appended to fendrix-input-jitter.log
//                           in the user's private runtime directory, at most 200
//                           lines per process; nothing without such a directory

#include <cstdint>

namespace fendrix_widget_text_input::rico {

struct CaretEstilo {
  std::uint64_t espera_ms = 500;
  std::uint64_t periodo_ms = 530;
  float tau_lejos = 90.0f;
  float distancia_ref = 120.0f;
  float tau_cerca = 35.0f;
  bool parpadeo = true;
  bool persecucion = true;

  bool visible_en(std::uint64_t ahora_ms, std::uint64_t actividad_ms) const;
};

struct Paso {
  double x = 0.0;
  double y = 0.0;
  bool moviendo = false;
  bool operator==(const Paso&) const = default;
};

Paso perseguir(double objetivo_x, double objetivo_y, double actual_x, double actual_y, bool forzar, float dt_ms,
               const CaretEstilo& estilo, bool saltar);

void avisar_ancho_inestable(float antes, float despues);

}  // namespace fendrix_widget_text_input::rico
