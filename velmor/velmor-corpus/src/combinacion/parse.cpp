// Reading the short text form of a combination key.

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"
#include "velmor_corpus/combinacion.hpp"

namespace velmor_corpus {

namespace {

using platform_unicode::trim_white_space;
using ParseResult = std::expected<CombinacionId, std::string>;

constexpr std::string_view kMiddleDot = "\u00B7";
constexpr std::array<std::uint16_t, 13> kVectorDegrees = {0, 15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180};

struct Split {
  std::string_view left;
  std::string_view right;
};

// Both sides of the first occurrence of `sep`, trimmed; none without one.
std::optional<Split> split_once(std::string_view s, std::string_view sep) {
  const std::size_t at = s.find(sep);
  if (at == std::string_view::npos) return std::nullopt;
  return Split{trim_white_space(s.substr(0, at)), trim_white_space(s.substr(at + sep.size()))};
}

// "·" is looked for in the whole text before "/" is.
std::optional<Split> split_sign(std::string_view s) {
  if (auto split = split_once(s, kMiddleDot)) return split;
  return split_once(s, "/");
}

// An optional "+" and one or more ASCII digits, within the type's range.
template <class T>
std::optional<T> unsigned_number(std::string_view s) {
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  unsigned long value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > std::numeric_limits<T>::max()) return std::nullopt;
  }
  return static_cast<T>(value);
}

std::string quoted(std::string_view format, std::string_view t) { return fmt::format(fmt::runtime(format), t); }

ParseResult read_gr(std::string_view t, std::string_view r) {
  if (auto split = split_once(r, "<>")) {
    return CombinacionId{CombinacionId::ContactoGr{std::string(split->left), std::string(split->right)}};
  }
  if (auto split = split_once(r, ">")) return CombinacionId::direccion_gr(split->left, true, split->right);
  if (auto split = split_once(r, "<")) return CombinacionId::direccion_gr(split->left, false, split->right);
  return std::unexpected(quoted("contacto GR sin dirección en '{}'", t));
}

ParseResult read_vector(std::string_view t, std::string_view after_v) {
  const std::size_t colon = after_v.find(':');
  const auto grados = unsigned_number<std::uint16_t>(trim_white_space(after_v.substr(0, colon)));
  if (!grados) return std::unexpected(quoted("vector sin grados en '{}'", t));
  if (std::find(kVectorDegrees.begin(), kVectorDegrees.end(), *grados) == kVectorDegrees.end()) {
    return std::unexpected(fmt::format(
        "el vector {} no es uno de los trece del sistema (múltiplos de 15 hasta 180): '{}'", *grados, t));
  }
  const auto ends = split_once(after_v.substr(colon + 1), "-");
  if (!ends) return std::unexpected(quoted("vector sin sus dos extremos en '{}'", t));
  return CombinacionId::vector(ends->left, *grados, ends->right);
}

ParseResult read_ascensional(std::string_view t, std::string_view r) {
  if (auto split = split_once(r, "@c")) {
    const auto casa = unsigned_number<std::uint8_t>(split->right);
    if (!casa) return std::unexpected(quoted("casa ascensional inválida en '{}'", t));
    return CombinacionId{CombinacionId::Ascensional{std::string(split->left), std::nullopt, *casa}};
  }
  if (auto split = split_sign(r)) {
    return CombinacionId{
        CombinacionId::Ascensional{std::string(split->left), std::string(split->right), std::nullopt}};
  }
  return std::unexpected(quoted("posición ascensional incompleta en '{}'", t));
}

ParseResult read_general(std::string_view t) {
  if (auto split = split_sign(t)) return CombinacionId::planeta_signo(split->left, split->right);
  if (auto split = split_once(t, "@c")) {
    const auto casa = unsigned_number<std::uint8_t>(split->right);
    if (!casa) return std::unexpected(quoted("casa inválida en '{}'", t));
    if (split->left.empty()) return CombinacionId{CombinacionId::Casa{*casa}};
    return CombinacionId{CombinacionId::PlanetaCasa{std::string(split->left), *casa}};
  }
  const std::vector<std::string_view> words = platform_unicode::split_white_space(t);
  if (words.size() == 3) return CombinacionId::aspecto(words[0], words[1], words[2]);
  return std::unexpected(quoted("combinación no reconocida: '{}'", t));
}

ParseResult read_key(std::string_view t) {
  if (t.starts_with('*')) {
    const std::string_view planeta = trim_white_space(t.substr(1));
    if (planeta.empty()) return std::unexpected(quoted("planeta sin nombre en '{}'", t));
    return CombinacionId{CombinacionId::Planeta{std::string(planeta)}};
  }
  // The prefixes are recognised in lower case only; "V90:…" and "GR:…" fall
  // through to the general forms.
  if (t.starts_with("gr:")) return read_gr(t, t.substr(3));
  if (t.starts_with('v') && t.substr(1).find(':') != std::string_view::npos) return read_vector(t, t.substr(1));
  if (t.starts_with("asc:")) return read_ascensional(t, t.substr(4));
  return read_general(t);
}

// How from_str reads a written key back, without its own round-trip check.
ParseResult read_written_key(const std::string& written) { return read_key(trim_white_space(written)); }

}  // namespace

ParseResult CombinacionId::comprobada(CombinacionId key) {
  const std::string written = display(key);
  // The separators are ASCII or a whole "·" and stand between the parts, so
  // the written text is well formed exactly when every part is.
  if (!platform_unicode::is_well_formed_utf8(written)) {
    return std::unexpected(
        fmt::format("combinación con UTF-8 mal formado: '{}'", platform_unicode::well_formed_utf8(written)));
  }
  const ParseResult back = read_written_key(written);
  if (!back) return std::unexpected(fmt::format("combinación ilegible: '{}' no se lee ({})", written, back.error()));
  if (*back != key) return std::unexpected(fmt::format("combinación ambigua: '{}' se lee como otra", written));
  return key;
}

ParseResult CombinacionId::from_str(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  // No corpus document can hold bytes that are not UTF-8, so a key holding
  // them could never be written back: such a text is no key.
  if (!platform_unicode::is_well_formed_utf8(t)) {
    return std::unexpected(
        fmt::format("combinación con UTF-8 mal formado en '{}'", platform_unicode::well_formed_utf8(t)));
  }
  ParseResult key = read_key(t);
  if (!key) return key;
  // Corpora are written with display and read back with this: a key whose
  // parts begin or end in a separator, or hold one ("gr:a< >b" written as
  // "gr:a<>b", a contact), would come back as another key, so it is refused.
  const std::string written = display(*key);
  if (const ParseResult back = read_written_key(written); !back || *back != *key) {
    return std::unexpected(
        fmt::format("combinación ambigua en '{}': se escribiría '{}', que se lee como otra", t, written));
  }
  return key;
}

}  // namespace velmor_corpus
