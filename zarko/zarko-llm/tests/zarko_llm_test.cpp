// Focus: the beacon decorator around a scripted client, and the builder from
// the environment and from the shared settings (read by the real settings
// loader from a temporary XDG_CONFIG_HOME), end to end against a loopback
// server. The beacon root is a temporary XDG_RUNTIME_DIR.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "ia_latido/pulso.hpp"
#include "platform_async/time.hpp"
#include "zarko_llm/builder.hpp"
#include "zarko_llm/observado.hpp"
#include "zarko_llm_anthropic/anthropic.hpp"
#include "zarko_llm_claude_cli/claude_cli.hpp"
#include "zarko_llm_cohere/cohere.hpp"
#include "zarko_llm_gemini/gemini.hpp"
#include "zarko_llm_mock/mock.hpp"
#include "zarko_llm_openai_compatible/openai_compatible.hpp"
#include "zarko_llm_testing/testing.hpp"

namespace {

using namespace std::chrono_literals;
using namespace zarko_llm_core;
using platform_http_testing::Answer;
using platform_http_testing::LoopbackServer;
using zarko_llm::Observado;
using zarko_llm_testing::run;
using zarko_llm_testing::ScopedEnv;
namespace fs = std::filesystem;

const char* const kVariables[] = {"ZARKO_LLM_BACKEND", "ZARKO_LLM_MODEL",  "ZARKO_LLM_ENDPOINT", "ANTHROPIC_API_KEY",
                                  "GEMINI_API_KEY",    "GOOGLE_API_KEY",   "DEEPSEEK_API_KEY",   "COHERE_API_KEY",
                                  "ZARKO_LLM_IGNORE_SYSTEM", "CLAUDE_CLI_BIN", "DORVENKA_APP"};

// A client whose answer and pause the test chooses, and that tells the test
// when a call reaches it.
class Scripted final : public ChatClient {
 public:
  ChatResult answer = ChatResponse{"listo", {}, {}};
  std::chrono::milliseconds pause{0};
  std::function<void()> on_call;
  std::string_view model_id() const override { return "scripted-model"; }
  bool ve_imagenes() const override { return false; }
  platform_async::Task<ChatResult> complete(const ChatRequest&) const override {
    if (on_call) on_call();
    if (pause.count() > 0) co_await platform_async::sleep_for(pause);
    co_return answer;
  }
  platform_async::Task<ChatResult> stream(const ChatRequest& r, OnChunk& c) const override {
    return stream_whole(*this, r, c);
  }
};

class Builder : public testing::Test {
 public:
  ScopedEnv env;
  fs::path tmp, beacon;
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "zarko-llm-XXXXXX").string();
    tmp = ::mkdtemp(t.data());
    for (const char* v : kVariables) env.unset(v);
    env.set("XDG_RUNTIME_DIR", (tmp / "run").string()).set("XDG_CONFIG_HOME", (tmp / "config").string());
    env.set("HOME", (tmp / "home").string());
    fs::create_directories(tmp / "run");
    fs::permissions(tmp / "run", fs::perms::owner_all);
    beacon = tmp / "run" / "dorvenka-ia";
  }
  void TearDown() override { fs::remove_all(tmp); }

  void settings(const std::string& json) {
    fs::create_directories(tmp / "config" / "mivo");
    std::ofstream(tmp / "config" / "mivo" / "config.json") << json;
  }
  std::string ultimo(const std::string& app) const {
    std::ifstream in(beacon / "ultimo" / app);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::size_t usage_files() const {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(beacon / "uso", ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
  }
};

template <class T>
const T* inner_as(const SharedClient& c) {
  const auto* o = dynamic_cast<const Observado*>(c.get());
  return o != nullptr ? dynamic_cast<const T*>(o->inner().get()) : nullptr;
}
std::string label(const SharedClient& c) {
  const auto* o = dynamic_cast<const Observado*>(c.get());
  return o != nullptr ? std::string(o->backend()) : "<not decorated>";
}

TEST_F(Builder, TheDecoratorRecordsEachCall) {
  auto scripted = std::make_shared<Scripted>();
  const SharedClient c = zarko_llm::observar(scripted, "scripted", "velmor");
  const ChatRequest req = ChatRequest::una_vuelta("hola", 10);

  scripted->answer = std::unexpected(ChatError::credencial_invalida());
  EXPECT_EQ(run(c->complete(req)), std::unexpected(ChatError::credencial_invalida()));
  EXPECT_THAT(ultimo("velmor"), testing::StartsWith("velmor\terr\t"));
  EXPECT_THAT(ultimo("velmor"), testing::HasSubstr("\tscripted\tscripted-model\t"));
  EXPECT_THAT(ultimo("velmor"), testing::EndsWith("\tcredencial inválida\n"));
  EXPECT_EQ(usage_files(), 0u);

  scripted->answer = ChatResponse{"listo", {}, {}};
  OnChunk ignore = [](std::string_view) {};
  EXPECT_TRUE(run(c->stream(req, ignore)));
  EXPECT_THAT(ultimo("velmor"), testing::StartsWith("velmor\tok\t"));
  EXPECT_THAT(ultimo("velmor"), testing::EndsWith("\t?\n"));

  scripted->answer = std::unexpected(ChatError::backend("primera línea\nsegunda"));
  EXPECT_FALSE(run(c->complete(req)));
  EXPECT_THAT(ultimo("velmor"), testing::EndsWith("\terror del backend: primera línea\n"));

  // Destroyed while the inner call waits: the usage file goes, the last record stays.
  const std::string before = ultimo("velmor");
  scripted->pause = 10s;
  // Read as the inner call starts, not after a sleep: on a loaded machine
  // the abandonment's timer could come due before the watcher's.
  std::optional<std::size_t> during;
  scripted->on_call = [&] { during = usage_files(); };
  run([](const SharedClient& client, const ChatRequest& r) -> platform_async::Task<> {
    auto abandoned = co_await platform_async::with_timeout(200ms, client->complete(r));
    EXPECT_FALSE(abandoned.has_value());
  }(c, req));
  EXPECT_EQ(during, 1u);
  EXPECT_EQ(usage_files(), 0u);
  EXPECT_EQ(ultimo("velmor"), before);
}

TEST_F(Builder, TheDefaultApplicationName) {
  auto scripted = std::make_shared<Scripted>();
  env.set("DORVENKA_APP", "astro/app");
  EXPECT_EQ(dynamic_cast<const Observado&>(*zarko_llm::observar(scripted, "s")).app(), "astro-app");
  for (const char* blank : {"", "  "}) {
    env.set("DORVENKA_APP", blank);
    EXPECT_EQ(dynamic_cast<const Observado&>(*zarko_llm::observar(scripted, "s")).app(), "zarko_llm_tests");
  }
  env.unset("DORVENKA_APP");
  EXPECT_EQ(dynamic_cast<const Observado&>(*zarko_llm::observar(scripted, "s")).app(), "zarko_llm_tests");

  auto openai = std::make_shared<zarko_llm_openai_compatible::OpenAiCompatibleClient>(
      zarko_llm_openai_compatible::OpenAiCompatibleClient::custom("http://127.0.0.1:1/", std::nullopt, "m"));
  EXPECT_FALSE(zarko_llm::observar(openai, "ollama")->ve_imagenes());
  auto anthropic = zarko_llm_anthropic::AnthropicClient::with_api_key("k");
  ASSERT_TRUE(anthropic);
  EXPECT_TRUE(zarko_llm::observar(std::make_shared<zarko_llm_anthropic::AnthropicClient>(std::move(*anthropic)), "anthropic")
                  ->ve_imagenes());
}

TEST_F(Builder, FromTheEnvironment) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> vars;
    std::string expected;  // the label, or the error's display text
    std::function<bool(const SharedClient&)> check;
  };
  using namespace zarko_llm_openai_compatible;
  const std::vector<Case> cases = {
      {"nothing set", {}, "mock", [](const SharedClient& c) { return inner_as<zarko_llm_mock::MockChatClient>(c) != nullptr; }},
      {"only GOOGLE_API_KEY", {{"GOOGLE_API_KEY", "g"}}, "gemini",
       [](const SharedClient& c) { return inner_as<zarko_llm_gemini::GeminiClient>(c) != nullptr; }},
      {"two keys", {{"GEMINI_API_KEY", "g"}, {"ANTHROPIC_API_KEY", "a"}}, "anthropic",
       [](const SharedClient& c) { return inner_as<zarko_llm_anthropic::AnthropicClient>(c) != nullptr; }},
      {"Claude-Code", {{"ZARKO_LLM_BACKEND", "Claude-Code"}}, "claude-cli",
       [](const SharedClient& c) { return inner_as<zarko_llm_claude_cli::ClaudeCliClient>(c) != nullptr; }},
      {"a leading blank", {{"ZARKO_LLM_BACKEND", " gemini"}, {"COHERE_API_KEY", "c"}}, "cohere",
       [](const SharedClient& c) { return inner_as<zarko_llm_cohere::CohereClient>(c) != nullptr; }},
      {"ollama without a model", {{"ZARKO_LLM_BACKEND", "ollama"}},
       "config incompleta: Ollama exige `model` explícito (p.ej. \"llama3.1\", \"qwen2.5\") — sin default seguro", {}},
      {"ollama", {{"ZARKO_LLM_BACKEND", "OLLAMA"}, {"ZARKO_LLM_MODEL", "llama3.1"}}, "ollama",
       [](const SharedClient& c) {
         const auto* o = inner_as<OpenAiCompatibleClient>(c);
         return o && o->endpoint() == "http://127.0.0.1:11434/v1/chat/completions" && !o->has_key() && o->model() == "llama3.1";
       }},
      {"deepseek keeps its preset endpoint",
       {{"ZARKO_LLM_BACKEND", "deepseek"}, {"ZARKO_LLM_ENDPOINT", "http://127.0.0.1:1/x"}, {"DEEPSEEK_API_KEY", "d"},
        {"ZARKO_LLM_MODEL", "deepseek-reasoner"}},
       "deepseek",
       [](const SharedClient& c) {
         const auto* o = inner_as<OpenAiCompatibleClient>(c);
         return o && o->endpoint() == kDeepSeekEndpoint && o->model() == "deepseek-reasoner" && o->has_key();
       }},
      {"anthropic without its key", {{"ZARKO_LLM_BACKEND", "anthropic"}},
       "inicialización del backend falló: falta credencial del backend: ANTHROPIC_API_KEY", {}},
      {"an endpoint for gemini is its base", {{"GEMINI_API_KEY", "g"}, {"ZARKO_LLM_ENDPOINT", "http://127.0.0.1:1/b"}}, "gemini",
       [](const SharedClient& c) {
         const auto* g = inner_as<zarko_llm_gemini::GeminiClient>(c);
         return g && g->endpoint_base() == "http://127.0.0.1:1/b";
       }},
  };
  for (const auto& c : cases) {
    ScopedEnv row;
    for (const auto& [k, v] : c.vars) row.set(k, v);
    const auto built = zarko_llm::from_env();
    if (!c.check) {
      ASSERT_FALSE(built) << c.name;
      EXPECT_EQ(display(built.error()), c.expected) << c.name;
      continue;
    }
    ASSERT_TRUE(built) << c.name << ": " << display(built.error());
    EXPECT_EQ(label(*built), c.expected) << c.name;
    EXPECT_TRUE(c.check(*built)) << c.name;
  }
}

