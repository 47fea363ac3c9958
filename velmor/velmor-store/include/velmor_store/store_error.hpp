#pragma once
// velmor_store::StoreError — the error of every store call.
//
//   Sqlite           SQLite's message          "sqlite: FOREIGN KEY constraint failed"
//   Json             the JSON reader's message "json: missing field `second` at line 1 column 9"
//   SchemaDowngrade  file and code versions    "schema downgrade: db is at v2, code expects v1"
//   Ulid             identifier decode error   "ulid decode: invalid length"
//   Model            chart validation error    "model invariant: chart Synastry requiere …"
//   NotFound         what is missing           "not found: chart 01ARYZ…"
//
// display() gives those texts, debug() the variant with its payload.

#include <cstdint>
#include <string>
#include <variant>

#include "platform_ulid/ulid.hpp"
#include "velmor_model/chart.hpp"

namespace velmor_store {

struct StoreError {
  struct Sqlite {
    std::string message;
    bool operator==(const Sqlite&) const = default;
  };
  struct Json {
    std::string message;
    bool operator==(const Json&) const = default;
  };
  struct SchemaDowngrade {
    std::int32_t db_version;
    std::int32_t code_version;
    bool operator==(const SchemaDowngrade&) const = default;
  };
  struct Ulid {
    platform_ulid::DecodeError error;
    bool operator==(const Ulid&) const = default;
  };
  struct Model {
    velmor_model::ModelError error;
    bool operator==(const Model&) const = default;
  };
  struct NotFound {
    std::string what;
    bool operator==(const NotFound&) const = default;
  };

  std::variant<Sqlite, Json, SchemaDowngrade, Ulid, Model, NotFound> value;

  template <class V>
  const V* as() const {
    return std::get_if<V>(&value);
  }
  bool operator==(const StoreError&) const = default;
};

std::string display(const StoreError& error);
std::string debug(const StoreError& error);

}  // namespace velmor_store
