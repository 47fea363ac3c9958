// The localisation state, bundle building and the lookups.

#include <algorithm>
#include <array>
#include <mutex>

#include <fmt/format.h>

#include "platform_base/debug_text.hpp"
#include "platform_fluent/syntax.hpp"
#include "platform_log/log.hpp"
#include "state.hpp"
#include "volka_localize/localize.hpp"

namespace volka_localize {

namespace pf = platform_fluent;

// --- errors ---------------------------------------------------------------------

namespace {
// One text per LocalizeError::Kind, in enumerator order.
constexpr std::array<std::string_view, 3> kErrorTexts = {
    "locale '{}' no está catalogado",
    "parseando catálogo de '{}': {}",
    "identificador de locale inválido '{}': {}",
};
constexpr std::array<std::string_view, 3> kErrorNames = {"NotCatalogued", "CatalogParse", "InvalidLocale"};
// Both tables are indexed by Kind, and InvalidLocale is taken as the last enumerator: 2 + 1 = 3
// entries. If a Kind is added after it, these asserts must name the new one, or its index would
// run past the tables.
static_assert(kErrorNames.size() == static_cast<std::size_t>(LocalizeError::Kind::InvalidLocale) + 1);
static_assert(kErrorTexts.size() == static_cast<std::size_t>(LocalizeError::Kind::InvalidLocale) + 1);
}  // namespace

std::string display(const LocalizeError& e) {
  const auto text = kErrorTexts[static_cast<std::size_t>(e.kind)];
  // This kind's text has a single placeholder, so no detail is passed. The text is picked at run
  // time, so fmt cannot check it while compiling, and a placeholder without an argument would
  // throw.
  if (e.kind == LocalizeError::Kind::NotCatalogued) return fmt::format(fmt::runtime(text), e.locale);
  return fmt::format(fmt::runtime(text), e.locale, e.detail);
}

std::string debug(const LocalizeError& e) {
  const auto name = kErrorNames[static_cast<std::size_t>(e.kind)];
  if (e.kind == LocalizeError::Kind::NotCatalogued) {
    return fmt::format("{}({})", name, platform_base::debug_quote(e.locale));
  }
  return fmt::format("{}({}, {})", name, platform_base::debug_quote(e.locale), platform_base::debug_quote(e.detail));
}

// --- the state ------------------------------------------------------------------

namespace {

constexpr std::string_view kTarget = "volka-localize";
constexpr std::string_view kDefaultLocale = "es-PE";

// Held behind a pointer so that tests can replace it whole; never destroyed,
// since lookups may come from threads that outlive main.
Shared* g_shared = nullptr;  // written once by shared_state(), then only by reset_for_tests()

std::string debug_annotations(const std::vector<pf::Annotation>& errors) {
  std::string out = "[";
  for (std::size_t i = 0; i < errors.size(); ++i) out += (i ? ", " : "") + platform_base::debug_quote(pf::display(errors[i]));
  return out + "]";
}

}  // namespace

Shared& shared_state() {
  // The initialiser of a local static runs once, and other threads making their first call wait
  // for it, so g_shared is set before it is read below.
  static Shared* const made = [] {
    g_shared = new Shared();
    return g_shared;
  }();
  (void)made;
  return *g_shared;
}

namespace detail {
void reset_for_tests(std::span<const Catalogue> builtins) {
  Shared& s = shared_state();
  std::unique_lock lock(s.lock);
  // The contents are replaced in place under the exclusive lock, so the mutex and references to
  // Shared stay valid while bundles, overrides and parsed catalogues go.
  s.state = State();
  // Entries are replaced by position: a list of one changes the first built-in and leaves the
  // others, and entries beyond the table are ignored.
  for (std::size_t i = 0; i < builtins.size() && i < s.state.builtins.size(); ++i) s.state.builtins[i] = builtins[i];
}
}  // namespace detail

std::vector<std::string> State::known_locales() const {
  std::vector<std::string> out;
  for (const auto& c : builtins) out.emplace_back(c.locale);
  // Built-ins come first because negotiation takes the first locale whose language matches.
  // Overrides for a built-in id add nothing here, so no id is listed twice.
  for (const auto& [key, texts] : overrides) {
    if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
  }
  return out;
}

// Builds the bundle of one locale unless it is there already. The caller must hold the exclusive
// lock, since bundles and parsed_builtins are written. An existing bundle is kept without looking
// at the overrides again, which is why registering one has to drop the bundles.
std::expected<void, LocalizeError> State::ensure_bundle(std::string_view locale) {
  if (bundles.find(locale) != bundles.end()) return {};
  // The table's size, one past the last index, stands for "not a built-in".
  std::size_t builtin = builtins.size();
  for (std::size_t i = 0; i < builtins.size(); ++i) {
    if (builtins[i].locale == locale) builtin = i;
  }
  const auto overridden = overrides.find(locale);
  const bool has_overrides = overridden != overrides.end() && !overridden->second.empty();
  // This check comes before the id is parsed, so a malformed id that nobody registered is reported
  // as NotCatalogued and not as InvalidLocale.
  if (builtin == builtins.size() && !has_overrides) {
    return std::unexpected(LocalizeError{LocalizeError::Kind::NotCatalogued, std::string(locale), {}});
  }
  auto language = pf::parse_language_id(locale);
  if (!language) {
    return std::unexpected(
        LocalizeError{LocalizeError::Kind::InvalidLocale, std::string(locale), pf::display(language.error())});
  }
  pf::Bundle bundle = pf::Bundle::create(*language);
  if (builtin < builtins.size()) {
    auto& parsed = parsed_builtins[builtin];
    // Parsed on first need and kept apart from the bundle, so that a bundle built again can share
    // the same resource.
    if (!parsed) parsed = std::make_shared<const pf::Resource>(pf::parse(builtins[builtin].text));
    // A syntax error in a built-in text ends the build, and nothing has been stored in bundles
    // yet. Overrides are treated more mildly below, where a faulty text costs only itself.
    if (const auto errors = parsed->errors(); !errors.empty()) {
      std::string joined;
      for (const auto& e : errors) joined += (joined.empty() ? "" : "; ") + pf::display(e);
      return std::unexpected(LocalizeError{LocalizeError::Kind::CatalogParse, std::string(locale), std::move(joined)});
    }
    if (const auto added = bundle.add_resource(parsed, false); !added.empty()) {
      platform_log::warn(kTarget, [&] {
        return platform_log::Message{fmt::format("errores al añadir recurso embebido a bundle '{}'", locale),
                                     {{"errs", pf::debug(added)}}};
      });
    }
  }
  if (has_overrides) {
    for (const std::string& text : overridden->second) {
      auto resource = std::make_shared<const pf::Resource>(pf::parse(text));
      if (const auto errors = resource->errors(); !errors.empty()) {
        platform_log::warn(kTarget, [&] {
          return platform_log::Message{fmt::format("override de '{}' no parsea — se omite", locale),
                                       {{"errs", debug_annotations(errors)}}};
        });
        // The remaining texts are still tried. If none of them parses and there is no built-in,
        // the bundle is stored empty and lookups answer the id.
        continue;
      }
      // Overrides go in after the built-in text and with true, so that a user's message replaces
      // the one with the same id, while ids the user left out keep their built-in text.
      bundle.add_resource(std::move(resource), true);
    }
  }
  bundles.emplace(std::string(locale), std::move(bundle));
  return {};
}

// --- lookups ----------------------------------------------------------------------

namespace detail {

// Formats `id` in the bundle of `locale`, under the shared lock the caller
// holds; the id itself when there is no bundle or no such message.
std::string format_in(const State& state, std::string_view locale, std::string_view id,
                      std::span<const pf::Arg> args) {
  const auto bundle = state.bundles.find(locale);
  if (bundle == state.bundles.end()) return std::string(id);
  const pf::Message* message = bundle->second.get_message(id);
  // A Fluent message may have attributes only. It is found but has no value to format, so the id
  // is the answer.
  if (message == nullptr || !message->value) return std::string(id);
  std::vector<pf::FormatError> errors;
  // Errors do not stop the formatting: the text is returned in any case, and the errors are only
  // logged.
  std::string text = bundle->second.format(*message->value, args, errors);
  if (!errors.empty()) {
    platform_log::warn(kTarget, [&] {
      return platform_log::Message{fmt::format("errores formateando '{}' en locale '{}'", id, locale),
                                   {{"errors", pf::debug(errors)}}};
    });
  }
  return text;
}

}  // namespace detail

namespace {

// Builds the default bundle on the first lookup, then formats in the current locale. Later lookups
// need the shared lock alone. A shared lock cannot be turned into an exclusive one, so it is
// released first and the state is looked at again afterwards.
std::string resolve(std::string_view id, std::span<const pf::Arg> args) {
  Shared& s = shared_state();
  bool empty = false;
  {
    std::shared_lock lock(s.lock);
    empty = s.state.bundles.empty();
  }
  if (empty) {
    std::unique_lock lock(s.lock);
    // Another thread may have built a bundle or set a locale between the two locks. Without this
    // second test, its choice would be overwritten with the default.
    if (s.state.bundles.empty()) {
      (void)s.state.ensure_bundle(kDefaultLocale);  // a broken built-in leaves no bundle: ids answer
      // This point is also reached after register_override has dropped every bundle, and the
      // current locale then goes back to es-PE whatever was chosen before.
      s.state.current = kDefaultLocale;
    }
  }
  // The state may have changed since the exclusive lock was released. If the current locale has no
  // bundle by now, format_in answers the id.
  std::shared_lock lock(s.lock);
  return detail::format_in(s.state, s.state.current, id, args);
}

}  // namespace

std::string t(std::string_view id) { return resolve(id, {}); }

std::string t_args(std::string_view id, std::span<const TextArg> args) {
  // A named local, so that the buffer outlives the view handed to resolve.
  const detail::ArgBuffer buffer(args);
  return resolve(id, buffer.view());
}

std::string t_args(std::string_view id, std::initializer_list<TextArg> args) {
  // The list's array lives until the end of the caller's full expression, which covers the whole
  // lookup, so the span needs no copy.
  return t_args(id, std::span<const TextArg>(args.begin(), args.size()));
}

std::string t_n(std::string_view id, std::string_view name, std::int64_t n) {
  // A double holds integers exactly up to 2^53 = 9007199254740992, and beyond that n may be
  // rounded to a neighbouring value.
  const pf::Arg arg{name, static_cast<double>(n)};
  return resolve(id, std::span<const pf::Arg>(&arg, 1));
}

std::expected<void, LocalizeError> set_locale(std::string_view locale) {
  Shared& s = shared_state();
  std::unique_lock lock(s.lock);
  // The bundle is built before current changes, so a failed build leaves lookups in the locale
  // they had.
  if (auto built = s.state.ensure_bundle(locale); !built) return built;
  s.state.current = std::string(locale);
  return {};
}

std::string current_locale() {
  Shared& s = shared_state();
  std::shared_lock lock(s.lock);
  // The copy is made under the lock, because set_locale may replace the string as soon as it is
  // released.
  return s.state.current;
}

}  // namespace volka_localize