TEST_F(Builder, TheCommandLineBackendRunsTheGivenProgram) {
  const fs::path log = tmp / "fake.log";
  env.set("ZARKO_LLM_BACKEND", "claude-cli").set("ZARKO_LLM_ENDPOINT", VELMOR_FAKE_CLAUDE);
  env.set("FAKE_CLAUDE_LOG", log.string()).set("FAKE_CLAUDE_MODE", "documento").set("TMPDIR", tmp.string());
  const auto built = zarko_llm::from_env();
  ASSERT_TRUE(built);
  const ChatResult r = run((*built)->complete(ChatRequest::una_vuelta("hola", 10)));
  ASSERT_TRUE(r) << display(r.error());
  EXPECT_EQ(r->text, "hola");
  EXPECT_TRUE(fs::exists(log));
}

TEST_F(Builder, FromTheSharedSettings) {
  // A key too short to be a key.
  settings(R"({"ai":{"llm":{"backend":"anthropic","api_key":" abc "}}})");
  auto short_key = zarko_llm::del_sistema(std::nullopt, std::nullopt);
  ASSERT_FALSE(short_key);
  EXPECT_EQ(display(short_key.error()),
            "config incompleta: la clave guardada para anthropic tiene 3 caracter(es): no es una clave, es un pegado a "
            "medias — arreglala en el diálogo de IA de la barra, o vaciá el campo para leerla de ANTHROPIC_API_KEY");
  env.set("ANTHROPIC_API_KEY", "from-the-environment");
  ASSERT_TRUE(zarko_llm::del_sistema(std::nullopt, std::nullopt)) << "the variable takes the short key's place";
  env.unset("ANTHROPIC_API_KEY");

  // A believable key is sent.
  LoopbackServer server(Answer::json(200, R"({"content":[{"type":"text","text":"ok"}]})"));
  settings(R"({"ai":{"llm":{"backend":" Anthropic ","api_key":"sk-ant-1234","endpoint":")" + server.url("/v1/messages") +
           R"("}}})");
  const std::string twelve = "sk-ant-12345";
  settings(R"({"ai":{"llm":{"backend":"anthropic","api_key":")" + twelve + R"(","endpoint":")" + server.url("/v1/messages") +
           R"("}}})");
  auto believed = zarko_llm::del_sistema(std::nullopt, "velmor");
  ASSERT_TRUE(believed) << display(believed.error());
  ASSERT_TRUE(run((*believed)->complete(ChatRequest::una_vuelta("hola", 10))));
  EXPECT_EQ(server.requests().at(0).header("x-api-key"), twelve);

  settings(R"({"ai":{"llm":{"backend":"nada"}}})");
  auto nada = zarko_llm::del_sistema(std::nullopt, std::nullopt);
  ASSERT_TRUE(nada);
  EXPECT_EQ(label(*nada), "mock");

  settings(R"({"ai":{"llm":{"backend":"cohere","api_key":"co-0123456789"},
               "ias":[{"nombre":"rapida","backend":"mock"},{"nombre":"lenta","backend":"claude-cli"}],
               "por_rol":{"lector":"lenta"},"por_app":{"velmor":"rapida"}}})");
  EXPECT_EQ(label(*zarko_llm::del_sistema("lector", "velmor")), "mock") << "the application's mapping wins";
  EXPECT_EQ(label(*zarko_llm::del_sistema("lector", "otra")), "claude-cli");
  EXPECT_EQ(label(*zarko_llm::del_sistema(std::nullopt, std::nullopt)), "cohere");

  const std::pair<const char*, const char*> ignore[] = {{"0", "cohere"},  {"false", "cohere"}, {"  ", "cohere"},
                                                        {"1", "mock"},    {"yes", "mock"},     {"False", "mock"}};
  for (const auto& [value, expected] : ignore) {
    env.set("ZARKO_LLM_IGNORE_SYSTEM", value);
    auto built = zarko_llm::del_sistema(std::nullopt, std::nullopt);
    ASSERT_TRUE(built) << value;
    EXPECT_EQ(label(*built), expected) << "ZARKO_LLM_IGNORE_SYSTEM=" << value;
  }
}

