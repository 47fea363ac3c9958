#pragma once
// volka_localize — user-visible texts by message id, in the current locale.
//
// Lookups (never fail; a missing id, a message without value or a locale
// without catalogue answer the id itself; each answer is a fresh string):
//   t(id)                        no arguments
//   t_args(id, {{name, text}…})  text arguments; a name given twice keeps its
//                                last value
//   t_n(id, name, n)             one numeric argument, printed as plain digits
//   t_en(tag, id), t_args_en(tag, id, args)
//                                the same in the locale elegir(tag) picks,
//                                without touching the current locale
// Locale state:
//   set_locale(id)               exact built-in ids ("es-PE", "qu-PE", "en-US")
//                                or ids with registered overrides; no
//                                negotiation; the locale stays on failure
//   current_locale()             "es-PE" until set_locale succeeds
//   available_locales()          the built-in ids, then override-only ones
//   best_match(tag), elegir(tag) the known locale for a requested tag: exact,
//                                else the first whose language (text before
//                                "-") equals the tag's text before "-" or
//                                "_", case-sensitively; elegir falls back to
//                                "es-PE"
//   init()                       loads the user's overrides, then sets the
//                                locale from LC_ALL / LC_MESSAGES / LANG
// Overrides (the user's own Fluent files, "<locale>.ftl" in the directory
// "locales" of the shared configuration directory):
//   user_locales_dir(), load_system_overrides(), load_overrides_from_dir(dir)
//   register_override(locale, text)
//                                stores the text under the locale's key (a
//                                built-in id when the language matches one)
//                                and drops every bundle, so register before
//                                choosing the locale, as init() does
//
// Warning events go to platform_log with target "volka-localize".
//
// Thread safety: one read-write lock guards the process-wide state.
// Lookups and the negotiation read under the shared lock; building a bundle,
// set_locale and register_override take the exclusive one.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace volka_localize {

struct LocalizeError {
  enum class Kind : std::uint8_t { NotCatalogued, CatalogParse, InvalidLocale };
  Kind kind = Kind::NotCatalogued;
  std::string locale;
  std::string detail;  // CatalogParse: the syntax errors; InvalidLocale: the parser's message
  bool operator==(const LocalizeError&) const = default;
};

// "locale 'es' no está catalogado", "parseando catálogo de 'es-PE': …",
// "identificador de locale inválido 'x': …"
std::string display(const LocalizeError& e);
std::string debug(const LocalizeError& e);

using TextArg = std::pair<std::string_view, std::string_view>;

std::string t(std::string_view id);
std::string t_args(std::string_view id, std::span<const TextArg> args);
std::string t_args(std::string_view id, std::initializer_list<TextArg> args);
std::string t_n(std::string_view id, std::string_view name, std::int64_t n);

std::expected<void, LocalizeError> set_locale(std::string_view locale);
std::string current_locale();

std::vector<std::string> available_locales();
std::optional<std::string> best_match(std::string_view tag);
std::string elegir(std::string_view tag);

std::string t_en(std::string_view tag, std::string_view id);
std::string t_args_en(std::string_view tag, std::string_view id, std::span<const TextArg> args);
std::string t_args_en(std::string_view tag, std::string_view id, std::initializer_list<TextArg> args);

void init();

std::optional<std::filesystem::path> user_locales_dir();
std::size_t load_system_overrides();
std::size_t load_overrides_from_dir(const std::filesystem::path& dir);
std::expected<void, LocalizeError> register_override(std::string_view locale, std::string_view text);

// The user's preferred interface language as a BCP 47 tag: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty, without its
// codeset and modifier and with "_" as "-"; none for "C" and "POSIX".
std::optional<std::string> system_language();

}  // namespace volka_localize
