/*
 * Turns an engine error into text in two forms: display fills a Spanish message pattern, and debug
 * prints the variant's name with its payload in parentheses. Both visit the error's variant with a
 * visitor that has no catch-all, so a new kind does not compile until both forms handle it. Model
 * errors and kinds are worded by the model library's own display and debug functions.
 */
#include "velmor_engine/error.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "platform_base/debug_text.hpp"

namespace velmor_engine {

namespace {

// One display pattern per variant, in variant order. The first names the
// build option of the astrology bridge that every build of this library has.
constexpr std::array<std::string_view, 4> kTexts = {
    "bridge a quessel-astrology no disponible (recompila con feature `quessel-bridge`)",
    "model: {}",
    "quessel: {}",
    "kind {} todavía no implementado",
};

// Patterns are picked by fixed position, so the table and these indexes must change together.
// Being run-time patterns, they escape the compile-time check: a placeholder without an argument
// throws when the message is built.
struct DisplayText {
  std::string operator()(const EngineError::BridgeUnavailable&) const { return std::string(kTexts[0]); }
  std::string operator()(const EngineError::Model& e) const {
    return fmt::format(fmt::runtime(kTexts[1]), velmor_model::display(e.error));
  }
  std::string operator()(const EngineError::Quessel& e) const { return fmt::format(fmt::runtime(kTexts[2]), e.text); }
  std::string operator()(const EngineError::KindNotImplemented& e) const {
    return fmt::format(fmt::runtime(kTexts[3]), velmor_model::debug(e.kind));
  }
};

struct DebugText {
  std::string operator()(const EngineError::BridgeUnavailable&) const { return "BridgeUnavailable"; }
  std::string operator()(const EngineError::Model& e) const { return "Model(" + velmor_model::debug(e.error) + ")"; }
  // The text goes through debug_quote here, whereas display inserts it as it is.
  std::string operator()(const EngineError::Quessel& e) const {
    return "Quessel(" + platform_base::debug_quote(e.text) + ")";
  }
  std::string operator()(const EngineError::KindNotImplemented& e) const {
    return "KindNotImplemented(" + velmor_model::debug(e.kind) + ")";
  }
};

}  // namespace

std::string display(const EngineError& error) { return std::visit(DisplayText{}, error.value); }
std::string debug(const EngineError& error) { return std::visit(DebugText{}, error.value); }

}  // namespace velmor_engine
