#pragma once
// The RON forms of the corpus records, for platform_ron's typed reading and
// writing: records by field name ("struct Corpus", "struct Arquetipo",
// "struct Pasaje", "struct Envoltura", "struct Colocacion",
// "struct AspectoEnCarta"), enums as bare identifiers ("enum TipoArquetipo",
// "enum Dominio"), keys as strings holding their text form. Internal: found
// by argument-dependent lookup from platform_ron's templates.

#include "platform_ron/read.hpp"
#include "velmor_corpus/carta.hpp"
#include "velmor_corpus/combinacion.hpp"
#include "velmor_corpus/corpus.hpp"
#include "velmor_corpus/destilar.hpp"

namespace velmor_corpus {

using platform_ron::Context;
using platform_ron::Result;
using platform_ron::Value;

// A key text that does not parse is the parser's own message, placed at the string.
Result ron_read(const Context& cx, const Value& v, CombinacionId& out);
Result ron_read(const Context& cx, const Value& v, TipoArquetipo& out);
Result ron_read(const Context& cx, const Value& v, Dominio& out);
Result ron_read(const Context& cx, const Value& v, Arquetipo& out);
Result ron_read(const Context& cx, const Value& v, Pasaje& out);
Result ron_read(const Context& cx, const Value& v, Corpus& out);
Result ron_read(const Context& cx, const Value& v, Colocacion& out);
Result ron_read(const Context& cx, const Value& v, AspectoEnCarta& out);

Value to_value(const CombinacionId& key);
Value to_value(TipoArquetipo tipo);
Value to_value(Dominio dominio);
Value to_value(const Arquetipo& a);
Value to_value(const Pasaje& p);
Value to_value(const Corpus& c);

}  // namespace velmor_corpus

namespace velmor_corpus::destilar {

platform_ron::Result ron_read(const platform_ron::Context& cx, const platform_ron::Value& v, Envoltura& out);
platform_ron::Value to_value(const Envoltura& e);

}  // namespace velmor_corpus::destilar
