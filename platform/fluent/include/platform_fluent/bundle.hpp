#pragma once
// platform_fluent::Bundle — the messages of one locale, formatted.
//
//   Bundle::create(language)        an empty bundle with the CLDR plural
//                                   rules of that language (ICU), made once
//   add_resource(resource, overriding)
//                                   adds its messages and terms; without
//                                   overriding a repeated id is refused (the
//                                   first kept, an error returned), with it the
//                                   new definition replaces the old
//   get_message(id)                 a message (never a term), or nullptr
//   format(pattern, args, errors)   a fresh string; formatting errors are
//                                   appended to `errors`
//
// Formatting follows the reference implementation (@fluent/bundle) with
// isolation marks off:
//   - no bidi isolation marks (U+2068, U+2069) are ever written;
//   - an unknown variable, message or term gives its error and "{$n}",
//     "{msg}", "{-term}"; an unknown attribute "{msg.attr}";
//   - no functions are registered: a call gives its error and "{NAME()}";
//   - a select on a string picks the equal key, else the default; on a
//     number the equal numeric key, then the key naming the number's CLDR
//     plural category, then the default; a selector that cannot be resolved
//     (a missing variable) gives the default, after its one error;
//   - integral numbers print as plain digits without grouping, others as the
//     shortest decimal that reads back, padded to the fraction digits a
//     number literal was written with ("1.50" stays "1.50");
//   - inside a term, variables come only from the term's own arguments, and
//     a missing one gives "{$x}" without an error.
// Bounds: a pattern met again inside its own formatting ends that branch in
// a "Cyclic reference" error and "{???}"; more than kMaxPlaceables
// placeables expanded in one call end the whole call in an error and
// "{???}", so no input hangs or grows memory without bound.
//
// Thread safety: after the resources are added, format() may run on any
// number of threads at once (the plural rules are only read).

#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform_fluent/langid.hpp"
#include "platform_fluent/syntax.hpp"

namespace platform_fluent {

inline constexpr int kMaxPlaceables = 100;

// One argument: a text or a number. A name given twice keeps its last value.
struct Arg {
  std::string_view name;
  std::variant<std::string_view, double> value;
};

struct FormatError {
  enum class Kind : std::uint8_t {
    UnknownVariable,
    UnknownMessage,
    UnknownAttribute,
    NoValue,
    UnknownTerm,
    UnknownFunction,
    CyclicReference,
    TooManyPlaceables,
  };
  Kind kind;
  std::string text;  // "Unknown variable: $n"
  bool operator==(const FormatError&) const = default;
};

std::string display(const FormatError& e);
// ReferenceError("Unknown variable: $n"), RangeError("Cyclic reference")
std::string debug(const FormatError& e);
// [ReferenceError("…"), …]
std::string debug(std::span<const FormatError> errors);

struct AddError {
  std::string text;  // Attempt to override an existing message: "id"
  bool operator==(const AddError&) const = default;
};

std::string debug(std::span<const AddError> errors);

class Bundle {
 public:
  static Bundle create(const LanguageId& language);

  Bundle(Bundle&&) noexcept;
  Bundle& operator=(Bundle&&) noexcept;
  ~Bundle();

  const LanguageId& language() const { return language_; }

  std::vector<AddError> add_resource(std::shared_ptr<const Resource> resource, bool overriding);

  const Message* get_message(std::string_view id) const;
  bool has_message(std::string_view id) const { return get_message(id) != nullptr; }
  const Term* get_term(std::string_view id) const;  // id without "-"

  std::string format(const Pattern& pattern, std::span<const Arg> args, std::vector<FormatError>& errors) const;

  // The CLDR cardinal category of a number shown with at least that many
  // fraction digits: "zero", "one", "two", "few", "many" or "other".
  std::string_view plural_category(double value, int min_fraction_digits = 0) const;

 private:
  struct Plurals;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class T>
  using Index = std::unordered_map<std::string, const T*, Hash, std::equal_to<>>;

  explicit Bundle(LanguageId language);

  LanguageId language_;
  std::unique_ptr<Plurals> plurals_;
  std::vector<std::shared_ptr<const Resource>> resources_;
  Index<Message> messages_;
  Index<Term> terms_;
};

}  // namespace platform_fluent
