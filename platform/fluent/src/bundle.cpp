// Bundles and the resolver.
//
// The resolver appends into a per-thread buffer, so a lookup that meets no
// error allocates the answer and nothing else: variables are read
// as views of the caller's arguments, the patterns being resolved are kept
// in a fixed array (at most kMaxPlaceables + 1 deep, since every nested
// pattern is reached through a placeable), and only a selector that is a
// term attribute is formatted into a string of its own.

#include "platform_fluent/bundle.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>

#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"
#include "platform_base/overloaded.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_fluent {

// --- plural rules -------------------------------------------------------------

struct Bundle::Plurals {
  icu::Locale locale;
  std::unique_ptr<icu::PluralRules> rules;  // null: ICU had none, so "other"
  std::optional<icu::number::LocalizedNumberFormatter> formatter;
};

namespace {

// The six CLDR category names as static text, so that answers are views.
std::string_view category_name(const icu::UnicodeString& s) {
  static constexpr std::array<std::string_view, 6> kNames = {"zero", "one", "two", "few", "many", "other"};
  for (std::string_view name : kNames) {
    if (s == icu::UnicodeString(name.data(), static_cast<int32_t>(name.size()), US_INV)) return name;
  }
  return "other";
}

}  // namespace

Bundle::Bundle(LanguageId language) : language_(std::move(language)), plurals_(std::make_unique<Plurals>()) {
  std::string name = language_.language;
  if (!language_.script.empty()) name += "_" + language_.script;
  if (!language_.region.empty()) name += "_" + language_.region;
  plurals_->locale = icu::Locale::createFromName(name.c_str());
  UErrorCode status = U_ZERO_ERROR;
  plurals_->rules.reset(icu::PluralRules::forLocale(plurals_->locale, UPLURAL_TYPE_CARDINAL, status));
  if (U_FAILURE(status)) plurals_->rules.reset();
  plurals_->formatter = icu::number::NumberFormatter::withLocale(plurals_->locale);
}

Bundle Bundle::create(const LanguageId& language) { return Bundle(language); }
Bundle::Bundle(Bundle&&) noexcept = default;
Bundle& Bundle::operator=(Bundle&&) noexcept = default;
Bundle::~Bundle() = default;

std::string_view Bundle::plural_category(double value, int min_fraction_digits) const {
  if (!plurals_->rules || !std::isfinite(value)) return "other";
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString keyword;
  if (min_fraction_digits == 0 && value == std::trunc(value) && std::fabs(value) < 1e15) {
    keyword = plurals_->rules->select(value);
  } else {
    // The visible fraction digits take part in the rules (1.0 is "other" in
    // English), as Intl.PluralRules sees them: at least the literal's digits,
    // at most three unless it had more.
    const int max_digits = std::max(min_fraction_digits, 3);
    const auto formatted = plurals_->formatter->precision(icu::number::Precision::minMaxFraction(min_fraction_digits, max_digits))
                               .formatDouble(value, status);
    if (U_FAILURE(status)) return "other";
    keyword = plurals_->rules->select(formatted, status);
    if (U_FAILURE(status)) return "other";
  }
  return category_name(keyword);
}

// --- resources ----------------------------------------------------------------

std::vector<AddError> Bundle::add_resource(std::shared_ptr<const Resource> resource, bool overriding) {
  std::vector<AddError> errors;
  for (const Entry& entry : resource->body) {
    if (const auto* m = std::get_if<Message>(&entry)) {
      auto [it, inserted] = messages_.try_emplace(m->id, m);
      if (inserted) continue;
      if (overriding) {
        it->second = m;
      } else {
        errors.push_back({fmt::format("Attempt to override an existing message: \"{}\"", m->id)});
      }
    } else if (const auto* t = std::get_if<Term>(&entry)) {
      auto [it, inserted] = terms_.try_emplace(t->id, t);
      if (inserted) continue;
      if (overriding) {
        it->second = t;
      } else {
        errors.push_back({fmt::format("Attempt to override an existing term: \"-{}\"", t->id)});
      }
    }
  }
  resources_.push_back(std::move(resource));
  return errors;
}

const Message* Bundle::get_message(std::string_view id) const {
  const auto it = messages_.find(id);
  return it == messages_.end() ? nullptr : it->second;
}

const Term* Bundle::get_term(std::string_view id) const {
  const auto it = terms_.find(id);
  return it == terms_.end() ? nullptr : it->second;
}

// --- errors -------------------------------------------------------------------

