#pragma once
// zarko_llm_gemini — the chat client of Google's Gemini generateContent.
//
//   GeminiClient::from_env()         key from GEMINI_API_KEY, else
//                                    GOOGLE_API_KEY (set, even empty, and
//                                    valid UTF-8), else FaltaCredencial
//                                    "GEMINI_API_KEY (o GOOGLE_API_KEY)"
//   GeminiClient::with_api_key(k)    the same with a given key
//   with_model(m), with_endpoint_base(b)
//                                    builder style; the URL is
//                                    "{base}/{model}:generateContent", the
//                                    base used unchanged
//   complete / stream                one POST; headers "content-type"
//                                    application/json, then "x-goog-api-key"
//                                    (the key never goes into the URL)
//   construir_payload(req)           the request document
//
// The HTTP client is made once per client with a 60 s total time-out; a
// request's espera replaces it for that request. Errors lead with
// "POST generateContent: ", "leer body: ", "parseo response: " and
// "response sin candidates"; a key the service echoes is shown as "***".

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

namespace zarko_llm_gemini {

inline constexpr std::string_view kBaseUrl = "https://generativelanguage.googleapis.com";  // the service's HTTPS origin
inline constexpr std::string_view kModelsPath = "/v1beta/models";
inline constexpr std::string_view kDefaultModel = "gemini-2.5-flash";
inline constexpr std::chrono::seconds kDefaultTimeout{60};

// --- wire records -------------------------------------------------------------

struct GeminiPart {
  std::optional<std::string> text;
};
struct GeminiContent {
  std::vector<GeminiPart> parts;
};
struct GeminiCandidate {
  std::optional<GeminiContent> content;
  std::optional<std::string> finish_reason;  // "finishReason"
};
struct GeminiUsage {
  std::optional<std::uint32_t> prompt_token_count;          // "promptTokenCount"
  std::optional<std::uint32_t> candidates_token_count;      // "candidatesTokenCount"
  std::optional<std::uint32_t> cached_content_token_count;  // "cachedContentTokenCount"
};
struct GeminiResponse {
  std::vector<GeminiCandidate> candidates;
  std::optional<GeminiUsage> usage_metadata;  // "usageMetadata"
};
struct GeminiErrorBody {
  std::string message;
};
struct GeminiErrorEnvelope {
  GeminiErrorBody error;
};

platform_json::Result json_read(const platform_json::Value& v, GeminiPart& out);
platform_json::Result json_read(const platform_json::Value& v, GeminiContent& out);
platform_json::Result json_read(const platform_json::Value& v, GeminiCandidate& out);
platform_json::Result json_read(const platform_json::Value& v, GeminiUsage& out);
platform_json::Result json_read(const platform_json::Value& v, GeminiResponse& out);
platform_json::Result json_read(const platform_json::Value& v, GeminiErrorBody& out);
platform_json::Result json_read(const platform_json::Value& v, GeminiErrorEnvelope& out);

platform_json::Value construir_payload(const zarko_llm_core::ChatRequest& request);

// --- the client -----------------------------------------------------------------

class GeminiClient final : public zarko_llm_core::ChatClient {
 public:
  static std::expected<GeminiClient, zarko_llm_core::ChatError> from_env();
  static std::expected<GeminiClient, zarko_llm_core::ChatError> with_api_key(std::string key);
  GeminiClient with_model(std::string model) &&;
  GeminiClient with_endpoint_base(std::string base) &&;

  const std::string& endpoint_base() const { return endpoint_base_; }
  const std::string& model() const { return model_; }
  std::string url() const;
  std::chrono::milliseconds timeout() const { return client_.timeout(); }
  std::chrono::milliseconds timeout_for(const zarko_llm_core::ChatRequest& request) const;

  std::string_view model_id() const override { return model_; }
  bool ve_imagenes() const override { return true; }
  platform_async::Task<zarko_llm_core::ChatResult> complete(const zarko_llm_core::ChatRequest& request) const override;
  platform_async::Task<zarko_llm_core::ChatResult> stream(const zarko_llm_core::ChatRequest& request,
                                                          zarko_llm_core::OnChunk& on_chunk) const override;

 private:
  GeminiClient(std::string key, platform_http::Client client);
  std::string endpoint_base_;
  std::string api_key_;
  std::string model_;
  platform_http::Client client_;
};

// GeminiClient { endpoint_base: "…", model: "…", api_key: "***", timeout_ms: 60000 }
std::string debug(const GeminiClient& c);
void PrintTo(const GeminiClient& c, std::ostream* os);

}  // namespace zarko_llm_gemini
