#pragma once
// zarko_llm_openai_compatible — chat completions in OpenAI's form: the
// DeepSeek service, a local model server, or any endpoint given whole.
//
//   OpenAiCompatibleClient::custom(endpoint, key, model)
//                                  posts to endpoint as it is; no key, no
//                                  "authorization" header
//   OpenAiCompatibleClient::deepseek_from_env()
//                                  the DeepSeek preset with DEEPSEEK_API_KEY
//                                  (set, even empty, and valid UTF-8), else
//                                  FaltaCredencial "DEEPSEEK_API_KEY"
//   with_model(m), with_timeout(d) builder style; with_timeout makes a new
//                                  HTTP client with that total time-out
//   complete / stream              one POST; headers "content-type"
//                                  application/json, then "authorization"
//                                  "Bearer {key}" when there is a key
//
// Images are never sent (ve_imagenes is false). The HTTP client is made with a
// 60 s total time-out; a request's espera replaces it for that request. A
// failure to make the HTTP client depends on no input and stops the process.
// Errors lead with "POST chat/completions: ", "leer body: ",
// "parseo response: " and "response sin choices"; an echoed key shows as "***".

#include <chrono>
#include <cstdint>
#include <expected>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform_http/http.hpp"
#include "platform_json/read.hpp"
#include "zarko_llm_core/client.hpp"

namespace zarko_llm_openai_compatible {

inline constexpr std::string_view kDeepSeekHost = "api.deepseek.com";  // the DeepSeek service's API host
inline constexpr std::string_view kDeepSeekEndpoint = "https://api.deepseek.com/chat/completions";
inline constexpr std::string_view kDeepSeekModel = "deepseek-chat";
inline constexpr std::string_view kDeepSeekKeyVariable = "DEEPSEEK_API_KEY";
inline constexpr std::chrono::seconds kDefaultTimeout{60};

// --- wire records -------------------------------------------------------------

struct OpenAiMessageOut {
  std::optional<std::string> content;
};
struct OpenAiChoice {
  OpenAiMessageOut message;
  std::optional<std::string> finish_reason;
};
struct PromptTokensDetails {
  std::optional<std::uint32_t> cached_tokens;
};
struct OpenAiUsage {
  std::optional<std::uint32_t> prompt_tokens;
  std::optional<std::uint32_t> completion_tokens;
  std::optional<std::uint32_t> prompt_cache_hit_tokens;
  std::optional<PromptTokensDetails> prompt_tokens_details;
};
struct OpenAiChatResponse {
  std::vector<OpenAiChoice> choices;
  std::optional<OpenAiUsage> usage;
};
struct OpenAiErrorBody {
  std::string message;
};
struct OpenAiErrorEnvelope {
  OpenAiErrorBody error;
};

platform_json::Result json_read(const platform_json::Value& v, OpenAiMessageOut& out);
platform_json::Result json_read(const platform_json::Value& v, OpenAiChoice& out);
platform_json::Result json_read(const platform_json::Value& v, PromptTokensDetails& out);
platform_json::Result json_read(const platform_json::Value& v, OpenAiUsage& out);
platform_json::Result json_read(const platform_json::Value& v, OpenAiChatResponse& out);
platform_json::Result json_read(const platform_json::Value& v, OpenAiErrorBody& out);
platform_json::Result json_read(const platform_json::Value& v, OpenAiErrorEnvelope& out);

// The request document: "max_tokens", "messages" (the system text first, then
// every turn as "content" and "role"), "model", "temperature".
platform_json::Value construir_payload(const zarko_llm_core::ChatRequest& request, std::string_view model);

// --- the client -----------------------------------------------------------------

class OpenAiCompatibleClient final : public zarko_llm_core::ChatClient {
 public:
  static OpenAiCompatibleClient custom(std::string endpoint, std::optional<std::string> api_key, std::string model);
  static std::expected<OpenAiCompatibleClient, zarko_llm_core::ChatError> deepseek_from_env();
  OpenAiCompatibleClient with_model(std::string model) &&;
  OpenAiCompatibleClient with_timeout(std::chrono::milliseconds timeout) &&;

  const std::string& endpoint() const { return endpoint_; }
  const std::string& model() const { return model_; }
  bool has_key() const { return api_key_.has_value(); }
  std::chrono::milliseconds timeout() const { return client_.timeout(); }
  std::chrono::milliseconds timeout_for(const zarko_llm_core::ChatRequest& request) const;

  std::string_view model_id() const override { return model_; }
  bool ve_imagenes() const override { return false; }
  platform_async::Task<zarko_llm_core::ChatResult> complete(const zarko_llm_core::ChatRequest& request) const override;
  platform_async::Task<zarko_llm_core::ChatResult> stream(const zarko_llm_core::ChatRequest& request,
                                                          zarko_llm_core::OnChunk& on_chunk) const override;

 private:
  OpenAiCompatibleClient(std::string endpoint, std::optional<std::string> key, std::string model,
                         platform_http::Client client);
  std::string endpoint_;
  std::optional<std::string> api_key_;
  std::string model_;
  platform_http::Client client_;
};

// OpenAiCompatibleClient { endpoint: "…", model: "…", api_key: "***" | None, timeout_ms: 60000 }
std::string debug(const OpenAiCompatibleClient& c);
void PrintTo(const OpenAiCompatibleClient& c, std::ostream* os);

}  // namespace zarko_llm_openai_compatible
