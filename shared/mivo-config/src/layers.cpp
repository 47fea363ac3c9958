// The layered settings files: paths, the JSON merge, difference and secret
// extraction, loading and saving.
//
// Invariants:
//  1. Every object this file builds or reads keeps its keys in byte-wise
//     order (values from files go through sort_keys), so the walks below go
//     in key order and written files list keys alphabetically.
//  2. Nothing is cached: every load and save reads the files anew.
//  3. A save writes nothing unless every file it would replace or delete
//     could be read: a layer file that does not read as settings, or a
//     credentials file that does not parse, stops it first.

#include "mivo_config/layers.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_base/debug_text.hpp"
#include "platform_base/stop.hpp"
#include "platform_xdg/xdg.hpp"

namespace mivo_config {

namespace fs = std::filesystem;
namespace pj = platform_json;

// --- errors -------------------------------------------------------------------

namespace {
// One text per ConfigError::Kind, in enumerator order.
constexpr std::array<std::string_view, 4> kErrorTexts = {
    "no hay directorio de configuración: esta plataforma no ofrece directorios de proyecto",
    "io: {}",
    "json: {}",
    "watch: {}",
};
constexpr std::array<std::string_view, 4> kErrorNames = {"NoConfigDir", "Io", "Json", "Watch"};
static_assert(kErrorTexts.size() == static_cast<std::size_t>(ConfigError::Kind::Watch) + 1);
static_assert(kErrorNames.size() == kErrorTexts.size());
}  // namespace

std::string display(const ConfigError& e) {
  const auto text = kErrorTexts[static_cast<std::size_t>(e.kind)];
  if (e.kind == ConfigError::Kind::NoConfigDir) return std::string(text);
  return fmt::format(fmt::runtime(text), e.detail);
}

std::string debug(const ConfigError& e) {
  const auto name = kErrorNames[static_cast<std::size_t>(e.kind)];
  if (e.kind == ConfigError::Kind::NoConfigDir) return fmt::format("ConfigError::{}", name);
  return fmt::format("ConfigError::{}({})", name, platform_base::debug_quote(e.detail));
}

// --- paths --------------------------------------------------------------------

std::optional<fs::path> config_dir() { return platform_xdg::project_dirs("mivo").config; }

namespace {
std::optional<fs::path> in_config_dir(const char* name) {
  auto dir = config_dir();
  if (!dir) return std::nullopt;
  return *dir / name;
}
}  // namespace

std::optional<fs::path> user_config_path() { return in_config_dir("config.json"); }
std::optional<fs::path> context_config_path() { return in_config_dir("context.json"); }
std::optional<fs::path> credentials_path() { return in_config_dir("credenciales.json"); }

std::optional<fs::path> MivoConfig::path() { return user_config_path(); }

std::optional<fs::path> MivoConfig::path_for(Layer layer) {
  switch (layer) {
    case Layer::Defaults: return std::nullopt;
    case Layer::User: return user_config_path();
    case Layer::Context: return context_config_path();
  }
  return std::nullopt;
}

// --- JSON operations ------------------------------------------------------------

namespace {

pj::Value::Member* find_member(pj::Value::Object& o, std::string_view key);

const pj::Value::Member* find_member(const pj::Value::Object& o, std::string_view key) {
  auto it = std::lower_bound(o.begin(), o.end(), key,
                             [](const pj::Value::Member& m, std::string_view k) { return m.key < k; });
  return it != o.end() && it->key == key ? &*it : nullptr;
}

pj::Value::Member* find_member(pj::Value::Object& o, std::string_view key) {
  return const_cast<pj::Value::Member*>(find_member(std::as_const(o), key));
}

void insert_sorted(pj::Value::Object& o, std::string key, pj::Value value) {
  auto it = std::lower_bound(o.begin(), o.end(), key,
                             [](const pj::Value::Member& m, const std::string& k) { return m.key < k; });
  o.insert(it, pj::Value::Member{std::move(key), std::move(value), {}});
}

bool is_empty_object(const pj::Value& v) {
  const auto* o = v.get<pj::Value::Object>();
  return o != nullptr && o->empty();
}

constexpr std::array<std::string_view, 5> kSecretKeys = {"token", "secret", "api_key", "password", "passphrase"};

bool is_secret_key(std::string_view key) {
  return std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end();
}

}  // namespace

void merge_json(pj::Value& base, pj::Value overlay) {
  auto* b = base.get<pj::Value::Object>();
  auto* o = overlay.get<pj::Value::Object>();
  if (b == nullptr || o == nullptr) {
    base = std::move(overlay);
    return;
  }
  for (pj::Value::Member& m : *o) {
    if (pj::Value::Member* existing = find_member(*b, m.key)) {
      merge_json(existing->value, std::move(m.value));
    } else {
      insert_sorted(*b, std::move(m.key), std::move(m.value));
    }
  }
}

pj::Value diff_sparse(const pj::Value& base, const pj::Value& nuevo) {
  const auto* b = base.get<pj::Value::Object>();
  const auto* n = nuevo.get<pj::Value::Object>();
  if (b != nullptr && n != nullptr) {
    pj::Value::Object out;
    for (const pj::Value::Member& m : *n) {
      const pj::Value::Member* old = find_member(*b, m.key);
      if (old == nullptr) {
        out.push_back(pj::Value::Member{m.key, m.value, {}});
        continue;
      }
      pj::Value d = diff_sparse(old->value, m.value);
      if (!is_empty_object(d)) out.push_back(pj::Value::Member{m.key, std::move(d), {}});
    }
    return pj::Value(std::move(out));
  }
  // Value equality is JSON equality: same kind and value, 1 apart from 1.0.
  if (base == nuevo) return pj::Value(pj::Value::Object{});
  return nuevo;
}

pj::Value extraer_secretos(pj::Value& v) {
  auto* o = v.get<pj::Value::Object>();
  if (o == nullptr) return pj::Value(pj::Value::Object{});
  pj::Value::Object secrets;
  std::vector<bool> remove(o->size(), false);
  for (std::size_t i = 0; i < o->size(); ++i) {
    pj::Value::Member& m = (*o)[i];
    if (is_secret_key(m.key)) {
      secrets.push_back(pj::Value::Member{m.key, std::move(m.value), {}});
      remove[i] = true;
      continue;
    }
    pj::Value inner = extraer_secretos(m.value);
    if (!is_empty_object(inner)) secrets.push_back(pj::Value::Member{m.key, std::move(inner), {}});
    if (is_empty_object(m.value)) remove[i] = true;
  }
  pj::Value::Object kept;
  kept.reserve(o->size());
  for (std::size_t i = 0; i < o->size(); ++i) {
    if (!remove[i]) kept.push_back(std::move((*o)[i]));
  }
  *o = std::move(kept);
  return pj::Value(std::move(secrets));
}

// --- the keys of named profiles ----------------------------------------------------
//
// The named profiles ("ai"."ias") are an array, which the secret walk does not
// search; their keys are kept in the credentials file as their own array,
// "ai"."ias" of {"nombre", "api_key"} in the profiles' order (an entry without
// "api_key" for a profile without a key). Loading hands each key back to the
// profile of that name, the n-th entry of a name to the n-th profile of that
// name, so a list reordered by hand keeps its keys with their profiles.

namespace {

pj::Value::Object* object_member(pj::Value& v, std::string_view key) {
  auto* o = v.get<pj::Value::Object>();
  if (o == nullptr) return nullptr;
  pj::Value::Member* m = find_member(*o, key);
  return m != nullptr ? m->value.get<pj::Value::Object>() : nullptr;
}

std::string nombre_of(const pj::Value& entry) {
  const auto* o = entry.get<pj::Value::Object>();
  const pj::Value::Member* m = o != nullptr ? find_member(*o, "nombre") : nullptr;
  const std::string* s = m != nullptr ? m->value.get<std::string>() : nullptr;
  return s != nullptr ? *s : std::string();
}

// Takes "api_key" out of every profile of `diff`; the entries for the
// credentials file, or none when no profile holds a key.
std::optional<pj::Value> take_profile_keys(pj::Value& diff) {
  pj::Value::Object* ai = object_member(diff, "ai");
  pj::Value::Member* ias = ai != nullptr ? find_member(*ai, "ias") : nullptr;
  auto* list = ias != nullptr ? ias->value.get<pj::Value::Array>() : nullptr;
  if (list == nullptr) return std::nullopt;
  pj::Value::Array entries;
  bool any = false;
  for (pj::Value& profile : *list) {
    auto* o = profile.get<pj::Value::Object>();
    if (o == nullptr) continue;
    pj::Value::Object entry;
    auto key = std::find_if(o->begin(), o->end(), [](const pj::Value::Member& m) { return m.key == "api_key"; });
    if (key != o->end()) {
      const std::string* text = key->value.get<std::string>();
      if (text == nullptr || !text->empty()) {
        entry.push_back(pj::Value::Member{"api_key", std::move(key->value), {}});
        any = true;
      }
      o->erase(key);
    }
    entry.push_back(pj::Value::Member{"nombre", pj::Value(nombre_of(profile)), {}});
    entries.push_back(pj::Value(std::move(entry)));
  }
  if (!any) return std::nullopt;
  return pj::Value(std::move(entries));
}

// Moves the profile keys of a credentials value onto the profiles of `value`.
void apply_profile_keys(pj::Value& value, pj::Value& credentials) {
  pj::Value::Object* cred_ai = object_member(credentials, "ai");
  pj::Value::Member* cred_ias = cred_ai != nullptr ? find_member(*cred_ai, "ias") : nullptr;
  if (cred_ias == nullptr || cred_ias->value.get<pj::Value::Array>() == nullptr) return;
  const pj::Value::Array entries = std::move(*cred_ias->value.get<pj::Value::Array>());
  cred_ai->erase(cred_ai->begin() + (cred_ias - cred_ai->data()));
  pj::Value::Object* ai = object_member(value, "ai");
  pj::Value::Member* ias = ai != nullptr ? find_member(*ai, "ias") : nullptr;
  auto* profiles = ias != nullptr ? ias->value.get<pj::Value::Array>() : nullptr;
  if (profiles == nullptr) return;
  for (std::size_t j = 0; j < entries.size(); ++j) {
    const auto* entry = entries[j].get<pj::Value::Object>();
    const pj::Value::Member* key = entry != nullptr ? find_member(*entry, "api_key") : nullptr;
    if (key == nullptr) continue;
    const std::string name = nombre_of(entries[j]);
    std::size_t occurrence = 0;
    for (std::size_t i = 0; i < j; ++i) occurrence += nombre_of(entries[i]) == name;
    for (pj::Value& profile : *profiles) {
      auto* o = profile.get<pj::Value::Object>();
      if (o == nullptr || nombre_of(profile) != name) continue;
      if (occurrence-- != 0) continue;
      if (pj::Value::Member* old = find_member(*o, "api_key")) {
        old->value = key->value;
      } else {
        insert_sorted(*o, "api_key", key->value);
      }
      break;
    }
  }
}

}  // namespace

// --- effective settings and loading --------------------------------------------

pj::Value efectiva_hasta(std::optional<Layer> hasta) {
  pj::Value value = to_value(MivoConfig::defaults());
  if (value.get<pj::Value::Object>() == nullptr) platform_base::stop("MivoConfig::default siempre serializa");
  if (hasta == Layer::Defaults || hasta == Layer::User) return value;
  if (auto user = load_layer_value(Layer::User)) merge_json(value, std::move(*user));
  if (auto credentials = leer_json(credentials_path())) {
    apply_profile_keys(value, *credentials);
    merge_json(value, std::move(*credentials));
  }
  if (hasta == Layer::Context) return value;
  if (auto context = load_layer_value(Layer::Context)) merge_json(value, std::move(*context));
  return value;
}

MivoConfig MivoConfig::load() {
  auto config = from_json(efectiva_hasta(std::nullopt));
  return config ? std::move(*config) : defaults();
}

std::optional<MivoConfig> MivoConfig::load_layer(Layer layer) {
  const auto path = path_for(layer);
  if (!path) return std::nullopt;
  if (auto failure = detail::untrusted_layer(*path)) {
    detail::warn_failure(*path, *failure);
    return std::nullopt;
  }
  auto config = detail::read_config_file(*path);
  if (!config) {
    detail::warn_failure(*path, config.error());
    return std::nullopt;
  }
  return std::move(*config);
}

MivoConfig MivoConfig::de_casa(const fs::path& home) {
  auto config = detail::read_config_file(home / ".config" / "mivo" / "config.json");
  if (!config || !*config) return defaults();
  return std::move(**config);
}

// --- saving ---------------------------------------------------------------------

namespace {

std::string quoted(const fs::path& path) { return platform_base::debug_quote(path.string()); }

ConfigError io_error(const fs::path& path, std::error_code code) {
  return ConfigError::io(code, fmt::format("{}: {}", quoted(path), code.message()));
}

ConfigError file_error(const fs::path& path, const detail::FileFailure& failure) {
  if (failure.kind == detail::FileFailure::Kind::Read) return io_error(path, failure.code);
  return ConfigError::json(fmt::format("{}: {}", quoted(path), failure.text));
}

// Every layer file is the user's alone (0600): the layers choose the program
// a backend runs and the endpoints a key is sent to.
std::expected<void, ConfigError> write_json(const fs::path& path, const pj::Value& value) {
  const std::string text = pj::write_pretty(value);
  auto written = platform_atomic_file::replace_whole(path, text, fs::perms::owner_read | fs::perms::owner_write);
  if (!written) return std::unexpected(io_error(path, written.error()));
  return {};
}

}  // namespace

// Creates every missing directory of `dir` with mode 0700: the directory
// holds credentials, and the ancestors XDG asks for are private too.
std::expected<void, ConfigError> detail::create_private_dirs(const fs::path& dir) {
  fs::path partial;
  for (const fs::path& part : dir) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return std::unexpected(io_error(partial, {errno, std::system_category()}));
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return std::unexpected(io_error(dir, {errno, std::system_category()}));
  if (!S_ISDIR(st.st_mode)) return std::unexpected(io_error(dir, std::make_error_code(std::errc::not_a_directory)));
  // A directory made open by an older version, or by hand, is closed again
  // when it is the user's own; another user's is left as it is.
  if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
    return std::unexpected(io_error(dir, {errno, std::system_category()}));
  }
  return {};
}

