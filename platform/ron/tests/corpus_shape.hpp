/*
 * Defines sample record types together with their reading, their conversion to Value and their
 * equality, so that data can be taken to a Value and back and then compared. The ron_read
 * overloads describe each record by a table of member pointers and names, and the to_value
 * overloads build the matching Value by hand. Both directions must therefore use the same field
 * names. The enumerations share one name table for reading and writing.
 */
#pragma once
// Records shaped like an interpretation corpus — strings, an f32 map, two
// enumerations, an option with a default, lists of records — the same
// shapes as the reference answering program of generator/src/main.rs.

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform_ron/read.hpp"

namespace shape {

using platform_ron::Context;
using platform_ron::Result;
using platform_ron::Value;

// The enumerators are tied to kTipos by position alone, signo being 1 in both, so a change to one
// list needs the same change in the other. The same goes for Dominio and kDominios.
enum class Tipo : std::uint8_t { planeta, signo, casa, aspecto };
enum class Dominio : std::uint8_t { vital, social, psiquico };
inline constexpr std::array<std::string_view, 4> kTipos = {"planeta", "signo", "casa", "aspecto"};
inline constexpr std::array<std::string_view, 3> kDominios = {"vital", "social", "psiquico"};

// f32 maps compare bit for bit (NaN equal to NaN, -0.0 unequal to 0.0).
inline bool same_profile(const std::map<std::string, float>& a, const std::map<std::string, float>& b) {
  // Equal sizes let the loop test only the end of a. Since std::map keeps its keys sorted, equal
  // maps also line up pair by pair.
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first) return false;
    // NaNs are handled before the bits are compared, because two of them may differ in payload and
    // still count as equal here.
    const bool both_nan = std::isnan(i->second) && std::isnan(j->second);
    if (!both_nan && std::bit_cast<std::uint32_t>(i->second) != std::bit_cast<std::uint32_t>(j->second)) return false;
  }
  return true;
}

struct Arquetipo {
  std::string nombre;
  Tipo tipo = Tipo::planeta;
  std::map<std::string, float> perfil;
  // Written out because a defaulted operator would compare the floats with ==, and a profile
  // holding NaN would then differ from its own copy.
  bool operator==(const Arquetipo& o) const {
    return nombre == o.nombre && tipo == o.tipo && same_profile(perfil, o.perfil);
  }
};

struct Pasaje {
  std::string combinacion, texto, fuente;
  std::map<std::string, float> perfil;
  std::optional<Dominio> dominio;
  bool operator==(const Pasaje& o) const {
    return combinacion == o.combinacion && texto == o.texto && fuente == o.fuente && same_profile(perfil, o.perfil) &&
           dominio == o.dominio;
  }
};

struct Corpus {
  std::vector<Arquetipo> arquetipos;
  std::vector<Pasaje> pasajes;
  // The default is enough here, as comparing the vectors calls the operators of the elements.
  bool operator==(const Corpus&) const = default;
};

// The ron_read overloads stand in the namespace of their target types, where argument-dependent
// lookup finds them from the library's templates.
inline Result ron_read(const Context&, const Value& v, Tipo& out) { return platform_ron::read_enum(v, "Tipo", kTipos, out); }
inline Result ron_read(const Context&, const Value& v, Dominio& out) {
  return platform_ron::read_enum(v, "Dominio", kDominios, out);
}
inline Result ron_read(const Context& cx, const Value& v, Arquetipo& out) {
  using platform_ron::field;
  static constexpr std::array fields = {field<&Arquetipo::nombre>("nombre"), field<&Arquetipo::tipo>("tipo"),
                                        field<&Arquetipo::perfil>("perfil")};
  return platform_ron::read_record(cx, v, "Arquetipo", fields, out);
}
inline Result ron_read(const Context& cx, const Value& v, Pasaje& out) {
  using platform_ron::field;
  using platform_ron::Missing;
  // A record may leave out perfil and dominio, which are marked Missing::Default; the other three
  // are required. In Arquetipo, perfil is required too.
  static constexpr std::array fields = {
      field<&Pasaje::combinacion>("combinacion"), field<&Pasaje::texto>("texto"), field<&Pasaje::fuente>("fuente"),
      field<&Pasaje::perfil>("perfil", Missing::Default), field<&Pasaje::dominio>("dominio", Missing::Default)};
  return platform_ron::read_record(cx, v, "Pasaje", fields, out);
}
inline Result ron_read(const Context& cx, const Value& v, Corpus& out) {
  using platform_ron::field;
  static constexpr std::array fields = {field<&Corpus::arquetipos>("arquetipos"), field<&Corpus::pasajes>("pasajes")};
  return platform_ron::read_record(cx, v, "Corpus", fields, out);
}

inline Value to_value(Tipo t) { return platform_ron::enum_value(t, kTipos); }
inline Value to_value(Dominio d) { return platform_ron::enum_value(d, kDominios); }
// The using declaration is needed because the to_value overloads of this namespace hide those of
// platform_ron, and lookup by argument would not find them for std::string or std::map.
inline Value to_value(const Arquetipo& a) {
  using platform_ron::to_value;
  return Value::record("Arquetipo", {"nombre", "tipo", "perfil"}, {to_value(a.nombre), to_value(a.tipo), to_value(a.perfil)});
}
inline Value to_value(const Pasaje& p) {
  using platform_ron::to_value;
  // The values are matched to the names in the record call below by index, so the pushes must keep
  // that order.
  std::vector<Value> values;
  values.push_back(to_value(p.combinacion));
  values.push_back(to_value(p.texto));
  values.push_back(to_value(p.fuente));
  values.push_back(to_value(p.perfil));
  // An absent dominio is written as an explicit None rather than left out, which keeps five values
  // for the five names.
  values.push_back(p.dominio ? Value::some(to_value(*p.dominio)) : Value::none());
  return Value::record("Pasaje", {"combinacion", "texto", "fuente", "perfil", "dominio"}, std::move(values));
}
// Converts the elements first, so each list holds finished Values in the order of its vector.
inline Value to_value(const Corpus& c) {
  std::vector<Value> arqs, pas;
  for (const Arquetipo& a : c.arquetipos) arqs.push_back(to_value(a));
  for (const Pasaje& p : c.pasajes) pas.push_back(to_value(p));
  return Value::record("Corpus", {"arquetipos", "pasajes"}, {Value::list(std::move(arqs)), Value::list(std::move(pas))});
}

}  // namespace shape