TEST_F(Builder, ConfigurationRecords) {
  mivo_config::LlmSettings s{" deepseek ", "  ", "\u00a0short\u00a0", " http://x/ ", ""};
  EXPECT_EQ(zarko_llm::LlmConfig::from(s),
            (zarko_llm::LlmConfig{zarko_llm::BackendKind::DeepSeek, std::nullopt, std::nullopt, "http://x/"}));
  EXPECT_FALSE(zarko_llm::clave_creible("ñññññññññññ")) << "11 characters, 22 bytes";
  EXPECT_TRUE(zarko_llm::clave_creible(" ñññññññññññn "));
  const zarko_llm::LlmConfig c{zarko_llm::BackendKind::Gemini, "gemini-2.5-pro", "AIza-secret", std::nullopt};
  EXPECT_EQ(platform_json::from_text<zarko_llm::LlmConfig>(platform_json::to_compact(c)), c);
  auto bad = platform_json::from_text<zarko_llm::LlmConfig>(R"({"backend":"Nada"})");
  ASSERT_FALSE(bad);
  EXPECT_THAT(platform_json::display(bad.error()), testing::HasSubstr("enum BackendKind"));
  auto missing = platform_json::from_text<zarko_llm::LlmConfig>(R"({})");
  ASSERT_FALSE(missing);
  EXPECT_THAT(platform_json::display(missing.error()), testing::HasSubstr("struct LlmConfig"));
  EXPECT_THAT(testing::PrintToString(c), testing::Not(testing::HasSubstr("AIza-secret")));
  EXPECT_THAT(zarko_llm::debug(c), testing::HasSubstr("api_key: Some(\"***\")"));
}