std::expected<fs::path, ConfigError> MivoConfig::save_to(Layer layer) const {
  if (layer == Layer::Defaults) return std::unexpected(ConfigError::no_config_dir());
  const auto path = path_for(layer);
  if (!path) return std::unexpected(ConfigError::no_config_dir());

  // Refuse before writing anything when a file this save would replace or
  // delete cannot be read: a save after a load that fell back to the
  // defaults would otherwise lose every value in it.
  if (auto existing = detail::read_config_file(*path); !existing) {
    return std::unexpected(file_error(*path, existing.error()));
  }
  const auto credentials = layer == Layer::User ? credentials_path() : std::nullopt;
  if (credentials) {
    if (auto existing = detail::read_json_file(*credentials); !existing) {
      return std::unexpected(file_error(*credentials, existing.error()));
    }
  }

  if (auto made = detail::create_private_dirs(path->parent_path()); !made) return std::unexpected(made.error());
  pj::Value diff = diff_sparse(efectiva_hasta(layer), to_value(*this));

  if (layer == Layer::User) {
    pj::Value secrets = extraer_secretos(diff);
    if (auto keys = take_profile_keys(diff)) {
      auto& top = *secrets.get<pj::Value::Object>();
      if (find_member(top, "ai") == nullptr) insert_sorted(top, "ai", pj::Value(pj::Value::Object{}));
      insert_sorted(*find_member(top, "ai")->value.get<pj::Value::Object>(), "ias", std::move(*keys));
    }
    if (credentials) {
      if (is_empty_object(secrets)) {
        std::error_code ec;
        if (!fs::remove(*credentials, ec) && ec) return std::unexpected(io_error(*credentials, ec));
      } else {
        if (auto made = detail::create_private_dirs(credentials->parent_path()); !made) return std::unexpected(made.error());
        if (auto w = write_json(*credentials, secrets); !w) return std::unexpected(w.error());
      }
    }
  }
  if (auto w = write_json(*path, diff); !w) return std::unexpected(w.error());
  return *path;
}

}  // namespace mivo_config
