/*
 * Turns a StoreError into text in two forms, one to read as a message and one that shows the
 * variant with its fields. Both entry points visit the error's value with a function object that
 * has one overload per variant, then add the row when it is not empty. Errors wrapped in a variant
 * are rendered by their own display or debug call, so their wording is not repeated here.
 */
#include "velmor_store/store_error.hpp"

#include <array>

#include <fmt/format.h>

#include "platform_base/debug_text.hpp"

namespace velmor_store {

namespace {

// One pattern per variant, in order.
constexpr std::array<std::string_view, 8> kTexts = {
    "sqlite: {}",          "json: {}",      "schema downgrade: db is at v{}, code expects v{}", "ulid decode: {}",
    "model invariant: {}", "not found: {}", "refused {}: {}", "ulid not in canonical upper-case form: {}",
};

using platform_base::debug_quote;

// Each overload picks its pattern by a fixed index, so reordering kTexts changes messages without
// a compile error. fmt::runtime also moves the placeholder check to run time: a pattern with more
// placeholders than arguments makes fmt throw.
struct DisplayText {
  std::string operator()(const StoreError::Sqlite& e) const { return fmt::format(fmt::runtime(kTexts[0]), e.message); }
  std::string operator()(const StoreError::Json& e) const { return fmt::format(fmt::runtime(kTexts[1]), e.message); }
  std::string operator()(const StoreError::SchemaDowngrade& e) const {
    // Argument order matters: db_version 2 and code_version 1 give "schema downgrade: db is at v2,
    // code expects v1".
    return fmt::format(fmt::runtime(kTexts[2]), e.db_version, e.code_version);
  }
  std::string operator()(const StoreError::Ulid& e) const {
    return fmt::format(fmt::runtime(kTexts[3]), display(e.error));
  }
  std::string operator()(const StoreError::Model& e) const {
    return fmt::format(fmt::runtime(kTexts[4]), display(e.error));
  }
  std::string operator()(const StoreError::NotFound& e) const { return fmt::format(fmt::runtime(kTexts[5]), e.what); }
  std::string operator()(const StoreError::Refused& e) const {
    return fmt::format(fmt::runtime(kTexts[6]), e.path, e.reason);
  }
  std::string operator()(const StoreError::NonCanonicalId& e) const {
    return fmt::format(fmt::runtime(kTexts[7]), e.text);
  }
};

struct DebugText {
  std::string operator()(const StoreError::Sqlite& e) const { return "Sqlite(" + debug_quote(e.message) + ")"; }
  std::string operator()(const StoreError::Json& e) const { return "Json(" + debug_quote(e.message) + ")"; }
  std::string operator()(const StoreError::SchemaDowngrade& e) const {
    // Doubled braces are fmt's escape for literal ones; the single pairs take the versions.
    return fmt::format("SchemaDowngrade {{ db_version: {}, code_version: {} }}", e.db_version, e.code_version);
  }
  std::string operator()(const StoreError::Ulid& e) const { return "Ulid(" + debug(e.error) + ")"; }
  std::string operator()(const StoreError::Model& e) const { return "Model(" + debug(e.error) + ")"; }
  std::string operator()(const StoreError::NotFound& e) const { return "NotFound(" + debug_quote(e.what) + ")"; }
  std::string operator()(const StoreError::Refused& e) const {
    return fmt::format("Refused {{ path: {}, reason: {} }}", debug_quote(e.path), debug_quote(e.reason));
  }
  std::string operator()(const StoreError::NonCanonicalId& e) const {
    return "NonCanonicalId(" + debug_quote(e.text) + ")";
  }
};

}  // namespace

std::string display(const StoreError& error) {
  std::string text = std::visit(DisplayText{}, error.value);
  if (error.row.empty()) return text;
  // The row leads here, unquoted, while debug puts it last and quoted.
  return error.row + ": " + text;
}

std::string debug(const StoreError& error) {
  std::string text = std::visit(DebugText{}, error.value);
  if (error.row.empty()) return text;
  return text + " in " + debug_quote(error.row);
}

}  // namespace velmor_store