namespace {
// Which JavaScript error class the reference raises for each kind, in
// enumerator order; debug texts name it.
constexpr std::array<std::string_view, 8> kErrorClass = {
    "ReferenceError", "ReferenceError", "ReferenceError", "ReferenceError",
    "ReferenceError", "ReferenceError", "RangeError",     "RangeError",
};
static_assert(kErrorClass.size() == static_cast<std::size_t>(FormatError::Kind::TooManyPlaceables) + 1);
}  // namespace

std::string display(const FormatError& e) { return e.text; }

std::string debug(const FormatError& e) {
  return fmt::format("{}({})", kErrorClass[static_cast<std::size_t>(e.kind)], platform_base::debug_quote(e.text));
}

std::string debug(std::span<const FormatError> errors) {
  std::string out = "[";
  for (std::size_t i = 0; i < errors.size(); ++i) out += (i ? ", " : "") + debug(errors[i]);
  return out + "]";
}

std::string debug(std::span<const AddError> errors) {
  std::string out = "[";
  for (std::size_t i = 0; i < errors.size(); ++i) out += (i ? ", " : "") + platform_base::debug_quote(errors[i].text);
  return out + "]";
}

// --- the resolver -------------------------------------------------------------

namespace {

struct Number {
  double value = 0;
  int fraction_digits = 0;  // the literal's, or 0 for arguments
};

// What an expression resolves to: text (a view into the caller's arguments,
// the AST or `owned`), a number, or none (with the text of its placeholder).
struct Resolved {
  enum class Kind : std::uint8_t { Text, Number, None } kind = Kind::None;
  std::string_view borrowed;  // when not owned: a view of the arguments
  std::string owned;
  bool is_owned = false;
  Number number;

  std::string_view text() const { return is_owned ? std::string_view(owned) : borrowed; }
  void own(std::string s) {
    owned = std::move(s);
    is_owned = true;
  }
};

Number number_of(const NumberLiteral& n) {
  Number out;
  std::from_chars(n.raw.data(), n.raw.data() + n.raw.size(), out.value);
  if (const auto dot = n.raw.find('.'); dot != std::string::npos) out.fraction_digits = static_cast<int>(n.raw.size() - dot - 1);
  return out;
}

void append_number(std::string& out, const Number& n) {
  if (n.fraction_digits == 0 && n.value == std::trunc(n.value) && std::fabs(n.value) < 1e15) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n.value));
    if (n.value == 0 && std::signbit(n.value)) out += '-';
    out.append(buf, r.ptr);
    return;
  }
  std::string text = platform_base::plain_decimal(n.value);
  if (n.fraction_digits > 0 && std::isfinite(n.value)) {
    const std::size_t dot = text.find('.');
    const int have = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    if (dot == std::string::npos) text += '.';
    text.append(static_cast<std::size_t>(std::max(0, n.fraction_digits - have)), '0');
  }
  out += text;
}

// A string literal's value: its escapes replaced.
void append_unescaped(std::string& out, std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 >= raw.size()) {
      out += raw[i];
      continue;
    }
    const char e = raw[++i];
    if (e != 'u' && e != 'U') {
      out += e;
      continue;
    }
    const std::size_t digits = e == 'u' ? 4 : 6;
    std::uint32_t code = 0;
    std::from_chars(raw.data() + i + 1, raw.data() + i + 1 + digits, code, 16);
    auto c = static_cast<char32_t>(code);
    i += digits;
    // Surrogates and values past U+10FFFF have no UTF-8 form.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    platform_unicode::append_utf8(out, c);
  }
}

class Scope {
 public:
  Scope(const Bundle& bundle, std::span<const Arg> args, std::vector<FormatError>& errors)
      : bundle_(bundle), args_(args), errors_(errors) {}

  // Appends the pattern; false once the placeable budget is spent, which
  // ends the whole call.
  bool pattern(const Pattern& p, std::string& out) {
    for (std::size_t i = 0; i < depth_; ++i) {
      if (active_[i] == &p) {
        report(FormatError::Kind::CyclicReference, "Cyclic reference");
        out += "{???}";
        return true;
      }
    }
    if (depth_ == active_.size()) {  // unreachable while every nesting spends a placeable
      report(FormatError::Kind::TooManyPlaceables, "Too many nested patterns");
      return false;
    }
    active_[depth_++] = &p;
    bool ok = true;
    for (const PatternElement& element : p.elements) {
      if (const auto* text = std::get_if<TextElement>(&element)) {
        out += text->value;
        continue;
      }
      if (++placeables_ > kMaxPlaceables) {
        report(FormatError::Kind::TooManyPlaceables,
               fmt::format("Too many placeables expanded: {}, max allowed is {}", placeables_, kMaxPlaceables));
        ok = false;
        break;
      }
      if (!placeable(*std::get<Placeable>(element).expression, out)) {
        ok = false;
        break;
      }
    }
    --depth_;
    return ok;
  }

