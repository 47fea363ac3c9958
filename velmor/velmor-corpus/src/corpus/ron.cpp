// The corpus records in RON: reading with positioned errors, compact writing.

#include <fmt/format.h>

#include "platform_ron/write.hpp"
#include "ron_forms.hpp"

namespace velmor_corpus {

namespace {

// Carries corpus records between RON text and C++ objects through a tree of Value nodes. Reading
// starts in desde_ron, whose call to from_text leads to the ron_read overloads; a Corpus read
// descends into its archetypes and passages, then to their keys and enums, and errors come back as
// Result. Writing runs the other way: a_ron checks the keys, to_value builds the tree and
// write_compact turns it into text. Each written record spells its field names twice, once in
// ron_read and once in to_value, and the two must agree for a written document to read back.
constexpr std::array<std::string_view, 4> kTipos = {"planeta", "signo", "casa", "aspecto"};
// The same table serves reading and writing, so a spelling changed here alters both what is
// accepted and what is written.
constexpr std::array<std::string_view, 3> kDominios = {"vital", "social", "psiquico"};

}  // namespace

// Works in two stages, string first and key second; out is assigned only after both succeed, so a
// failed read leaves the caller's key untouched.
Result ron_read(const Context& cx, const Value& v, CombinacionId& out) {
  std::string text;
  if (auto r = platform_ron::ron_read(cx, v, text); !r) return r;
  auto key = CombinacionId::from_str(text);
  if (!key) return std::unexpected(platform_ron::conversion_error(v, key.error()));
  out = std::move(*key);
  return {};
}

Result ron_read(const Context&, const Value& v, TipoArquetipo& out) {
  return platform_ron::read_enum(v, "TipoArquetipo", kTipos, out);
}

Result ron_read(const Context&, const Value& v, Dominio& out) { return platform_ron::read_enum(v, "Dominio", kDominios, out); }

Result ron_read(const Context& cx, const Value& v, Arquetipo& out) {
  using platform_ron::field;
  static constexpr std::array fields = {field<&Arquetipo::nombre>("nombre"), field<&Arquetipo::tipo>("tipo"),
                                        field<&Arquetipo::perfil>("perfil")};
  return platform_ron::read_record(cx, v, "Arquetipo", fields, out);
}

Result ron_read(const Context& cx, const Value& v, Pasaje& out) {
  using platform_ron::field;
  using platform_ron::Missing;
  // Only perfil and dominio carry Missing::Default. to_value writes both in every case, so the
  // mark matters for documents that come from elsewhere.
  static constexpr std::array fields = {
      field<&Pasaje::combinacion>("combinacion"), field<&Pasaje::texto>("texto"), field<&Pasaje::fuente>("fuente"),
      field<&Pasaje::perfil>("perfil", Missing::Default), field<&Pasaje::dominio>("dominio", Missing::Default)};
  return platform_ron::read_record(cx, v, "Pasaje", fields, out);
}

Result ron_read(const Context& cx, const Value& v, Corpus& out) {
  using platform_ron::field;
  static constexpr std::array fields = {field<&Corpus::arquetipos>("arquetipos"), field<&Corpus::pasajes>("pasajes")};
  return platform_ron::read_record(cx, v, "Corpus", fields, out);
}

// Read only: ron_forms.hpp declares no to_value for placements or for chart aspects.
Result ron_read(const Context& cx, const Value& v, Colocacion& out) {
  using platform_ron::field;
  static constexpr std::array fields = {field<&Colocacion::cuerpo>("cuerpo"), field<&Colocacion::signo>("signo"),
                                        field<&Colocacion::casa>("casa")};
  return platform_ron::read_record(cx, v, "Colocacion", fields, out);
}

Result ron_read(const Context& cx, const Value& v, AspectoEnCarta& out) {
  using platform_ron::field;
  static constexpr std::array fields = {field<&AspectoEnCarta::cuerpo_a>("cuerpo_a"),
                                        field<&AspectoEnCarta::aspecto>("aspecto"),
                                        field<&AspectoEnCarta::cuerpo_b>("cuerpo_b")};
  return platform_ron::read_record(cx, v, "AspectoEnCarta", fields, out);
}

// The text from display is what from_str must parse on the way back, which is why Corpus::a_ron
// checks each key before writing.
Value to_value(const CombinacionId& key) { return Value::string(display(key)); }
Value to_value(TipoArquetipo tipo) { return platform_ron::enum_value(tipo, kTipos); }
Value to_value(Dominio dominio) { return platform_ron::enum_value(dominio, kDominios); }

Value to_value(const Arquetipo& a) {
  return Value::record("Arquetipo", {"nombre", "tipo", "perfil"},
                       {platform_ron::to_value(a.nombre), to_value(a.tipo), platform_ron::to_value(a.perfil)});
}

// Values pair with the field names by position, so the pushes must keep the order of the list
// passed to Value::record.
Value to_value(const Pasaje& p) {
  std::vector<Value> values;
  values.push_back(to_value(p.combinacion));
  values.push_back(platform_ron::to_value(p.texto));
  values.push_back(platform_ron::to_value(p.fuente));
  values.push_back(platform_ron::to_value(p.perfil));
  // An absent domain is still written, as an explicit none, and a present one is wrapped in some.
  values.push_back(p.dominio ? Value::some(to_value(*p.dominio)) : Value::none());
  return Value::record("Pasaje", {"combinacion", "texto", "fuente", "perfil", "dominio"}, std::move(values));
}

Value to_value(const Corpus& c) {
  return Value::record("Corpus", {"arquetipos", "pasajes"},
                       {platform_ron::to_value(c.arquetipos), platform_ron::to_value(c.pasajes)});
}

std::expected<Corpus, std::string> Corpus::desde_ron(std::string_view text) {
  auto corpus = platform_ron::from_text<Corpus>(text);
  if (!corpus) return std::unexpected("corpus :: RON inválido: " + platform_ron::display(corpus.error()));
  return std::move(*corpus);
}

std::expected<std::string, std::string> Corpus::a_ron() const {
  constexpr std::string_view kFallo = "corpus :: no se pudo serializar: ";
  // A document that would read back as another corpus, or not at all, is
  // never written: the keys are checked here, the texts by the writer.
  for (std::size_t i = 0; i < pasajes.size(); ++i) {
    // Stops at the first key that fails, naming it by zero-based index: a bad key in the third
    // passage is reported as pasajes[2].combinacion.
    if (auto key = CombinacionId::comprobada(pasajes[i].combinacion); !key) {
      return std::unexpected(fmt::format("{}pasajes[{}].combinacion: {}", kFallo, i, key.error()));
    }
  }
  auto text = platform_ron::write_compact(to_value(*this));
  if (!text) return std::unexpected(std::string(kFallo) + platform_ron::display(text.error()));
  return std::move(*text);
}

}  // namespace velmor_corpus

namespace velmor_corpus::destilar {

platform_ron::Result ron_read(const platform_ron::Context& cx, const platform_ron::Value& v, Envoltura& out) {
  using platform_ron::field;
  static constexpr std::array fields = {field<&Envoltura::arquetipos>("arquetipos")};
  return platform_ron::read_record(cx, v, "Envoltura", fields, out);
}

// The wrapper gives a bare list of archetypes a named record as its root; destilar::a_ron builds
// it and leer in incorporados.cpp unwraps it.
platform_ron::Value to_value(const Envoltura& e) {
  return platform_ron::Value::record("Envoltura", {"arquetipos"}, {platform_ron::to_value(e.arquetipos)});
}

}  // namespace velmor_corpus::destilar
