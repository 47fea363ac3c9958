#pragma once
// velmor_store::StoreError — the error of every store call.
//
//   Sqlite           SQLite's message          "sqlite: FOREIGN KEY constraint failed"
//   Json             the JSON reader's message "json: missing field `second` at line 1 column 9"
//   SchemaDowngrade  file and code versions    "schema downgrade: db is at v2, code expects v1"
//   Ulid             identifier decode error   "ulid decode: invalid length"
//   Model            chart validation error    "model invariant: chart Synastry requiere …"
//   NotFound         what is missing           "not found: chart 01ARYZ…"
//   Refused          a file the store will not open, and why
//                    "refused /home/ana/velmor.db: damaged: Page 5: …"
//   NonCanonicalId   a stored identifier that decodes but is not written in
//                    the upper-case form every lookup binds
//                    "ulid not in canonical upper-case form: 01aryz…"
//
// `row` names the row an error concerns ("chart 01ARYZ…" for a single read,
// "chart row 17" for a row a list could not read); display() puts it first:
// "chart row 17: ulid decode: invalid length". debug() gives the variant with
// its payload, and the row after it.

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
  struct Refused {
    std::string path;
    std::string reason;
    bool operator==(const Refused&) const = default;
  };
  struct NonCanonicalId {
    std::string text;
    bool operator==(const NonCanonicalId&) const = default;
  };

  std::variant<Sqlite, Json, SchemaDowngrade, Ulid, Model, NotFound, Refused, NonCanonicalId> value;
  std::string row{};  // empty when the error concerns no one row

  template <class V>
  const V* as() const {
    return std::get_if<V>(&value);
  }
  bool operator==(const StoreError&) const = default;
};

std::string display(const StoreError& error);
std::string debug(const StoreError& error);

}  // namespace velmor_store
