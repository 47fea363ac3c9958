/*
 * Makes a written reading out of a render model. Facts are gathered from the natal chart and,
 * where there is enough of them, from the planetary return and the composite; they are then joined
 * into relations, and two sets of phrases are drawn from those. Without natal cusps there is no
 * reading at all. The tone marks and their colours are chosen separately at the end.
 */
#include "velmor_app_fendrix/view/lectura.hpp"

#include "detail/lectura_tubo.hpp"
#include "velmor_corpus/destilar.hpp"
#include "velmor_engine/ejes.hpp"
#include "velmor_render/discurso.hpp"
#include "velmor_render/tension.hpp"

namespace velmor_app_fendrix::view {

namespace detail {

// The natal facts come first, then those of the return and the composite, each tagged with its own
// frame.
std::optional<std::vector<velmor_render::estructura::Hecho>> hechos_de_lectura(const velmor_render::RenderModel& render) {
  namespace est = velmor_render::estructura;
  namespace tension = velmor_render::tension;
  const auto cuspides = tension::cuspides_de(render);
  if (!cuspides) return std::nullopt;
  std::vector<est::Hecho> hechos =
      est::hechos(*cuspides, tension::cuerpos_de(render), render.aspect_summary, tension::retrogrados_de(render));
  auto agregar = [&](std::vector<est::Hecho> otros) {
    for (est::Hecho& h : otros) hechos.push_back(std::move(h));
  };
  const auto cuspides_retorno = tension::cuspides_de_modulo(render, "planetary_return");
  const auto cuerpos_retorno = tension::cuerpos_de_modulo(render, "planetary_return");
  // A return counts only with its twelve cusps and at least six bodies; with five it adds nothing.
  if (cuspides_retorno && cuspides_retorno->size() == 12 && cuerpos_retorno.size() > 5)
    agregar(est::referir(est::hechos(*cuspides_retorno, cuerpos_retorno, {}, {}), est::Marco::Anio));
  const auto cuerpos_compuesta = tension::cuerpos_de_modulo(render, "composite");
  // The composite is read without cusps, so only its number of bodies is checked.
  if (cuerpos_compuesta.size() > 5) agregar(est::referir(est::hechos({}, cuerpos_compuesta, {}, {}), est::Marco::Compuesta));
  // Runs last because it annotates the list in place: facts appended after it would stay without
  // their notes.
  velmor_engine::ejes::anotar(hechos, velmor_corpus::destilar::arquetipos_destilados());
  return hechos;
}

}  // namespace detail

// con_cuspides stays false when the cusps are missing, which lets a caller tell that case from a
// reading that came out empty.
LecturaDelModelo leer_modelo(const velmor_render::RenderModel& render) {
  LecturaDelModelo out;
  const auto hechos = detail::hechos_de_lectura(render);
  if (!hechos) return out;
  out.con_cuspides = true;
  const auto relaciones = velmor_render::discurso::discurso(*hechos);
  out.carta = lectura::leer_carta(relaciones, kFrasesDeCarta);
  out.pasando = lectura::leer_encuentros(relaciones, kFrasesPasando);
  return out;
}

std::string lectura_en_texto(const velmor_render::RenderModel& render) {
  const LecturaDelModelo l = leer_modelo(render);
  if (!l.con_cuspides) return {};
  return lectura::a_texto(l.carta, l.pasando);
}

std::string_view marca_de_tono(lectura::Matiz matiz) {
  switch (matiz) {
    case lectura::Matiz::Favorable: return "▲";
    case lectura::Matiz::Adverso: return "▼";
    // Leaves the switch for the neutral dot below, which also serves a value outside the
    // enumeration.
    case lectura::Matiz::Callado: break;
  }
  return "·";
}

// Matches the very strings marca_de_tono returns, so a changed mark must be changed in both
// places; an unknown one gets the neutral colour.
Color color_de_marca(std::string_view marca, const fendrix_theme::Theme& theme) {
  if (marca == "▲") return theme.at(15);
  if (marca == "▼") return theme.at(12);
  return theme.at(10);
}

}  // namespace velmor_app_fendrix::view
