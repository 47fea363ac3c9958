#pragma once
// velmor_app_fendrix::lectura — the rule-based reading of a chart: its
// discourse (velmor_render::discurso) told as short phrases from the
// localisation catalogue, with the legend of their marks and a plain text.
//
//   leer_carta(relations, limit)        the chart itself (reference 5, no encounter)
//   leer_encuentros(relations, limit)   what is happening: encounters, the return's
//                                       and the composite's facts
//   leer(relations, limit)              at most limit phrases: four passes, the
//                                       house shades, weight order, the four themes,
//                                       chaining, first-mention glosses
//   tq(key, quienes, args)              a lookup with "quienes" added after args
//   nombrar(element, as_area, quienes)  "velmor-area-n" / "velmor-via-n" / "velmor-fuerza-k"
//   enumerar(names)                     "a, b y c"
//   encadenar(phrases)                  a greedy chain on shared houses or bodies
//   tema_de(label)                      "quien-sos", "fuerzas", "donde-pesa", "se-te-nota"
//   leyenda(phrases), leyenda_texto(legend)   the marks present and their meaning
//   a_texto(chart, happening)           both readings as one plain text
//   falta(text)                         a lookup that came back as its own key
//
// Nothing is cached and nothing fails: every call reads the catalogue of the
// current locale afresh (volka_localize, the only shared state) and returns
// new phrases; the relations are never changed. Cost: see bench/.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmor_render/discurso.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::lectura {

using velmor_render::discurso::Elemento;
using velmor_render::discurso::Matiz;
using velmor_render::discurso::Relacion;

struct Frase {
  std::string texto;                  // the finished phrase, ending with "."
  std::vector<std::uint8_t> casas;    // the houses among the elements, in order
  std::vector<std::string> cuerpos;   // the body keys of the elements, then of the participants
  std::string_view etiqueta;          // the predicate's label (static text)
  float peso = 0.0f;
  Matiz matiz = Matiz::Callado;

  bool operator==(const Frase&) const = default;
};

std::vector<Frase> leer_carta(std::span<const Relacion> relaciones, std::size_t limite);
std::vector<Frase> leer_encuentros(std::span<const Relacion> relaciones, std::size_t limite);
std::vector<Frase> leer(std::span<const Relacion> relaciones, std::size_t limite);

std::string tq(std::string_view clave, std::string_view quienes, std::span<const volka_localize::TextArg> args);
std::string tq(std::string_view clave, std::string_view quienes,
               std::initializer_list<volka_localize::TextArg> args = {});

std::string nombrar(const Elemento& elemento, bool como_area, std::string_view quienes);
std::string enumerar(std::span<const std::string> nombres);
std::vector<Frase> encadenar(std::vector<Frase> frases);
std::string_view tema_de(std::string_view etiqueta);

// A legend entry: the mark and its explanation.
using EntradaLeyenda = std::pair<std::string_view, std::string>;

std::vector<EntradaLeyenda> leyenda(std::span<const Frase> frases);
std::string leyenda_texto(std::span<const EntradaLeyenda> entradas);
std::string a_texto(std::span<const Frase> carta, std::span<const Frase> pasando);

// A looked-up text that is at least 7 characters long and begins with
// "velmor-": the catalogue had no message and gave the key back.
bool falta(std::string_view texto);

}  // namespace velmor_app_fendrix::lectura
