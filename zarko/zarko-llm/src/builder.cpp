/*
 * Turns configuration into a shared chat client. Stored settings or environment variables become
 * an LlmConfig, build_client makes the provider's client from it, and build_client_para wraps that
 * in the beacon decorator. del_sistema tries the stored settings first and falls back to
 * from_env_para; both end in build_client_para, so their clients are always decorated. Failures
 * travel back as BuildError values. The label, variant and key-variable tables are indexed by the
 * numeric value of BackendKind, so a new backend must be added to all three in the same position.
 */
#include <array>
#include <ostream>

#include "mivo_config/config.hpp"
#include "platform_base/debug_text.hpp"
#include "platform_unicode/properties.hpp"
#include "platform_unicode/white_space.hpp"
#include "zarko_llm/builder.hpp"
#include "zarko_llm/observado.hpp"
#include "zarko_llm_anthropic/anthropic.hpp"
#include "zarko_llm_claude_cli/claude_cli.hpp"
#include "zarko_llm_cohere/cohere.hpp"
#include "zarko_llm_core/detail/exchange.hpp"
#include "zarko_llm_gemini/gemini.hpp"
#include "zarko_llm_mock/mock.hpp"
#include "zarko_llm_openai_compatible/openai_compatible.hpp"

namespace zarko_llm {

namespace pj = platform_json;
using zarko_llm_core::ChatError;
using zarko_llm_core::SharedClient;
using zarko_llm_core::detail::env_text;
using zarko_llm_openai_compatible::OpenAiCompatibleClient;

namespace {

// One entry per BackendKind, in order.
constexpr std::array<std::string_view, 7> kLabels = {"anthropic", "gemini", "deepseek", "cohere",
                                                     "ollama",    "claude-cli", "mock"};
// The names used in JSON and in the debug form. They differ from the words parse() accepts:
// "ClaudeCli" here, "claude-cli" or "claudecli" there once lower-cased.
constexpr std::array<std::string_view, 7> kVariants = {"Anthropic", "Gemini", "DeepSeek", "Cohere",
                                                       "Ollama",    "ClaudeCli", "Mock"};
// The key variable of each backend that has one.
constexpr std::array<std::string_view, 7> kKeyVariables = {"ANTHROPIC_API_KEY", "GEMINI_API_KEY", "DEEPSEEK_API_KEY",
                                                           "COHERE_API_KEY",    "",               "",
                                                           ""};

// The local model server of the Ollama backend: plain HTTP on the loopback host.
constexpr std::string_view kOllamaEndpoint = "http://127.0.0.1:11434/v1/chat/completions";

// Blank text counts as not configured, so an empty field in the settings lets the provider's
// default apply.
std::optional<std::string> trimmed_or_none(std::string_view s) {
  const std::string_view t = platform_unicode::trim_white_space(s);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

bool blank(std::string_view s) { return platform_unicode::trim_white_space(s).empty(); }

// This and incompleta leave the other kind's member empty, so that the defaulted equality compares
// only what matters.
BuildError inicializacion(ChatError e) { return BuildError{BuildError::Kind::Inicializacion, std::move(e), {}}; }
BuildError incompleta(std::string text) { return BuildError{BuildError::Kind::ConfigIncompleta, {}, std::move(text)}; }

template <class Client>
SharedClient share(Client c) {
  return std::make_shared<Client>(std::move(c));
}

// Counts the bytes that do not continue a UTF-8 sequence, those not of the form 10xxxxxx. "añb"
// has 4 bytes and gives 3. Malformed input is not detected.
std::size_t characters(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

// Does not trim: "Gemini" matches after lower-casing, but " gemini" gives nullopt. Callers decide
// what an unknown word means: from() takes the mock, from_env_para looks at the key variables.
std::optional<BackendKind> BackendKind::parse(std::string_view word) {
  const std::string w = platform_unicode::to_lower(word);
  static constexpr std::array<std::pair<std::string_view, Valor>, 11> kWords = {{
      {"anthropic", Anthropic},
      {"gemini", Gemini},
      {"google", Gemini},
      {"deepseek", DeepSeek},
      {"cohere", Cohere},
      {"ollama", Ollama},
      {"claude-cli", ClaudeCli},
      {"claudecli", ClaudeCli},
      {"claude-code", ClaudeCli},
      {"claudecode", ClaudeCli},
      {"mock", Mock},
  }};
  for (const auto& [text, v] : kWords)
    if (text == w) return BackendKind(v);
  return std::nullopt;
}

std::string_view BackendKind::etiqueta() const { return kLabels[static_cast<std::size_t>(v_)]; }

// An unknown backend word becomes Mock instead of an error. A stored key that is too short is
// dropped here without notice; del_sistema goes back to the raw setting to tell such a key from an
// empty one.
LlmConfig LlmConfig::from(const mivo_config::LlmSettings& s) {
  LlmConfig c;
  c.backend = BackendKind::parse(platform_unicode::trim_white_space(s.backend)).value_or(BackendKind::Mock);
  c.model = trimmed_or_none(s.model);
  if (clave_creible(s.api_key)) c.api_key = std::string(platform_unicode::trim_white_space(s.api_key));
  c.endpoint = trimmed_or_none(s.endpoint);
  return c;
}

// Counts characters and not bytes, after trimming: 11 are refused and 12 accepted, whatever the
// provider.
bool clave_creible(std::string_view key) { return characters(platform_unicode::trim_white_space(key)) > 11; }

std::string display(const BuildError& e) {
  if (e.kind == BuildError::Kind::Inicializacion) return "inicialización del backend falló: " + display(e.error);
  return "config incompleta: " + e.text;
}

// An error comes from a provider that cannot be set up or from Ollama without a model; the
// ClaudeCli and Mock branches return none. Model and endpoint are applied only when configured, so
// the provider's defaults stay otherwise.
Built build_client(const LlmConfig& c) {
  switch (static_cast<BackendKind::Valor>(c.backend)) {
    case BackendKind::Anthropic: {
      // A configured key takes precedence; only without one does the client look in the
      // environment.
      auto made = c.api_key ? zarko_llm_anthropic::AnthropicClient::with_api_key(*c.api_key)
                            : zarko_llm_anthropic::AnthropicClient::from_env();
      if (!made) return std::unexpected(inicializacion(std::move(made.error())));
      auto client = std::move(*made);
      // The with_ functions are called on an rvalue and their result is assigned back, so each
      // step replaces the client and dropping the assignment would lose the setting.
      if (c.model) client = std::move(client).with_model(*c.model);
      if (c.endpoint) client = std::move(client).with_endpoint(*c.endpoint);
      return share(std::move(client));
    }
    case BackendKind::Gemini: {
      auto made = c.api_key ? zarko_llm_gemini::GeminiClient::with_api_key(*c.api_key)
                            : zarko_llm_gemini::GeminiClient::from_env();
      if (!made) return std::unexpected(inicializacion(std::move(made.error())));
      auto client = std::move(*made);
      if (c.model) client = std::move(client).with_model(*c.model);
      // For this provider the configured endpoint is a base and not the full address of the call.
      if (c.endpoint) client = std::move(client).with_endpoint_base(*c.endpoint);
      return share(std::move(client));
    }
    case BackendKind::DeepSeek: {
      // With a key in the configuration the preset is bypassed, so its default endpoint and model
      // have to be filled in here.
      if (c.api_key) {
        return share(OpenAiCompatibleClient::custom(
            c.endpoint.value_or(std::string(zarko_llm_openai_compatible::kDeepSeekEndpoint)), *c.api_key,
            c.model.value_or(std::string(zarko_llm_openai_compatible::kDeepSeekModel))));
      }
      // The preset reads its own key; a configured endpoint is not applied on this path.
      auto made = OpenAiCompatibleClient::deepseek_from_env();
      if (!made) return std::unexpected(inicializacion(std::move(made.error())));
      auto client = std::move(*made);
      if (c.model) client = std::move(client).with_model(*c.model);
      return share(std::move(client));
    }
    case BackendKind::Cohere: {
      auto made = c.api_key ? zarko_llm_cohere::CohereClient::with_api_key(*c.api_key)
                            : zarko_llm_cohere::CohereClient::from_env();
      if (!made) return std::unexpected(inicializacion(std::move(made.error())));
      auto client = std::move(*made);
      if (c.model) client = std::move(client).with_model(*c.model);
      if (c.endpoint) client = std::move(client).with_endpoint(*c.endpoint);
      return share(std::move(client));
    }
    case BackendKind::Ollama: {
      // There is no default model to fall back on, so this is reported as incomplete configuration
      // before any client is made.
      if (!c.model) {
        return std::unexpected(incompleta(
            "Ollama exige `model` explícito (p.ej. \"llama3.1\", \"qwen2.5\") — sin default seguro"));
      }
      // The client is made without a key, so an api_key in the configuration has no effect for
      // this backend.
      return share(OpenAiCompatibleClient::custom(c.endpoint.value_or(std::string(kOllamaEndpoint)), std::nullopt,
                                                  *c.model));
    }
    case BackendKind::ClaudeCli: {
      auto client = zarko_llm_claude_cli::ClaudeCliClient::create();
      if (c.model) client = std::move(client).with_model(*c.model);
      if (c.endpoint) client = std::move(client).with_bin(*c.endpoint);
      return share(std::move(client));
    }
    case BackendKind::Mock: return share(zarko_llm_mock::MockChatClient());
  }
  // Reached only if the stored value matches no enumerator, since each case above returns.
  return share(zarko_llm_mock::MockChatClient());
}

// A build error passes through as it is. The label comes from the configured backend and not from
// the client, so DeepSeek and Ollama, which share a client class, are still reported apart.
Built build_client_para(const LlmConfig& c, std::optional<std::string_view> app) {
  auto built = build_client(c);
  if (!built) return built;
  return observar(std::move(*built), c.backend.etiqueta(), app);
}

// Never fills in api_key: the key variables only choose the provider, and build_client then has
// that provider read its own key.
Built from_env_para(std::optional<std::string_view> app) {
  LlmConfig c;
  std::optional<BackendKind> kind;
  // An unrecognized word leaves kind empty, exactly as if the variable were unset, so the search
  // by key variable still runs.
  if (const char* word = env_text("ZARKO_LLM_BACKEND")) kind = BackendKind::parse(word);
  if (!kind) {
    // The first key variable that is set, whatever its value, decides.
    static constexpr std::array<std::pair<const char*, BackendKind::Valor>, 5> kByKey = {{
        {"ANTHROPIC_API_KEY", BackendKind::Anthropic},
        {"GEMINI_API_KEY", BackendKind::Gemini},
        {"GOOGLE_API_KEY", BackendKind::Gemini},
        {"DEEPSEEK_API_KEY", BackendKind::DeepSeek},
        {"COHERE_API_KEY", BackendKind::Cohere},
    }};
    // The table's order is the priority: with both GEMINI_API_KEY and DEEPSEEK_API_KEY set, Gemini
    // is chosen.
    for (const auto& [var, k] : kByKey) {
      if (env_text(var) != nullptr) {
        kind = BackendKind(k);
        break;
      }
    }
  }
  c.backend = kind.value_or(BackendKind::Mock);
  // Applied to whichever provider was chosen above, even one found through its key variable.
  if (const char* m = env_text("ZARKO_LLM_MODEL")) c.model = m;
  if (const char* e = env_text("ZARKO_LLM_ENDPOINT")) c.endpoint = e;
  return build_client_para(c, app);
}

Built from_env() { return from_env_para(std::nullopt); }

// Three sources in order: the skip variable sends the call straight to the environment, then the
// stored settings for this role and application are used if set, and the environment is the last
// resort.
Built del_sistema(std::optional<std::string_view> rol, std::optional<std::string_view> app) {
  if (const char* skip = env_text("ZARKO_LLM_IGNORE_SYSTEM")) {
    const std::string_view v = skip;
    // "false", "0" and blank text count as not asking to skip; any other value skips, including
    // "no". The comparison is exact, so "False" skips too.
    if (v != "false" && v != "0" && !blank(v)) return from_env_para(app);
  }
  // Kept in a named local because chosen may refer into it and is read again further down.
  const mivo_config::MivoConfig settings = mivo_config::MivoConfig::load();
  const mivo_config::LlmSettings& chosen = settings.ai.resolve(rol, app);
  if (!chosen.is_set()) return from_env_para(app);
  LlmConfig c = LlmConfig::from(chosen);
  const auto index = static_cast<std::size_t>(static_cast<BackendKind::Valor>(c.backend));
  const std::string_view variable = kKeyVariables[index];
  // The key is absent here when the stored one is blank or too short. Backends with an empty
  // variable name need no key and go on without this check.
  if (!c.api_key && !variable.empty()) {
    // A usable variable wins over a stored key that was too short. With the variable blank or
    // unset, a stored "sk-abc" gives an error that mentions 6 characters, while an empty field
    // goes on to build_client, where the provider's own lookup reports what is missing.
    if (const char* key = env_text(std::string(variable).c_str()); key != nullptr && !blank(key)) {
      c.api_key = key;
    } else if (const std::string_view stored = platform_unicode::trim_white_space(chosen.api_key); !stored.empty()) {
      return std::unexpected(incompleta("la clave guardada para " + std::string(kLabels[index]) + " tiene " +
                                        std::to_string(characters(stored)) +
                                        " caracter(es): no es una clave, es un pegado a medias — arreglala en el "
                                        "diálogo de IA de la barra, o vaciá el campo para leerla de " +
                                        std::string(variable)));
    }
  }
  return build_client_para(c, app);
}

// --- JSON and debug forms -------------------------------------------------------

pj::Result json_read(const pj::Value& v, BackendKind& out) {
  // Read into a local first, so out keeps its old value when the text names no variant.
  BackendKind::Valor x = BackendKind::Mock;
  auto r = pj::read_enum(v, kVariants, x);
  if (!r) {
    r.error().message += " in enum BackendKind";
    return r;
  }
  out = x;
  return {};
}

pj::Result json_read(const pj::Value& v, LlmConfig& out) {
  static constexpr std::array<pj::Field<LlmConfig>, 4> kFields = {
      pj::field<&LlmConfig::backend>("backend"),
      pj::field<&LlmConfig::model>("model", pj::Missing::Default),
      pj::field<&LlmConfig::api_key>("api_key", pj::Missing::Default),
      pj::field<&LlmConfig::endpoint>("endpoint", pj::Missing::Default),
  };
  auto r = zarko_llm_core::detail::read_fields(v, "struct LlmConfig", kFields, out);
  // Adds the struct's name only if the message names no type yet. A bad backend already ends in
  // "in enum BackendKind" and must not get a second suffix.
  if (!r && r.error().message.find("enum ") == std::string::npos && r.error().message.find("struct ") == std::string::npos) {
    r.error().message += " in struct LlmConfig";
  }
  return r;
}

pj::Value to_value(BackendKind x) { return pj::enum_value(static_cast<BackendKind::Valor>(x), kVariants); }

// Passes on the key's real text, unlike debug(), so that a configuration can be read back with its
// key. Use debug() for anything meant to be shown.
pj::Value to_value(const LlmConfig& x) {
  return zarko_llm_core::detail::object({{"backend", to_value(x.backend)},
                                         {"model", pj::to_value(x.model)},
                                         {"api_key", pj::to_value(x.api_key)},
                                         {"endpoint", pj::to_value(x.endpoint)}});
}

// Only whether a key exists is shown: its text is never passed to the quoting helper. Model and
// endpoint are printed in full.
std::string debug(const LlmConfig& c) {
  auto opt = [](const std::optional<std::string>& s) {
    return s ? "Some(" + platform_base::debug_quote(*s) + ")" : std::string("None");
  };
  return "LlmConfig { backend: " + std::string(kVariants[static_cast<std::size_t>(static_cast<BackendKind::Valor>(c.backend))]) +
         ", model: " + opt(c.model) + ", api_key: " + (c.api_key ? "Some(\"***\")" : "None") +
         ", endpoint: " + opt(c.endpoint) + " }";
}

// GoogleTest finds this function through the argument's namespace, so a failed assertion prints
// the masked form.
void PrintTo(const LlmConfig& c, std::ostream* os) { *os << debug(c); }

}  // namespace zarko_llm
