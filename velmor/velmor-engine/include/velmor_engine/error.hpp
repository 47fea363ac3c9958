#pragma once
// velmor_engine::EngineError — the error of every engine operation.
//
//   BridgeUnavailable    "bridge a quessel-astrology no disponible (recompila con feature `quessel-bridge`)"
//   Model                the record's own validation   "model: invalid field latitude_deg: …"
//   Quessel              a calculation or engine text  "quessel: NatalChart::compute: …"
//   KindNotImplemented   a chart kind                  "kind Synastry todavía no implementado"
//
//   EngineError::quessel(text), ::model(e), ::bridge_unavailable(), ::kind_not_implemented(k)
//   display(e)   the texts above, looked up in one table by variant index
//   debug(e)     BridgeUnavailable, Model(<model debug>), Quessel("…"), KindNotImplemented(Synastry)
//
// No operation of this build returns BridgeUnavailable or KindNotImplemented;
// they keep their texts for callers that display any EngineError.

#include <string>
#include <variant>

#include "velmor_model/chart.hpp"

namespace velmor_engine {

struct EngineError {
  struct BridgeUnavailable {
    bool operator==(const BridgeUnavailable&) const = default;
  };
  struct Model {
    velmor_model::ModelError error;
    bool operator==(const Model&) const = default;
  };
  struct Quessel {
    std::string text;
    bool operator==(const Quessel&) const = default;
  };
  struct KindNotImplemented {
    velmor_model::ChartKind kind;
    bool operator==(const KindNotImplemented&) const = default;
  };

  // The variant index is the error's index: 0 … 3 in this order.
  std::variant<BridgeUnavailable, Model, Quessel, KindNotImplemented> value;

  static EngineError bridge_unavailable() { return {BridgeUnavailable{}}; }
  static EngineError model(velmor_model::ModelError error) { return {Model{std::move(error)}}; }
  static EngineError quessel(std::string text) { return {Quessel{std::move(text)}}; }
  static EngineError kind_not_implemented(velmor_model::ChartKind kind) { return {KindNotImplemented{kind}}; }

  template <class V>
  const V* as() const {
    return std::get_if<V>(&value);
  }
  bool operator==(const EngineError&) const = default;
};

std::string display(const EngineError& error);
std::string debug(const EngineError& error);

}  // namespace velmor_engine