 private:
  void report(FormatError::Kind kind, std::string text) { errors_.push_back({kind, std::move(text)}); }

  // Appends an expression's text in a pattern.
  bool placeable(const Expression& e, std::string& out) {
    return std::visit(
        platform_base::Overloaded{
            [&](const StringLiteral& s) {
              append_unescaped(out, s.raw);
              return true;
            },
            [&](const NumberLiteral& n) {
              append_number(out, number_of(n));
              return true;
            },
            [&](const VariableReference& v) {
              const Resolved r = variable(v);
              append(r, out);
              return true;
            },
            [&](const MessageReference& m) { return message(m, out); },
            [&](const TermReference& t) { return term(t, out); },
            [&](const FunctionReference& f) {
              report(FormatError::Kind::UnknownFunction, fmt::format("Unknown function: {}()", f.name));
              out += "{" + f.name + "()}";
              return true;
            },
            [&](const SelectExpression& s) { return select(s, out); },
            [&](const Placeable& inner) { return placeable(*inner.expression, out); },
        },
        e.node);
  }

  static void append(const Resolved& r, std::string& out) {
    switch (r.kind) {
      case Resolved::Kind::Text: out += r.text(); break;
      case Resolved::Kind::Number: append_number(out, r.number); break;
      case Resolved::Kind::None:
        out += '{';
        out += r.text();
        out += '}';
        break;
    }
  }

  Resolved variable(const VariableReference& v) {
    Resolved r;
    const Arg* found = nullptr;
    if (params_ != nullptr) {
      // Inside a term only its own arguments exist, and a missing one is no
      // error.
      for (auto it = params_->rbegin(); it != params_->rend(); ++it) {
        if (it->name == v.name) {
          found = &*it;
          break;
        }
      }
    } else {
      for (auto it = args_.rbegin(); it != args_.rend(); ++it) {
        if (it->name == v.name) {
          found = &*it;
          break;
        }
      }
      if (found == nullptr) report(FormatError::Kind::UnknownVariable, fmt::format("Unknown variable: ${}", v.name));
    }
    if (found == nullptr) {
      r.own("$" + v.name);
      return r;
    }
    if (const auto* s = std::get_if<std::string_view>(&found->value)) {
      r.kind = Resolved::Kind::Text;
      r.borrowed = *s;
    } else {
      r.kind = Resolved::Kind::Number;
      r.number = Number{std::get<double>(found->value), found_fraction_digits(*found)};
    }
    return r;
  }

  // Term arguments keep a number literal's digits; the caller's numbers have none.
  int found_fraction_digits(const Arg& a) const {
    if (params_ == nullptr) return 0;
    const std::size_t i = static_cast<std::size_t>(&a - params_->data());
    return i < param_digits_->size() ? (*param_digits_)[i] : 0;
  }

  bool message(const MessageReference& m, std::string& out) {
    const Message* msg = bundle_.get_message(m.id);
    if (msg == nullptr) {
      report(FormatError::Kind::UnknownMessage, fmt::format("Unknown message: {}", m.id));
      out += "{" + m.id + "}";
      return true;
    }
    if (m.attribute) {
      for (const Attribute& a : msg->attributes) {
        if (a.id == *m.attribute) return pattern(a.value, out);
      }
      report(FormatError::Kind::UnknownAttribute, fmt::format("Unknown attribute: {}", *m.attribute));
      out += "{" + m.id + "." + *m.attribute + "}";
      return true;
    }
    if (!msg->value) {
      report(FormatError::Kind::NoValue, fmt::format("No value: {}", m.id));
      out += "{" + m.id + "}";
      return true;
    }
    return pattern(*msg->value, out);
  }

