/*
 * Builds chat requests, turns errors into text, parses scope words, and converts the chat records
 * to and from JSON. On reading, each record goes through a field table into a fresh object that
 * replaces the caller's only on success, and a failure message gains the name of the type being
 * read. On writing, the records pass through detail::object, which fixes the key order. The name
 * tables for roles, scopes and errors are matched to their enums by position, so an enum and its
 * table must change together.
 */
#include "zarko_llm_core/chat.hpp"

#include <array>
#include <cmath>

#include "platform_base/debug_text.hpp"
#include "platform_unicode/white_space.hpp"
#include "zarko_llm_core/detail/exchange.hpp"

namespace zarko_llm_core {

namespace pj = platform_json;

ChatRequest ChatRequest::una_vuelta(std::string text, std::uint32_t max_tokens) {
  ChatRequest r;
  r.messages.push_back(ChatMessage{Role::User, std::move(text), {}});
  r.max_tokens = max_tokens;
  r.temperature = 0.2f;
  return r;
}

// Works on the expiring object itself and moves it out, so a chain such as
// una_vuelta(...).con_sistema(...).con_espera(30) carries its messages along without copying them
// at each step.
ChatRequest ChatRequest::con_sistema(std::string text) && {
  system = std::move(text);
  return std::move(*this);
}
// The copy is a temporary, so the call on it picks the && overload; the request it was called on
// stays unchanged. The other two const& setters work the same way.
ChatRequest ChatRequest::con_sistema(std::string text) const& { return ChatRequest(*this).con_sistema(std::move(text)); }

// Examples: 1.7 becomes 1, -0.5 becomes 0, and 0.7 is kept.
ChatRequest ChatRequest::con_temperatura(float t) && {
  // NaN fails both comparisons and is kept as it is.
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  temperature = t;
  return std::move(*this);
}
ChatRequest ChatRequest::con_temperatura(float t) const& { return ChatRequest(*this).con_temperatura(t); }

ChatRequest ChatRequest::con_espera(std::uint64_t seconds) && {
  espera = seconds == 0 ? 1 : seconds;
  return std::move(*this);
}
ChatRequest ChatRequest::con_espera(std::uint64_t seconds) const& { return ChatRequest(*this).con_espera(seconds); }

namespace {
// One entry per enumerator of ChatError::Kind, in order.
constexpr std::array<std::string_view, 6> kErrorTexts = {
    "falta credencial del backend: ", "credencial inválida", "rate limited por el backend",
    "error de red: ",                 "error del backend: ",  "cancelado",
};
// Ties the table's length to the last enumerator, since display indexes it by the numeric kind.
// The order of the entries is not checked here, so a reordered enum needs its texts and names
// reordered too.
static_assert(kErrorTexts.size() == static_cast<std::size_t>(ChatError::Kind::Cancelado) + 1);
constexpr std::array<std::string_view, 6> kErrorNames = {
    "FaltaCredencial", "CredencialInvalida", "RateLimited", "Red", "Backend", "Cancelado",
};
static_assert(kErrorNames.size() == static_cast<std::size_t>(ChatError::Kind::Cancelado) + 1);
// Both display and debug ask this, so the two agree on which kinds show their text. Text set by
// hand on one of the other kinds is left out of the output.
bool carries_text(ChatError::Kind k) {
  return k == ChatError::Kind::FaltaCredencial || k == ChatError::Kind::Red || k == ChatError::Kind::Backend;
}
}  // namespace

// The kinds that carry text have a table entry ending in ": ", so the text is simply appended: Red
// with "timeout" gives "error de red: timeout".
std::string display(const ChatError& e) {
  std::string out(kErrorTexts[static_cast<std::size_t>(e.kind)]);
  if (carries_text(e.kind)) out += e.text;
  return out;
}

std::string debug(const ChatError& e) {
  std::string out = "ChatError::" + std::string(kErrorNames[static_cast<std::size_t>(e.kind)]);
  if (carries_text(e.kind)) out += "(" + platform_base::debug_quote(e.text) + ")";
  return out;
}

std::optional<Alcance> Alcance::parse(std::string_view text) {
  // Trimming and lower-casing come before the lookup because the table holds bare lower-case words
  // and is compared for equality. " Taller " becomes "taller" and gives Taller, while "talleres"
  // matches nothing and gives nullopt.
  std::string word(platform_unicode::trim_white_space(text));
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static constexpr std::array<std::pair<std::string_view, Valor>, 8> kWords = {{
      {"chat", Charla}, {"charla", Charla}, {"read", Lectura}, {"lectura", Lectura},
      {"workshop", Taller}, {"taller", Taller}, {"key", Llave}, {"llave", Llave},
  }};
  for (const auto& [w, v] : kWords)
    if (w == word) return Alcance(v);
  return std::nullopt;
}

// --- JSON forms ---------------------------------------------------------------

namespace {

constexpr std::array<std::string_view, 2> kRoleNames = {"User", "Assistant"};
constexpr std::array<std::string_view, 4> kAlcanceNames = {"Charla", "Lectura", "Taller", "Llave"};

// An error raised inside a record or enum says which one it was reading,
// unless an inner record already named itself.
pj::Result named(pj::Result r, std::string_view expecting) {
  if (!r) {
    std::string& m = r.error().message;
    // Reading nests, so the same error passes through here once per enclosing record. The
    // innermost call adds its name, for example " in struct ChatImage", and the outer ones find
    // "struct " in the message and leave it alone. "tuple struct StopReason" is recognised by the
    // same search. A new type's expecting text must contain "struct " or "enum " for this to hold.
    if (m.find("struct ") == std::string::npos && m.find("enum ") == std::string::npos) {
      m += " in ";
      m += expecting;
    }
  }
  return r;
}

template <class Record, std::size_t N>
pj::Result record(const pj::Value& v, std::string_view expecting, const std::array<pj::Field<Record>, N>& fields,
                  Record& out) {
  // Fields are read into a local record, so a failure halfway, say a good "role" followed by a bad
  // "content", leaves the caller's object as it was.
  Record x{};
  auto r = named(pj::read_record(v, expecting, fields, x), expecting);
  if (r) out = std::move(x);
  return r;
}


}  // namespace

pj::Result json_read(const pj::Value& v, Role& out) { return named(pj::read_enum(v, kRoleNames, out), "enum Role"); }

pj::Result json_read(const pj::Value& v, Alcance& out) {
  // Alcance is a class wrapping an enum, so the name is read into the plain Valor first and
  // converted on assignment, and only when the read succeeded.
  Alcance::Valor x = Alcance::Charla;
  auto r = named(pj::read_enum(v, kAlcanceNames, x), "enum Alcance");
  if (r) out = x;
  return r;
}

pj::Result json_read(const pj::Value& v, ChatImage& out) {
  static constexpr std::array<pj::Field<ChatImage>, 2> kFields = {
      pj::field<&ChatImage::media_type>("media_type"),
      pj::field<&ChatImage::data>("data"),
  };
  return record(v, "struct ChatImage", kFields, out);
}

pj::Result json_read(const pj::Value& v, ChatMessage& out) {
  static constexpr std::array<pj::Field<ChatMessage>, 3> kFields = {
      pj::field<&ChatMessage::role>("role"),
      pj::field<&ChatMessage::content>("content"),
      pj::field<&ChatMessage::images>("images"),
  };
  return record(v, "struct ChatMessage", kFields, out);
}

pj::Result json_read(const pj::Value& v, ChatRequest& out) {
  static constexpr std::array<pj::Field<ChatRequest>, 5> kFields = {
      pj::field<&ChatRequest::messages>("messages"),
      pj::field<&ChatRequest::system>("system", pj::Missing::Default),
      pj::field<&ChatRequest::max_tokens>("max_tokens"),
      pj::field<&ChatRequest::temperature>("temperature"),
      pj::field<&ChatRequest::espera>("espera", pj::Missing::Default),
  };
  // The adjustment below runs on a request that has already been read completely and stored. An
  // absent espera stays absent, because an empty optional never equals 0.
  if (auto r = record(v, "struct ChatRequest", kFields, out); !r) return r;
  // As con_espera: a time-out of 0 would be none at all.
  if (out.espera == 0u) out.espera = 1;
  return {};
}

pj::Result json_read(const pj::Value& v, StopReason& out) {
  // The plain text form is tried first; it is also the form that to_value writes.
  if (const auto* s = v.get<std::string>()) {
    out.value = *s;
    return {};
  }
  // The single field is named "0" after its position in the tuple. The check for an array keeps
  // objects out of record, so an object with a key "0" is refused as a wrong type.
  static constexpr std::array<pj::Field<StopReason>, 1> kFields = {pj::field<&StopReason::value>("0")};
  if (v.get<pj::Value::Array>() != nullptr) return record(v, "tuple struct StopReason", kFields, out);
  return std::unexpected(pj::detail::invalid_type(v, "tuple struct StopReason"));
}

pj::Result json_read(const pj::Value& v, ChatUsage& out) {
  static constexpr std::array<pj::Field<ChatUsage>, 4> kFields = {
      pj::field<&ChatUsage::input_tokens>("input_tokens"),
      pj::field<&ChatUsage::output_tokens>("output_tokens"),
      pj::field<&ChatUsage::cache_read_input_tokens>("cache_read_input_tokens"),
      pj::field<&ChatUsage::cache_creation_input_tokens>("cache_creation_input_tokens"),
  };
  return record(v, "struct ChatUsage", kFields, out);
}

pj::Result json_read(const pj::Value& v, ChatResponse& out) {
  static constexpr std::array<pj::Field<ChatResponse>, 3> kFields = {
      pj::field<&ChatResponse::text>("text"),
      pj::field<&ChatResponse::stop_reason>("stop_reason", pj::Missing::Default),
      pj::field<&ChatResponse::usage>("usage", pj::Missing::Default),
  };
  return record(v, "struct ChatResponse", kFields, out);
}

pj::Value to_value(Role x) { return pj::enum_value(x, kRoleNames); }
// The cast yields the plain enum, whose value 0 to 3 is the position of its name in the table.
pj::Value to_value(Alcance x) { return pj::enum_value(static_cast<Alcance::Valor>(x), kAlcanceNames); }
pj::Value to_value(const ChatImage& x) { return detail::object({{"media_type", x.media_type}, {"data", x.data}}); }
// The order of the pairs here has no effect on the result: object sorts them, so a message comes
// out as "content", "images", "role".
pj::Value to_value(const ChatMessage& x) {
  return detail::object({{"role", to_value(x.role)}, {"content", x.content}, {"images", pj::to_value(x.images)}});
}
pj::Value to_value(const ChatRequest& x) {
  return detail::object({{"messages", pj::to_value(x.messages)},
                  {"system", pj::to_value(x.system)},
                  {"max_tokens", x.max_tokens},
                  {"temperature", pj::to_value(x.temperature)},
                  {"espera", pj::to_value(x.espera)}});
}
pj::Value to_value(const StopReason& x) { return pj::Value(x.value); }
pj::Value to_value(const ChatUsage& x) {
  return detail::object({{"input_tokens", x.input_tokens},
                  {"output_tokens", x.output_tokens},
                  {"cache_read_input_tokens", x.cache_read_input_tokens},
                  {"cache_creation_input_tokens", x.cache_creation_input_tokens}});
}
pj::Value to_value(const ChatResponse& x) {
  return detail::object({{"text", x.text}, {"stop_reason", pj::to_value(x.stop_reason)}, {"usage", pj::to_value(x.usage)}});
}

}  // namespace zarko_llm_core
