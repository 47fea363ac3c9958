#pragma once
// The process-wide localisation state. Internal; the tests include it.
//
// Invariants:
//  1. STATE is created on first use; `current` starts as "es-PE", both maps
//     empty. Only set_locale and a lookup's default branch write `current`.
//  2. A bundle in `bundles` was built from its locale's built-in text (if
//     any) and every override registered for it so far; register_override
//     empties the map, so the next use rebuilds with all of them.
//  3. Every access holds `lock` (writer-preferring, see rw_lock.hpp): shared
//     for reading and formatting,
//     exclusive for building bundles and changing the maps. Nothing upgrades
//     a lock: a reader that must build releases, takes the exclusive lock and
//     checks again.

#include <array>
#include <expected>
#include <map>
#include <memory>
#include <shared_mutex>  // std::shared_lock
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogues.hpp"
#include "rw_lock.hpp"
#include "platform_fluent/bundle.hpp"
#include "volka_localize/localize.hpp"

namespace volka_localize {

struct State {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class V>
  using Map = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

  std::string current = "es-PE";
  Map<platform_fluent::Bundle> bundles;
  Map<std::vector<std::string>> overrides;

  // The built-in table in force (the tests may swap in their own) and the
  // parsed form of each of its texts, parsed once.
  std::array<detail::Catalogue, 3> builtins = detail::builtin_catalogues();
  std::array<std::shared_ptr<const platform_fluent::Resource>, 3> parsed_builtins;

  // With the exclusive lock held.
  std::expected<void, LocalizeError> ensure_bundle(std::string_view locale);
  std::vector<std::string> known_locales() const;
};

struct Shared {
  detail::RwLock lock;
  State state;
};

// STATE: the one state of the process, made on first use.
Shared& shared_state();

namespace detail {

// Formats `id` in the bundle of `locale`, with the shared lock held; the id
// itself when there is no such bundle or message. Formatting errors are
// reported as one warning event.
std::string format_in(const State& state, std::string_view locale, std::string_view id,
                      std::span<const platform_fluent::Arg> args);

// Text arguments as the formatter takes them, on the stack for the usual
// handful so that a lookup allocates its answer and nothing else.
class ArgBuffer {
 public:
  explicit ArgBuffer(std::span<const TextArg> args) {
    if (args.size() > small_.size()) large_.reserve(args.size());
    for (const auto& [name, value] : args) push({name, value});
  }
  void push(platform_fluent::Arg a) {
    if (large_.empty() && count_ < small_.size()) {
      small_[count_++] = a;
    } else {
      if (large_.empty()) large_.assign(small_.begin(), small_.begin() + static_cast<long>(count_));
      large_.push_back(a);
    }
  }
  std::span<const platform_fluent::Arg> view() const {
    return large_.empty() ? std::span<const platform_fluent::Arg>(small_.data(), count_) : std::span<const platform_fluent::Arg>(large_);
  }

 private:
  std::array<platform_fluent::Arg, 8> small_{};
  std::size_t count_ = 0;
  std::vector<platform_fluent::Arg> large_;
};


// Replaces the whole state by a fresh one, optionally with other built-in
// texts (to inject a broken catalogue). Tests only: no lookup may run at the
// same time.
void reset_for_tests(std::span<const Catalogue> builtins = {});

}  // namespace detail

}  // namespace volka_localize
