#pragma once
// velmor_render::tension — a render model read back into plain lists, and the
// load of one house weighed for the rectification by meanings.
//
//   cuerpos_de(model)                   (key, longitude) of the "natal" bodies layers
//   retrogrados_de(model)               keys of their retrograde glyphs
//   cuerpos_de_modulo(model, source)    bodies of the layers of kind 2 or 7 of a module
//   cuspides_de(model)                  cusps of the first houses layer not "topocentric"
//   cuspides_de_modulo(model, source)   cusps of the first houses layer of a module
//   naturaleza(key)                     benefic, malefic or neutral
//   estado_de_casa(casa, cusps, bodies, rows)
//                                       occupants, tense and favourable counts, score
//   veredicto(negativa, estado)         does the house agree with a statement
//
// Layers are read in order, glyphs in order; texts are copied. Pure functions
// that never fail: no layer of the wanted kind or source gives an empty list.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmor_render/estructura.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_render::tension {

using estructura::Cuerpo;

std::vector<Cuerpo> cuerpos_de(const RenderModel& model);
std::vector<std::string> retrogrados_de(const RenderModel& model);
// The readers pass "planetary_return" and "composite".
std::vector<Cuerpo> cuerpos_de_modulo(const RenderModel& model, std::string_view source);

// A copy of all the values of that first layer when its geometry is a cusp
// list of at least twelve; none otherwise (later layers are not searched).
std::optional<std::vector<float>> cuspides_de(const RenderModel& model);
std::optional<std::vector<float>> cuspides_de_modulo(const RenderModel& model,
                                                     std::string_view source);

enum class Naturaleza : std::uint8_t { Benefica = 0, Malefica = 1, Neutra = 2 };

// "venus", "jupiter" benefic; "mars", "saturn", "pluto" malefic; exact keys.
Naturaleza naturaleza(std::string_view key);

struct EstadoCasa {
  std::vector<std::string> ocupantes{};  // body keys in the house, body-list order
  std::size_t tensas = 0;                // tense aspect rows touching the occupants
  std::size_t favorables = 0;            // favourable ones
  float puntaje = 0.0f;                  // positive favourable, negative tense
  std::uint8_t casa = 0;                 // the house as asked

  bool operator==(const EstadoCasa&) const = default;
};

// Occupants weigh +2 benefic, −2 malefic; each row of any source touching an
// occupant counts once and weighs ±1.5 w, w = 1 − min(|orb| ÷ 8, 1) (a row at
// orb 8 or more still counts). With twelve cusps the ruler of the house's
// cusp sign adds its valence × 0.75 (occupied) or × 1.5 (empty); house 0
// reads cusp 1 and 13 or more cusp 12 for that ruler, but hold no occupants.
EstadoCasa estado_de_casa(std::uint8_t casa, std::span<const float> cusps,
                          std::span<const Cuerpo> bodies, std::span<const AspectSummary> rows);

enum class Veredicto : std::uint8_t {
  Favor = 0,   // the chart agrees with the statement
  Contra = 1,  // the chart disagrees
  Muda = 2,    // the house says nothing
};

// |puntaje| < 1 says nothing; a tense house (≤ −1) agrees with a negative
// statement, a favourable one (≥ 1) with a positive statement. A NaN score
// is neither tense nor favourable and says nothing.
Veredicto veredicto(bool negativa, const EstadoCasa& estado);

}  // namespace velmor_render::tension
