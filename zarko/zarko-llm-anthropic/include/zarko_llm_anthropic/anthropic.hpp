#pragma once
// zarko_llm_anthropic — the chat client of Anthropic's Messages API.
//
//   AnthropicClient::from_env()        key from ANTHROPIC_API_KEY (set, even
//                                      empty, and valid UTF-8), else
//                                      FaltaCredencial "ANTHROPIC_API_KEY"
//   AnthropicClient::with_api_key(k)   the same with a given key
//   with_model(m), with_endpoint(url)  builder style; the endpoint is the
//                                      whole URL posted to, unchanged
//   complete / stream                  one POST of construir_payload's
//                                      document; headers "x-api-key",
//                                      "anthropic-version" 2023-06-01,
//                                      "content-type" application/json
//   construir_payload(req, model)      the request document
//   read_response(body)                the answer record, or the reader's error
//
// The HTTP client is made once per client with a 60 s total time-out; a
// request's espera replaces it for that request. Errors lead with
// "POST messages: ", "leer body: " and "parseo response: "; a key the service
// echoes is shown as "***". Debug and print forms never show the key.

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

namespace zarko_llm_anthropic {

inline constexpr std::string_view kBaseUrl = "https://api.anthropic.com";  // the service's HTTPS origin
inline constexpr std::string_view kMessagesPath = "/v1/messages";
inline constexpr std::string_view kDefaultModel = "claude-sonnet-4-6";
inline constexpr std::string_view kApiVersion = "2023-06-01";
inline constexpr std::string_view kKeyVariable = "ANTHROPIC_API_KEY";
inline constexpr std::chrono::seconds kDefaultTimeout{60};

// --- wire records -------------------------------------------------------------

struct AnthropicContentBlock {  // the variant Text, tagged "type": "text"
  std::string text;
  bool operator==(const AnthropicContentBlock&) const = default;
};
struct AnthropicUsage {
  std::uint32_t input_tokens = 0;
  std::uint32_t output_tokens = 0;
  std::optional<std::uint32_t> cache_read_input_tokens;
  std::optional<std::uint32_t> cache_creation_input_tokens;
  bool operator==(const AnthropicUsage&) const = default;
};
struct AnthropicMessagesResponse {
  std::vector<AnthropicContentBlock> content;
  std::optional<std::string> stop_reason;
  std::optional<AnthropicUsage> usage;
  bool operator==(const AnthropicMessagesResponse&) const = default;
};
struct ErrorBody {
  std::string message;
  std::string type;
};
struct ErrorEnvelope {
  ErrorBody error;
};

platform_json::Result json_read(const platform_json::Value& v, AnthropicContentBlock& out);
platform_json::Result json_read(const platform_json::Value& v, AnthropicUsage& out);
platform_json::Result json_read(const platform_json::Value& v, AnthropicMessagesResponse& out);
platform_json::Result json_read(const platform_json::Value& v, ErrorBody& out);
platform_json::Result json_read(const platform_json::Value& v, ErrorEnvelope& out);

platform_json::Value construir_payload(const zarko_llm_core::ChatRequest& request, std::string_view model);

// --- the client -----------------------------------------------------------------

class AnthropicClient final : public zarko_llm_core::ChatClient {
 public:
  static std::expected<AnthropicClient, zarko_llm_core::ChatError> from_env();
  static std::expected<AnthropicClient, zarko_llm_core::ChatError> with_api_key(std::string key);
  AnthropicClient with_model(std::string model) &&;
  AnthropicClient with_endpoint(std::string endpoint) &&;

  const std::string& endpoint() const { return endpoint_; }
  const std::string& model() const { return model_; }
  // The configured total time-out, and the one a request gets.
  std::chrono::milliseconds timeout() const { return client_.timeout(); }
  std::chrono::milliseconds timeout_for(const zarko_llm_core::ChatRequest& request) const;

  std::string_view model_id() const override { return model_; }
  bool ve_imagenes() const override { return true; }
  platform_async::Task<zarko_llm_core::ChatResult> complete(const zarko_llm_core::ChatRequest& request) const override;
  platform_async::Task<zarko_llm_core::ChatResult> stream(const zarko_llm_core::ChatRequest& request,
                                                          zarko_llm_core::OnChunk& on_chunk) const override;

 private:
  AnthropicClient(std::string key, platform_http::Client client);
  std::string endpoint_;
  std::string api_key_;
  std::string model_;
  platform_http::Client client_;
  friend std::string debug(const AnthropicClient& c);
};

// AnthropicClient { endpoint: "…", model: "…", api_key: "***", timeout_ms: 60000 }
std::string debug(const AnthropicClient& c);
void PrintTo(const AnthropicClient& c, std::ostream* os);

}  // namespace zarko_llm_anthropic
