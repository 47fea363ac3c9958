// Known locales, matching a requested tag, lookups in a given locale,
// start-up and the user's catalogue overrides.

#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "mivo_config/layers.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_fluent/langid.hpp"
#include "platform_log/log.hpp"
#include "platform_unicode/utf8.hpp"
#include "state.hpp"
#include "volka_localize/localize.hpp"

namespace volka_localize {

namespace {

constexpr std::string_view kNegotiationTarget = "volka-localize";
constexpr std::string_view kNegotiationDefaultLocale = "es-PE";

// A tag's language: the text before its first "-" or "_" (all of it when
// there is neither). Known locale ids are cut at "-" only.
std::string_view prefix_of(std::string_view tag, std::string_view separators) {
  return tag.substr(0, tag.find_first_of(separators));
}

}  // namespace

std::vector<std::string> available_locales() {
  Shared& s = shared_state();
  std::shared_lock lock(s.lock);
  return s.state.known_locales();
}

std::optional<std::string> best_match(std::string_view tag) {
  const std::vector<std::string> known = available_locales();
  for (const std::string& k : known) {
    if (k == tag) return std::string(tag);
  }
  const std::string_view prefix = prefix_of(tag, "_-");
  for (const std::string& k : known) {
    if (prefix_of(k, "-") == prefix) return k;
  }
  return std::nullopt;
}

std::string elegir(std::string_view tag) { return best_match(tag).value_or(std::string(kNegotiationDefaultLocale)); }

namespace {

std::string resolver_en(std::string_view tag, std::string_view id, std::span<const platform_fluent::Arg> args) {
  const std::string locale = elegir(tag);
  Shared& s = shared_state();
  bool built = false;
  {
    std::shared_lock lock(s.lock);
    built = s.state.bundles.find(locale) != s.state.bundles.end();
  }
  if (!built) {
    std::unique_lock lock(s.lock);
    if (!s.state.ensure_bundle(locale)) return std::string(id);
  }
  // Another thread may have emptied the map in between: then the id answers.
  std::shared_lock lock(s.lock);
  return detail::format_in(s.state, locale, id, args);
}

}  // namespace

std::string t_en(std::string_view tag, std::string_view id) { return resolver_en(tag, id, {}); }

std::string t_args_en(std::string_view tag, std::string_view id, std::span<const TextArg> args) {
  const detail::ArgBuffer buffer(args);
  return resolver_en(tag, id, buffer.view());
}

std::string t_args_en(std::string_view tag, std::string_view id, std::initializer_list<TextArg> args) {
  return t_args_en(tag, id, std::span<const TextArg>(args.begin(), args.size()));
}

std::optional<std::string> system_language() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') continue;
    std::string tag(value);
    tag = tag.substr(0, tag.find_first_of(".@"));  // drop the codeset and the modifier
    if (tag == "C" || tag == "POSIX" || tag.empty()) return std::nullopt;
    for (char& c : tag) {
      if (c == '_') c = '-';
    }
    return tag;
  }
  return std::nullopt;
}

void init() {
  (void)load_system_overrides();
  const std::optional<std::string> wanted = system_language();
  const std::string chosen = wanted ? elegir(*wanted) : std::string(kNegotiationDefaultLocale);
  (void)set_locale(chosen);
}

std::optional<std::filesystem::path> user_locales_dir() {
  auto dir = mivo_config::config_dir();
  if (!dir) return std::nullopt;
  return *dir / "locales";
}

std::size_t load_system_overrides() {
  const auto dir = user_locales_dir();
  return dir ? load_overrides_from_dir(*dir) : 0;
}

std::size_t load_overrides_from_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return 0;
  std::size_t count = 0;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    // The extension is what follows the last dot, unless that dot opens the
    // name: ".ftl" has none.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) continue;
    const std::string_view stem = std::string_view(name).substr(0, dot);
    if (std::string_view(name).substr(dot + 1) != "ftl" || !platform_unicode::is_well_formed_utf8(name)) continue;

    const std::filesystem::path path = it->path();
    // Only regular files are opened: a directory cannot be read, and a FIFO
    // named like an override would block start-up in open(2).
    std::error_code status_error;
    std::string failure;
    std::string bytes;
    if (!std::filesystem::is_regular_file(path, status_error)) {
      failure = status_error ? status_error.message() : "not a regular file";
    } else if (auto read = platform_atomic_file::read_whole(path); !read) {
      failure = read.error().message();
    } else if (!platform_unicode::is_well_formed_utf8(*read)) {
      failure = "stream did not contain valid UTF-8";
    } else {
      bytes = std::move(*read);
    }
    if (!failure.empty()) {
      platform_log::warn(kNegotiationTarget, [&] {
        return platform_log::Message{fmt::format("no se pudo leer override '{}'", path.string()), {{"e", failure}}};
      });
      continue;
    }
    if (auto registered = register_override(stem, bytes); registered) {
      ++count;
    } else {
      platform_log::warn(kNegotiationTarget, [&] {
        return platform_log::Message{fmt::format("override '{}' inválido", path.string()),
                                     {{"e", display(registered.error())}}};
      });
    }
  }
  return count;
}

std::expected<void, LocalizeError> register_override(std::string_view locale, std::string_view text) {
  if (auto id = platform_fluent::parse_language_id(locale); !id) {
    return std::unexpected(
        LocalizeError{LocalizeError::Kind::InvalidLocale, std::string(locale), platform_fluent::display(id.error())});
  }
  Shared& s = shared_state();
  // The key: a built-in id spelled exactly, else the first built-in whose
  // language equals the locale's, else the locale as given.
  std::string key(locale);
  {
    std::shared_lock lock(s.lock);
    bool exact = false;
    for (const auto& c : s.state.builtins) exact = exact || c.locale == locale;
    if (!exact) {
      const std::string_view prefix = prefix_of(locale, "_-");
      for (const auto& c : s.state.builtins) {
        if (prefix_of(c.locale, "-") == prefix) {
          key = std::string(c.locale);
          break;
        }
      }
    }
  }
  std::unique_lock lock(s.lock);
  s.state.overrides[key].emplace_back(text);
  s.state.bundles.clear();
  return {};
}

}  // namespace volka_localize