  // `missing`, when given, is set when the term or its attribute does not
  // exist (its placeholder is still written).
  bool term(const TermReference& t, std::string& out, bool* missing = nullptr) {
    const Term* term = bundle_.get_term(t.id);
    if (term == nullptr) {
      report(FormatError::Kind::UnknownTerm, fmt::format("Unknown term: -{}", t.id));
      out += "{-" + t.id + "}";
      if (missing != nullptr) *missing = true;
      return true;
    }
    const Pattern* value = &term->value;
    if (t.attribute) {
      value = nullptr;
      for (const Attribute& a : term->attributes) {
        if (a.id == *t.attribute) value = &a.value;
      }
      if (value == nullptr) {
        report(FormatError::Kind::UnknownAttribute, fmt::format("Unknown attribute: {}", *t.attribute));
        out += "{-" + t.id + "." + *t.attribute + "}";
        if (missing != nullptr) *missing = true;
        return true;
      }
    }
    // The term's own variables: its named arguments. As in the reference,
    // they are cleared (not restored) when the term is done.
    std::vector<std::string> texts;
    std::vector<Arg> params;
    std::vector<int> digits;
    if (t.arguments) {
      texts.reserve(t.arguments->named.size());
      for (const NamedArgument& a : t.arguments->named) {
        if (const auto* s = std::get_if<StringLiteral>(&a.value)) {
          texts.emplace_back();
          append_unescaped(texts.back(), s->raw);
          params.push_back(Arg{a.name, std::string_view(texts.back())});
          digits.push_back(0);
        } else {
          const Number n = number_of(std::get<NumberLiteral>(a.value));
          params.push_back(Arg{a.name, n.value});
          digits.push_back(n.fraction_digits);
        }
      }
    }
    params_ = &params;
    param_digits_ = &digits;
    const bool ok = pattern(*value, out);
    params_ = nullptr;
    param_digits_ = nullptr;
    return ok;
  }

  // A selector's value, for matching.
  Resolved selector(const Expression& e, bool& ok) {
    Resolved r;
    if (const auto* v = std::get_if<VariableReference>(&e.node)) return variable(*v);
    if (const auto* s = std::get_if<StringLiteral>(&e.node)) {
      std::string text;
      append_unescaped(text, s->raw);
      r.kind = Resolved::Kind::Text;
      r.own(std::move(text));
      return r;
    }
    if (const auto* n = std::get_if<NumberLiteral>(&e.node)) {
      r.kind = Resolved::Kind::Number;
      r.number = number_of(*n);
      return r;
    }
    if (const auto* f = std::get_if<FunctionReference>(&e.node)) {
      report(FormatError::Kind::UnknownFunction, fmt::format("Unknown function: {}()", f->name));
      return r;  // none: the default variant
    }
    // A term attribute, the only other selector the parser lets through: its
    // text, or none when the term or attribute does not exist.
    std::string text;
    bool missing = false;
    if (const auto* t = std::get_if<TermReference>(&e.node)) {
      ok = term(*t, text, &missing);
    } else {
      ok = placeable(e, text);
    }
    if (!missing) r.kind = Resolved::Kind::Text;
    r.own(std::move(text));
    return r;
  }

  bool matches(const Resolved& selector, const Variant& v) const {
    if (const auto* key = std::get_if<std::string>(&v.key)) {
      if (selector.kind == Resolved::Kind::Text) return selector.text() == *key;
      if (selector.kind == Resolved::Kind::Number) {
        return bundle_.plural_category(selector.number.value, selector.number.fraction_digits) == *key;
      }
      return false;
    }
    return selector.kind == Resolved::Kind::Number &&
           number_of(std::get<NumberLiteral>(v.key)).value == selector.number.value;
  }

  bool select(const SelectExpression& s, std::string& out) {
    bool ok = true;
    const Resolved sel = selector(*s.selector, ok);
    if (!ok) return false;
    const Variant* chosen = nullptr;
    if (sel.kind != Resolved::Kind::None) {
      for (const Variant& v : s.variants) {
        if (matches(sel, v)) {
          chosen = &v;
          break;
        }
      }
    }
    if (chosen == nullptr) {
      for (const Variant& v : s.variants) {
        if (v.is_default) chosen = &v;
      }
    }
    return chosen == nullptr || pattern(chosen->value, out);
  }

  const Bundle& bundle_;
  std::span<const Arg> args_;
  std::vector<FormatError>& errors_;
  const std::vector<Arg>* params_ = nullptr;
  const std::vector<int>* param_digits_ = nullptr;
  std::array<const Pattern*, kMaxPlaceables + 2> active_{};
  std::size_t depth_ = 0;
  int placeables_ = 0;
};

}  // namespace

std::string Bundle::format(const Pattern& pattern, std::span<const Arg> args, std::vector<FormatError>& errors) const {
  // The text is built in a per-thread buffer that keeps its capacity, and the
  // answer is made from it at its final size: one allocation per call at
  // most, none for short texts, however the appends grew.
  thread_local std::string buffer;
  buffer.clear();
  Scope scope(*this, args, errors);
  // Spending the placeable budget voids the whole answer, as the reference does.
  if (!scope.pattern(pattern, buffer)) return "{???}";
  std::string out(buffer);
  if (buffer.capacity() > 4096) std::string().swap(buffer);  // do not hold on to a hostile text's memory
  return out;
}

}  // namespace platform_fluent