TEST_F(Builder, EndToEnd) {
  const std::string key = "sk-ant-e2e-0123456789";
  LoopbackServer ok(Answer::json(200, R"({"content":[{"type":"text","text":"hola"}],"stop_reason":"end_turn"})"));
  env.set("ZARKO_LLM_BACKEND", "anthropic").set("ANTHROPIC_API_KEY", key).set("ZARKO_LLM_ENDPOINT", ok.url("/v1/messages"));
  env.set("DORVENKA_APP", "velmor");
  auto built = zarko_llm::from_env();
  ASSERT_TRUE(built);
  const ChatResult r = run((*built)->complete(ChatRequest::una_vuelta("hola", 10)));
  ASSERT_TRUE(r) << display(r.error());
  const auto pulso = ia_latido::leer_en(beacon);
  EXPECT_TRUE(pulso.usos.empty());
  ASSERT_EQ(pulso.ultimos.size(), 1u);
  EXPECT_TRUE(pulso.ultimos[0].ok);
  EXPECT_EQ(pulso.ultimos[0].backend, "anthropic");
  EXPECT_EQ(pulso.ultimos[0].model, "claude-sonnet-4-6");

  LoopbackServer echo(Answer::json(400, R"({"error":{"message":"bad key )" + key + R"("}})"));
  env.set("ZARKO_LLM_ENDPOINT", echo.url("/v1/messages"));
  auto again = zarko_llm::from_env();
  ASSERT_TRUE(again);
  EXPECT_FALSE(run((*again)->complete(ChatRequest::una_vuelta("hola", 10))));
  for (const auto& entry : fs::recursive_directory_iterator(beacon)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_THAT(text, testing::Not(testing::HasSubstr(key))) << entry.path();
    EXPECT_THAT(text, testing::HasSubstr("***"));
  }
}

}  // namespace
