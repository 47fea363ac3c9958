// Focus: the command-line client against a fake assistant program (a Python
// script that logs what it was given): exact command lines, prompts, image
// files, answers of complete and stream, time-outs that end the whole process
// group, and the retry without the conversation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform_async/process.hpp"
#include "platform_async/time.hpp"
#include "platform_json/json.hpp"
#include "platform_xdg/detail/passwd_seam.hpp"
#include "zarko_llm_claude_cli/claude_cli.hpp"
#include "zarko_llm_testing/testing.hpp"

namespace {

using namespace std::chrono_literals;
using namespace zarko_llm_core;
using zarko_llm_claude_cli::ClaudeCliClient;
using zarko_llm_claude_cli::Modo;
using zarko_llm_claude_cli::Sesion;
using zarko_llm_testing::run;
using zarko_llm_testing::ScopedEnv;
namespace fs = std::filesystem;
namespace pj = platform_json;
using Args = std::vector<std::string>;

// The program that stands for the real one in these tests. Its behaviour is steered by
// FAKE_CLAUDE_ variables, and it logs each start to the file named by FAKE_CLAUDE_LOG.
const std::string kFake = std::string(VELMOR_TEST_DATA_DIR) + "/fake-claude";
// A 1×1 PNG.
const std::string kPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// Keeps the order of kTodasLasHerramientas, because command lines are compared argument by
// argument. Read is left out for requests with images, which the program has to open itself.
Args all_tools(bool without_read = false) {
  Args out;
  for (auto t : zarko_llm_claude_cli::kTodasLasHerramientas)
    if (!(without_read && t == "Read")) out.emplace_back(t);
  return out;
}
// Joins argument lists left to right, so an expected command line can be written in the order the
// program receives it.
Args operator+(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One start of the fake program as it logged it. The defaults are what remains when a key is
// absent from the log; -1 is not a user id that a test could match by chance.
struct Invocation {
  Args argv;
  std::string cwd;
  unsigned cwd_mode = 0;
  long cwd_uid = -1;
  std::map<std::string, std::string> env;
  int pid = 0;
};

// Each test has its own temporary directory (TMPDIR) and log.
class ClaudeCli : public testing::Test {
 protected:
  fs::path tmp;
  fs::path log;
  ScopedEnv env;
  void SetUp() override {
    // mkdtemp overwrites the six X with the name it chose, so t has to be a writable string.
    std::string t = (fs::temp_directory_path() / "claude-cli-XXXXXX").string();
    // Made canonical because the working directory logged by the program is compared as text, and
    // a link in the temporary path would make equal places look different.
    tmp = fs::canonical(::mkdtemp(t.data()));
    log = tmp / "log.jsonl";
    env.set("TMPDIR", tmp.string()).set("FAKE_CLAUDE_LOG", log.string()).set("FAKE_CLAUDE_MODE", "documento");
    // Settings from the shell that started the tests would change what the fake program does or
    // which binary is run.
    env.unset("FAKE_CLAUDE_DOC").unset("FAKE_CLAUDE_LINES").unset("FAKE_CLAUDE_EXIT").unset("CLAUDE_CLI_BIN");
    // Without a runtime directory the private directory is made under TMPDIR, where the tests
    // expect it.
    env.unset("XDG_RUNTIME_DIR");
  }
  // The process's private directory, made under this test's TMPDIR.
  static fs::path private_dir() { return zarko_llm_claude_cli::directorio_privado().value(); }
  // Takes the log and whatever the test left in its directory.
  void TearDown() override { fs::remove_all(tmp); }

  static ClaudeCliClient client() { return ClaudeCliClient::create().with_bin(kFake); }

  // Reads the log anew on each call. A missing log gives an empty list, and a line that does not
  // parse is dropped.
  std::vector<pj::Value> log_lines() const {
    std::vector<pj::Value> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      if (auto v = pj::parse(line)) out.push_back(std::move(*v));
    return out;
  }
  // Only an object with "argv" is a run; other entries, such as the one naming the grandchild, are
  // left out. The types of the known keys are a precondition, as their pointers are used
  // unchecked.
  std::vector<Invocation> runs() const {
    std::vector<Invocation> out;
    for (const auto& v : log_lines()) {
      const auto* o = v.get<pj::Value::Object>();
      Invocation r;
      bool is_run = false;
      for (const auto& m : *o) {
        if (m.key == "argv") {
          is_run = true;
          for (const auto& a : *m.value.get<pj::Value::Array>()) r.argv.push_back(*a.get<std::string>());
        } else if (m.key == "cwd") {
          r.cwd = *m.value.get<std::string>();
        } else if (m.key == "cwd_mode") {
          r.cwd_mode = static_cast<unsigned>(*m.value.get<std::int64_t>());
        } else if (m.key == "cwd_uid") {
          r.cwd_uid = static_cast<long>(*m.value.get<std::int64_t>());
        } else if (m.key == "pid") {
          r.pid = static_cast<int>(*m.value.get<std::int64_t>());
        } else if (m.key == "env") {
          for (const auto& e : *m.value.get<pj::Value::Object>()) r.env[e.key] = *e.value.get<std::string>();
        }
      }
      if (is_run) out.push_back(std::move(r));
    }
    return out;
  }
  // The process id of the first grandchild in the log, or -1 if none was logged. Tests that loop
  // over cases remove the log first, so the id belongs to the present case.
  int grandchild() const {
    for (const auto& v : log_lines())
      for (const auto& m : *v.get<pj::Value::Object>())
        if (m.key == "grandchild") return static_cast<int>(*m.value.get<std::int64_t>());
    return -1;
  }
};

// User, assistant, user: enough to tell a full transcript from a resumed conversation, which sends
// only "otra".
ChatRequest three_turns() {
  ChatRequest r = ChatRequest::una_vuelta("hola", 100);
  r.messages.push_back(ChatMessage{Role::Assistant, "buenas", {}});
  r.messages.push_back(ChatMessage{Role::User, "otra", {}});
  return r;
}

// Turns either outcome into one line, so answers and errors can be compared as text. The "ok: "
// prefix keeps an answer from passing for an error with the same words.
std::string outcome(const ChatResult& r) { return r ? "ok: " + r->text : display(r.error()); }

// Runs the fake program for each setting and compares the whole argument list and the working
// directory, so an extra, missing or misplaced option fails the test.
TEST_F(ClaudeCli, CommandLines) {
  const Args json = {"--output-format", "json"};
  const Args stream_flags = {"--output-format", "stream-json", "--verbose", "--include-partial-messages"};
  const Args no_tools = Args{"--strict-mcp-config", "--disallowedTools"} + all_tools();
  // Read-only mode forbids just the tools that write, while text only forbids them all.
  Args writers = {"--strict-mcp-config", "--disallowedTools"};
  for (auto t : zarko_llm_claude_cli::kHerramientasQueEscriben) writers.emplace_back(t);
  const fs::path work = tmp / "work";
  fs::create_directories(work);
  const ChatRequest hola = ChatRequest::una_vuelta("hola", 100);
  const ChatRequest with_system = ChatRequest(hola).con_sistema("sé breve");
  struct Case {
    // Each case carries its own client and request, so cases do not influence one another.
    const char* name;
    ClaudeCliClient c;
    ChatRequest request;
    bool streaming;
    Args argv;
    fs::path cwd;
  };
  // The calls below are made in this same process and are expected to run in this one directory,
  // unless the mode lets them use work.
  const fs::path priv = private_dir();
  // Every option first, then "--" and the prompt.
  const Args hola_last = {"--", "hola"};
  // Blank models and blank system prompts must leave no option behind. A system prompt replaces
  // the program's own in text-only mode but is appended in read-only mode. The modes without a
  // list of forbidden tools set a permission mode instead, and an MCP configuration goes in ahead
  // of --strict-mcp-config.
  const std::vector<Case> cases = {
      {"default", client(), hola, false, Args{"-p"} + json + no_tools + hola_last, priv},
      {"stream", client(), hola, true, Args{"-p"} + stream_flags + no_tools + hola_last, priv},
      {"model", client().with_model("opus"), hola, false, Args{"-p"} + json + Args{"--model", "opus"} + no_tools + hola_last,
       priv},
      {"blank model", client().with_model("  "), hola, false, Args{"-p"} + json + no_tools + hola_last, priv},
      {"system, text only", client(), with_system, false,
       Args{"-p"} + json + Args{"--system-prompt", "sé breve"} + no_tools + hola_last, priv},
      {"system, read only", client().with_modo(Modo::SoloLectura), with_system, false,
       Args{"-p"} + json + Args{"--append-system-prompt", "sé breve"} + writers + hola_last, priv},
      {"blank system", client(), ChatRequest(hola).con_sistema(" \n "), false, Args{"-p"} + json + no_tools + hola_last,
       priv},
      {"read only", client().with_modo(Modo::SoloLectura).with_directorio(work), hola, false,
       Args{"-p"} + json + writers + hola_last, work},
      {"new session", client().with_sesion(Sesion::nueva("id")), hola, false,
       Args{"-p"} + json + Args{"--session-id", "id"} + no_tools + hola_last, priv},
      {"resume", client().with_sesion(Sesion::reanudar("id")), three_turns(), false,
       Args{"-p"} + json + Args{"--resume", "id"} + no_tools + Args{"--", "otra"}, priv},
      {"no permissions with MCP", client().with_modo(Modo::SinPermisos).with_mcp_config("/etc/mcp.json"), hola, false,
       Args{"-p"} + json +
           Args{"--mcp-config", "/etc/mcp.json", "--strict-mcp-config", "--permission-mode", "bypassPermissions"} +
           hola_last,
       priv},
      {"accept edits", client().with_modo(Modo::AceptaEdiciones).with_directorio(work), hola, false,
       Args{"-p"} + json + Args{"--permission-mode", "acceptEdits"} + hola_last, work},
      {"allowed tools", client().with_herramientas_permitidas({"Read", "Grep"}), hola, false,
       Args{"-p"} + json + Args{"--allowedTools", "Read", "Grep"} + no_tools + hola_last, priv},
      {"text only ignores the directory", client().with_directorio(work), hola, false,
       Args{"-p"} + json + no_tools + hola_last, priv},
  };
  for (const auto& c : cases) {
    // The log grows with each run; starting without one makes the count of 1 below speak of this
    // case alone.
    fs::remove(log);
    OnChunk ignore = [](std::string_view) {};
    // Both ways of calling must build the same command line but for the output options.
    const ChatResult r = c.streaming ? run(c.c.stream(c.request, ignore)) : run(c.c.complete(c.request));
    ASSERT_TRUE(r) << c.name << ": " << outcome(r);
    const auto seen = runs();
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].argv, c.argv) << c.name;
    EXPECT_EQ(seen[0].cwd, c.cwd.string()) << c.name;
  }
  EXPECT_EQ(client().with_model("opus").model_id(), "claude-cli:opus");
  // A blank model is treated as none here too, so the identifier gets no empty suffix.
  EXPECT_EQ(client().with_model("  ").model_id(), "claude-cli");
  EXPECT_TRUE(client().ve_imagenes());

  fs::remove(log);
  // Variables given by the caller reach the program and win over inherited ones: PATH is set in
  // this process as well, yet the given value arrives.
  ASSERT_TRUE(run(client().with_entorno({{"ZARKO_X", "uno"}, {"PATH", "/bin:/usr/bin"}}).complete(hola)));
  EXPECT_EQ(runs().at(0).env.at("ZARKO_X"), "uno");
  EXPECT_EQ(runs().at(0).env.at("PATH"), "/bin:/usr/bin");
}

// Several turns become a labelled transcript that ends with an open "Asistente:" for the program
// to continue. A single message goes without a label, whoever wrote it. A resumed conversation
// takes no text from an assistant turn, so the lone one gives an empty prompt.
TEST_F(ClaudeCli, PromptTranscript) {
  EXPECT_EQ(client().preparar_prompt(three_turns()).prompt, "Usuario: hola\n\nAsistente: buenas\n\nUsuario: otra\n\nAsistente:");
  EXPECT_EQ(client().preparar_prompt(ChatRequest()).prompt, "");
  ChatRequest lone;
  lone.messages.push_back(ChatMessage{Role::Assistant, "solo", {}});
  EXPECT_EQ(client().preparar_prompt(lone).prompt, "solo");
  EXPECT_EQ(client().with_sesion(Sesion::reanudar("x")).preparar_prompt(lone).prompt, "");
}

// Decodes with Python's base64 module, so the image files are checked against a decoder other than
// the one under test.
std::string python_b64decode(const std::string& text) {
  platform_async::Command cmd(VELMOR_ORACLE_PYTHON);
  cmd.arg("-c").arg("import base64, sys; sys.stdout.buffer.write(base64.b64decode(sys.argv[1]))").arg(text);
  cmd.out = platform_async::Stdio::Piped;
  auto p = platform_async::spawn(cmd);
  // The pipe is read to its end before the wait, so the child cannot block on a full pipe. A
  // failed read gives an empty string, which then fails the comparison.
  return run([](platform_async::Process& proc) -> platform_async::Task<std::string> {
    auto o = co_await proc.out()->read_to_end();
    co_await proc.wait();
    co_return o.value_or("");
  }(*p));
}

// Opened as binary so that the bytes come back unchanged. A file that cannot be opened gives an
// empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Follows one image from the request to its file: the name, the permissions, the bytes, the
// mention in the prompt and the effect on the forbidden tools.
TEST_F(ClaudeCli, ImageFiles) {
  ChatRequest req = ChatRequest::una_vuelta("mirá", 10);
  req.messages[0].images.push_back(ChatImage{"image/png", kPng});
  // Read before armar_cmd, which uses the counter's present value in the file name. The prediction
  // holds only while nothing else prepares a run in between.
  const std::uint64_t n = zarko_llm_claude_cli::LLAMADA.load();
  const auto cmd = client().armar_cmd(req, zarko_llm_claude_cli::kSalidaJson);
  // With process id 1234 and a counter of 7 the name is plova-claude-img-1234-7-0-0.png.
  const fs::path file =
      private_dir() / ("plova-claude-img-" + std::to_string(::getpid()) + "-" + std::to_string(n) + "-0-0.png");
  ASSERT_TRUE(fs::exists(file));
  struct stat st {};
  ::stat(file.c_str(), &st);
  // The mask keeps only the permission bits, dropping the file type. 0600 means that no one but
  // the owner can read or write the image.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(slurp(file), python_b64decode(kPng));
  EXPECT_EQ(cmd.args.back(), "Imágenes adjuntas (abrilas con tu herramienta Read):\n- " + file.string() + "\n\nmirá");
  // The last two arguments are "--" and the prompt, and the 14 before them are the forbidden
  // tools: 16 - 2 = 14.
  const Args tools(cmd.args.end() - 16, cmd.args.end() - 2);
  EXPECT_EQ(tools, all_tools(true)) << "Read stays allowed so the program can open the files";
  // In order: -p, the output format with its value, --strict-mcp-config and --disallowedTools, the
  // 14 tools, then "--" and the prompt, 21 in all.
  EXPECT_EQ(cmd.args.size(), 1u + 2u + 2u + 14u + 2u);

  // The extension follows the declared type, not the bytes, which are the same PNG each time. An
  // unknown type falls back to png.
  const std::pair<const char*, const char*> types[] = {
      {"image/gif", "gif"}, {"image/jpeg", "jpg"}, {"image/webp", "webp"}, {"image/x", "png"}};
  for (const auto& [type, ext] : types) {
    ChatRequest one = ChatRequest::una_vuelta("x", 1);
    one.messages[0].images.push_back(ChatImage{type, kPng});
    const auto prepared = client().preparar_prompt(one);
    ASSERT_EQ(prepared.imagenes.size(), 1u) << type;
    EXPECT_EQ(prepared.imagenes[0].extension(), std::string(".") + ext) << type;
  }

  // An image that cannot be decoded is left out without failing the call, and the prompt then has
  // no list of attached images.
  ChatRequest bad = ChatRequest::una_vuelta("x", 1);
  bad.messages[0].images.push_back(ChatImage{"image/png", "not base64!"});
  const auto none = client().preparar_prompt(bad);
  EXPECT_TRUE(none.imagenes.empty());
  EXPECT_EQ(none.prompt, "x");
}

// Puts a symbolic link where the next image file would be created, pointing at a file that must
// keep its content.
TEST_F(ClaudeCli, APlantedLinkIsNeverFollowed) {
  ChatRequest req = ChatRequest::una_vuelta("x", 1);
  req.messages[0].images.push_back(ChatImage{"image/png", kPng});
  const fs::path target = tmp / "precious.txt";
  std::ofstream(target) << "original";
  // The same prediction as in ImageFiles: the link is in the way only if its name is exactly the
  // next one.
  const std::uint64_t n = zarko_llm_claude_cli::LLAMADA.load();
  const fs::path next =
      private_dir() / ("plova-claude-img-" + std::to_string(::getpid()) + "-" + std::to_string(n) + "-0-0.png");
  fs::create_symlink(target, next);
  const auto prepared = client().preparar_prompt(req);
  // The occupied name costs the image, not the call: the prompt goes on as if none had been
  // attached.
  EXPECT_TRUE(prepared.imagenes.empty()) << "the image is skipped";
  EXPECT_EQ(prepared.prompt, "x");
  // Had the link been followed, the image's bytes would stand here instead.
  EXPECT_EQ(slurp(target), "original");
}

// Both threads share one process id, so only the counter can keep their file names apart; two runs
// that read the same number would collide.
TEST_F(ClaudeCli, RunsPreparedAtOnceGetTheirOwnFiles) {
  ChatRequest req = ChatRequest::una_vuelta("x", 1);
  req.messages[0].images.push_back(ChatImage{"image/png", kPng});
  std::vector<fs::path> a, b;
  // Each thread writes only its own vector, and both are read after the joins, so no lock is
  // needed. The request is only read.
  std::thread t1([&] { a = client().preparar_prompt(req).imagenes; });
  std::thread t2([&] { b = client().preparar_prompt(req).imagenes; });
  t1.join();
  t2.join();
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(a[0], b[0]);
}

// Checks how each kind of document or failure becomes a result, then the single retry without the
// conversation.
TEST_F(ClaudeCli, Complete) {
  const ChatRequest hola = ChatRequest::una_vuelta("hola", 10);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    // Not looked at when text_part is set, so those cases leave it at its default.
    ChatResult expected;
    std::string text_part;  // checked by prefix instead, when not empty
  };
  // The unreadable outputs are compared by prefix because the parser's own message follows. In the
  // usage case -6 counts 0. In the last case a result of 7 gives an empty text, and "yes" is not a
  // JSON true, so the answer is no error.
  const std::vector<Case> cases = {
      {"plain", {}, ChatResponse{"hola", StopReason{"end_turn"}, {}}, ""},
      {"is_error", {{"FAKE_CLAUDE_MODE", "is_error"}}, std::unexpected(ChatError::backend("error de claude")), ""},
      {"boom", {{"FAKE_CLAUDE_MODE", "boom"}}, std::unexpected(ChatError::backend("claude salió con error: boom")), ""},
      {"not JSON", {{"FAKE_CLAUDE_MODE", "basura"}}, {}, "error del backend: salida de claude no es JSON: "},
      {"not UTF-8", {{"FAKE_CLAUDE_MODE", "basura"}, {"FAKE_CLAUDE_BASURA", "utf8"}}, {}, "error del backend: salida de claude no es JSON: "},
      {"a long line", {{"FAKE_CLAUDE_MODE", "basura"}, {"FAKE_CLAUDE_BASURA", "larga"}}, {}, "error del backend: salida de claude no es JSON: "},
      {"usage", {{"FAKE_CLAUDE_DOC", R"({"result":"r","usage":{"input_tokens":3,"output_tokens":4,"cache_read_input_tokens":5,"cache_creation_input_tokens":-6}})"}},
       ChatResponse{"r", StopReason{"end_turn"}, ChatUsage{3, 4, 5, 0}}, ""},
      {"result not a string", {{"FAKE_CLAUDE_DOC", R"({"result":7,"is_error":"yes"})"}}, ChatResponse{"", StopReason{"end_turn"}, {}}, ""},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that one case's variables do not carry over into the next.
    ScopedEnv local;
    for (const auto& [k, v] : c.env) local.set(k, v);
    const ChatResult r = run(client().complete(hola));
    if (c.text_part.empty()) {
      EXPECT_EQ(r, c.expected) << c.name << ": " << outcome(r);
    } else {
      EXPECT_THAT(outcome(r), testing::StartsWith(c.text_part)) << c.name;
    }
  }

  // With a conversation, a failed run is tried once more without it.
  fs::remove(log);
  ScopedEnv failing;
  failing.set("FAKE_CLAUDE_MODE", "falla-con-sesion");
  // The fake program fails here when it is given a conversation, so this answer can only come from
  // the second run.
  EXPECT_EQ(outcome(run(client().with_sesion(Sesion::nueva("s1")).complete(hola))), "ok: hola");
  const auto seen = runs();
  // Exactly two runs: the retry happened, and it happened once.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_THAT(seen[0].argv, testing::Contains("--session-id"));
  EXPECT_THAT(seen[1].argv, testing::Not(testing::Contains("--session-id")));
  // The second run must neither name the old conversation nor resume it.
  EXPECT_THAT(seen[1].argv, testing::Not(testing::Contains("--resume")));
}

// The two ways a start can fail give different kinds of error: a missing binary counts as a
// missing credential, a file that cannot be executed as a backend failure.
TEST_F(ClaudeCli, StartFailures) {
  {
    ScopedEnv bin;
    // The path comes from the variable here rather than from with_bin, so the test also shows that
    // create takes it from there.
    bin.set("CLAUDE_CLI_BIN", "/nonexistent/claude");
    const ChatResult r = run(ClaudeCliClient::create().complete(ChatRequest::una_vuelta("x", 1)));
    EXPECT_EQ(r.error(), ChatError::falta_credencial("no encontré el binario «/nonexistent/claude» — instala Claude Code y `claude login`"));
  }
  const fs::path plain = tmp / "not-executable";
  std::ofstream(plain) << "#!/bin/sh\n";
  // Without any execute bit the start is refused even for root, so the test does not depend on who
  // runs it.
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  const ChatResult r = run(client().with_bin(plain.string()).complete(ChatRequest::una_vuelta("x", 1)));
  EXPECT_EQ(r.error(), ChatError::backend("no pude ejecutar «" + plain.string() + "»: Permission denied"));
}

// Checks the pieces handed on as well as the final result, since a stream can deliver text and
// still fail.
TEST_F(ClaudeCli, Stream) {
  const ChatRequest hola = ChatRequest::una_vuelta("hola", 10);
  // One output line carrying a piece of text. The text is inserted as it stands, so it must need
  // no JSON escaping.
  const auto delta = [](const char* t) {
    return std::string(R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"text_delta","text":")") + t +
           "\"}}}";
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    // The pieces must match exactly and in order, while outcome is only a prefix of the final
    // line.
    std::vector<std::string> pieces;
    std::string outcome;
  };
  // FAKE_CLAUDE_LINES is a JSON array with one string for each output line, so a delta, itself
  // JSON, is written out again as a string by write_compact. Where no result text is given, the
  // answer is the pieces joined: "a" and "b" give "ab". Reading that ends at invalid UTF-8 is no
  // error by itself, hence the empty answer.
  const std::vector<Case> cases = {
      {"deltas and a result", {}, {"Ho", "la", "!"}, "ok: hola!"},
      {"result without text",
       {{"FAKE_CLAUDE_LINES", "[" + pj::write_compact(pj::Value(delta("a"))) + "," + pj::write_compact(pj::Value(delta("b"))) +
                                  R"(,"{\"type\":\"result\",\"usage\":{\"input_tokens\":1}}"])"}},
       {"a", "b"},
       "ok: ab"},
      {"noise leaves no trace",
       {{"FAKE_CLAUDE_LINES", R"(["not json", "", "  ", "{\"type\":\"assistant\",\"message\":{}}", "[1,2]", )" +
                                  pj::write_compact(pj::Value(delta("x"))) + "]"}},
       {"x"},
       "ok: x"},
      {"invalid UTF-8 ends the reading", {{"FAKE_CLAUDE_MODE", "basura"}, {"FAKE_CLAUDE_BASURA", "utf8"}}, {}, "ok: "},
      {"error result", {{"FAKE_CLAUDE_LINES", R"(["{\"type\":\"result\",\"is_error\":true,\"result\":\"cuota\"}"])"}}, {},
       "error del backend: cuota"},
      {"a full standard error", {{"FAKE_CLAUDE_MODE", "stderr"}}, {}, "error del backend: claude salió con error: "},
  };
  for (const auto& c : cases) {
    ScopedEnv local;
    for (const auto& [k, v] : c.env) local.set(k, v);
    std::vector<std::string> got;
    // Each piece is copied into a string, because the view it arrives in is only borrowed.
    OnChunk on_chunk = [&](std::string_view p) { got.emplace_back(p); };
    const ChatResult r = run(client().stream(hola, on_chunk));
    EXPECT_EQ(got, c.pieces) << c.name;
    EXPECT_THAT(outcome(r), testing::StartsWith(c.outcome)) << c.name;
    // Chosen by the case's name, so renaming the case without changing this line would silently
    // drop both checks.
    if (std::string(c.name) == "a full standard error") {
      // The end of standard error is what must survive, with its inner spaces kept and the white
      // space around it trimmed.
      EXPECT_THAT(outcome(r), testing::EndsWith("eeee\n  tail of the error")) << "the trimmed tail";
      // 70 KiB is 71680 bytes, a bound on the message and the kept tail together.
      EXPECT_LT(outcome(r).size(), std::size_t{70} * 1024);
    }
  }

  // With a conversation: a failure before any piece retries without it; a
  // failure after pieces were handed on does not.
  ScopedEnv failing;
  failing.set("FAKE_CLAUDE_MODE", "falla-con-sesion");
  fs::remove(log);
  std::vector<std::string> got;
  OnChunk on_chunk = [&](std::string_view p) { got.emplace_back(p); };
  // The failed first run handed nothing on, so the caller sees only the second one's answer.
  EXPECT_EQ(outcome(run(client().with_sesion(Sesion::reanudar("s")).stream(hola, on_chunk))), "ok: hola!");
  EXPECT_EQ(runs().size(), 2u);
  // From here the program sends one piece and exits with 1, without a result event. That makes the
  // run a failure with one piece already delivered.
  failing.set("FAKE_CLAUDE_MODE", "documento").set("FAKE_CLAUDE_EXIT", "1");
  failing.set("FAKE_CLAUDE_LINES", "[" + pj::write_compact(pj::Value(delta("medio"))) + "]");
  fs::remove(log);
  // The callback adds to the same vector, which still holds the pieces of the retried call.
  got.clear();
  EXPECT_EQ(outcome(run(client().with_sesion(Sesion::nueva("s")).stream(hola, on_chunk))),
            "error del backend: claude salió con error: ");
  // The piece appears once; a retry would have delivered it again and logged a second run.
  EXPECT_EQ(got, std::vector<std::string>{"medio"});
  EXPECT_EQ(runs().size(), 1u);
}

// Ends runs by the request's own time limit and by dropping the task, and checks each time that
// the program and the process it started are gone.
TEST_F(ClaudeCli, TimeOutsEndTheWholeGroup) {
  ScopedEnv silent;
  silent.set("FAKE_CLAUDE_MODE", "silencio");
  // One second is the shortest whole number of seconds and still has to leave the program time to
  // log its start, which the checks below read.
  const ChatRequest quick = ChatRequest::una_vuelta("hola", 10).con_espera(1);
  OnChunk ignore = [](std::string_view) {};
  struct Case {
    const char* name;
    bool streaming;
    std::string text;
  };
  // The texts differ because only stream knows how much had arrived; the silent program sent
  // nothing, hence 0.
  const Case cases[] = {
      {"stream", true,
       "error de red: «" + kFake + "» no terminó en los 1 s que pidió quien llamó (alcanzó a emitir 0 caracteres)"},
      {"complete", false, "error de red: «" + kFake + "» no contestó en los 1 s que pidió quien llamó"},
  };
  for (const auto& c : cases) {
    fs::remove(log);
    const ChatResult r = c.streaming ? run(client().stream(quick, ignore)) : run(client().complete(quick));
    EXPECT_EQ(outcome(r), c.text) << c.name;
    ASSERT_EQ(runs().size(), 1u) << c.name;
    EXPECT_TRUE(zarko_llm_testing::gone_within(runs()[0].pid, 20s)) << c.name << ": the program";
    // The grandchild is no child of this process. It ends only if the signal goes to the whole
    // group rather than to the program alone.
    EXPECT_TRUE(zarko_llm_testing::gone_within(grandchild(), 20s)) << c.name << ": its grandchild";
  }

  // A call whose task is destroyed mid-run leaves nothing behind either.
  fs::remove(log);
  // Has no limit of its own, so only the with_timeout below can end the call.
  const ChatRequest unbounded = ChatRequest::una_vuelta("hola", 10);
  const ClaudeCliClient c = client();
  // When the second is over, the task of complete is destroyed while suspended. The code after its
  // own time-out never runs, so the clean-up must come from destroying what the task holds.
  auto r = run(platform_async::with_timeout(1000ms, c.complete(unbounded)));
  EXPECT_FALSE(r.has_value());
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_TRUE(zarko_llm_testing::gone_within(runs()[0].pid, 20s));
  EXPECT_TRUE(zarko_llm_testing::gone_within(grandchild(), 20s));
}

// The name of a variable may be shown but its value may not, in debug text or in the text
// GoogleTest prints when a check fails.
TEST_F(ClaudeCli, DebugHidesTheEnvironmentValues) {
  const auto c = client().with_entorno({{"ANTHROPIC_API_KEY", "sk-secreto"}});
  EXPECT_THAT(zarko_llm_claude_cli::debug(c), testing::HasSubstr("(\"ANTHROPIC_API_KEY\", \"***\")"));
  EXPECT_THAT(testing::PrintToString(c), testing::Not(testing::HasSubstr("sk-secreto")));
}

// --- what a hostile prompt, environment or output cannot do ---------------------

TEST_F(ClaudeCli, PromptsAreTextAfterTheEndOfOptions) {
  // Each of these would be read as an option or an end of options if it stood earlier on the
  // command line; the empty one must still arrive as an argument.
  const char* prompts[] = {"-p", "--x", "--", "", "--dangerously-skip-permissions", "-"};
  for (const char* prompt : prompts) {
    // A resumed conversation sends its last turn without a label, so a turn that looks like an
    // option reaches the command line bare.
    ChatRequest resumed = three_turns();
    resumed.messages.back().content = prompt;
    const std::pair<ClaudeCliClient, ChatRequest> calls[] = {
        {client(), ChatRequest::una_vuelta(prompt, 10)},
        {client().with_sesion(Sesion::reanudar("s")), resumed},  // the last turn alone
    };
    for (const auto& [c, request] : calls) {
      fs::remove(log);
      ASSERT_TRUE(run(c.complete(request))) << prompt;
      const Args argv = runs().at(0).argv;
      ASSERT_GE(argv.size(), 3u);
      // The prompt arrives unchanged as the very last argument, straight after the end of options.
      EXPECT_EQ(Args(argv.end() - 2, argv.end()), (Args{"--", prompt})) << prompt;
      // For the prompt "--" the list ends in two of them, and the first must be the one the client
      // added. An earlier one would turn real options into text.
      EXPECT_EQ(std::find(argv.begin(), argv.end(), "--"), argv.end() - 2) << prompt << ": the first end of options";
      EXPECT_EQ(argv.front(), "-p");
    }
  }
}

// Keys set in this process must not be inherited by the program, while a key the caller names for
// it must be.
TEST_F(ClaudeCli, NoOtherProvidersKeyReachesTheProgram) {
  ScopedEnv keys;
  const char* foreign[] = {"GEMINI_API_KEY", "GOOGLE_API_KEY", "DEEPSEEK_API_KEY", "COHERE_API_KEY", "ANTHROPIC_API_KEY"};
  // Each key gets a value of its own, so one that slipped through could be recognised in the log.
  for (const char* k : foreign) keys.set(k, std::string("sk-") + k);
  keys.set("ZARKO_KEEP", "kept");
  struct Case {
    const char* name;
    ClaudeCliClient c;
    // Empty when the variable must be absent, which is not the same as present with an empty
    // value.
    std::optional<std::string> anthropic;  // what the program sees
  };
  const Case cases[] = {
      {"default", client(), std::nullopt},
      {"key named by the caller", client().with_entorno({{"ANTHROPIC_API_KEY", "sk-given"}}), "sk-given"},
  };
  for (const auto& c : cases) {
    fs::remove(log);
    ASSERT_TRUE(run(c.c.complete(ChatRequest::una_vuelta("hola", 10)))) << c.name;
    const auto env = runs().at(0).env;
    for (const char* k : {"GEMINI_API_KEY", "GOOGLE_API_KEY", "DEEPSEEK_API_KEY", "COHERE_API_KEY"})
      EXPECT_FALSE(env.contains(k)) << c.name << ": " << k;
    // at throws for a missing key, so absence is first turned into an empty optional that can be
    // compared.
    EXPECT_EQ(env.contains("ANTHROPIC_API_KEY") ? std::optional(env.at("ANTHROPIC_API_KEY")) : std::nullopt, c.anthropic)
        << c.name;
    // An ordinary variable still gets through: the environment is filtered, not emptied.
    EXPECT_EQ(env.at("ZARKO_KEEP"), "kept") << c.name;
    EXPECT_EQ(env.at("PATH"), std::getenv("PATH")) << c.name;
  }
}

// Has the program write more than each limit allows and checks the message, the time taken and
// that no process is left.
TEST_F(ClaudeCli, OutputPastALimitStopsTheWholeGroup) {
  const std::string bin = kFake;
  struct Case {
    const char* name;
    bool streaming;
    // How much the program writes and how long its lines are; a line of 0 means no line feed at
    // all.
    std::size_t bytes, line;
    std::string text;
  };
  // The first case passes the 1 MiB line limit long before the 16 MiB total. The second keeps its
  // lines at 1024 bytes, so only the total can stop it. complete does not read by lines and has
  // just the total.
  const Case cases[] = {
      {"stream, 20 MiB without a line feed", true, 20u << 20, 0,
       "error del backend: una línea de la respuesta de «" + bin + "» pasó el límite de 1 MiB"},
      {"stream, 17 MiB of short lines", true, 17u << 20, 1024,
       "error del backend: la respuesta de «" + bin + "» pasó el límite de 16 MiB"},
      {"complete, 20 MiB", false, 20u << 20, 0, "error del backend: la respuesta de «" + bin + "» pasó el límite de 16 MiB"},
  };
  for (const auto& c : cases) {
    ScopedEnv local;
    local.set("FAKE_CLAUDE_MODE", "volumen").set("FAKE_CLAUDE_BYTES", std::to_string(c.bytes));
    local.set("FAKE_CLAUDE_LINE", std::to_string(c.line));
    fs::remove(log);
    OnChunk ignore = [](std::string_view) {};
    const ChatRequest r = ChatRequest::una_vuelta("hola", 10);
    const auto began = std::chrono::steady_clock::now();
    const ChatResult got = c.streaming ? run(client().stream(r, ignore)) : run(client().complete(r));
    EXPECT_EQ(outcome(got), c.text) << c.name;
    // The request sets no time limit, so a slow end would mean that the program was not stopped
    // when the limit was passed.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 10s) << c.name << ": ended by the limit, not a time-out";
    ASSERT_EQ(runs().size(), 1u) << c.name;
    // The program has been killed and reaped by the time the call returns, so a shorter wait than
    // in the time-out test is enough.
    EXPECT_TRUE(zarko_llm_testing::gone_within(runs()[0].pid, 2s)) << c.name << ": the program";
    EXPECT_TRUE(zarko_llm_testing::gone_within(grandchild(), 2s)) << c.name << ": its grandchild";
  }
}

// --- runs in a process of their own -----------------------------------------------
//
// The peak memory of a call and the removal of the private directory at the
// end of the process are seen from outside: the test program runs itself
// again on one probe below (they do nothing unless CLAUDE_CLI_PROBE names them).

struct ProbeRun {
  // Stays -1 when the probe could not be started or reported nothing, so a check for 0 fails.
  int exit_code = -1;
  long max_rss_kib = 0;
};

// Spawned through a small Python parent that reports the child's rusage: a
// process started by this one (vfork and exec) would inherit this test
// program's peak as its own, and mask what the probe itself used.
ProbeRun run_probe(const std::string& name) {
  // Inherited first by Python and then by the probe, together with the fake program's settings and
  // TMPDIR from the calling test.
  ScopedEnv probe;
  probe.set("CLAUDE_CLI_PROBE", name);
  platform_async::Command cmd(VELMOR_ORACLE_PYTHON);
  // The probe's own standard output goes to /dev/null, so the pipe carries just the final line,
  // such as "0 23456". The path of this program is resolved here, because in the Python process
  // /proc/self/exe would name Python.
  cmd.arg("-c")
      .arg("import os, sys\n"
           "quiet = [(os.POSIX_SPAWN_OPEN, 1, '/dev/null', os.O_WRONLY, 0)]\n"
           "pid = os.posix_spawn(sys.argv[1], sys.argv[1:], os.environ, file_actions=quiet)\n"
           "_, status, ru = os.wait4(pid, 0)\n"
           "print(os.waitstatus_to_exitcode(status), ru.ru_maxrss)\n")
      .arg(fs::read_symlink("/proc/self/exe").string())
      .arg("--gtest_filter=ClaudeCliProbe." + name);
  cmd.out = platform_async::Stdio::Piped;
  auto p = platform_async::spawn(cmd);
  ProbeRun out;
  if (!p) return out;
  // Reads the report to its end before reaping Python, which itself has waited for the probe.
  const std::string said = run([](platform_async::Process& proc) -> platform_async::Task<std::string> {
    auto o = co_await proc.out()->read_to_end();
    co_await proc.wait();
    co_return o.value_or("");
  }(*p));
  // Text that does not match leaves the defaults in place, so a broken report is not taken for
  // success.
  std::sscanf(said.c_str(), "%d %ld", &out.exit_code, &out.max_rss_kib);
  return out;
}

// False when the variable is unset, so an ordinary run of all tests skips the probes. The name
// must match exactly.
bool probing(const char* name) {
  const char* p = std::getenv("CLAUDE_CLI_PROBE");
  return p != nullptr && std::string_view(p) == name;
}

// Uses no fixture: the volume to write, the log and TMPDIR come from the environment of the test
// that started this process.
TEST(ClaudeCliProbe, Stream20MiB) {
  if (!probing("Stream20MiB")) GTEST_SKIP() << "run by ClaudeCli.OutputLimitsHoldMemoryDown";
  OnChunk ignore = [](std::string_view) {};
  const auto r = run(ClaudeCliClient::create().with_bin(kFake).stream(ChatRequest::una_vuelta("hola", 10), ignore));
  EXPECT_THAT(outcome(r), testing::HasSubstr("pasó el límite de 1 MiB"));
}

// The same volume through complete, which may hold up to 16 MiB before it stops, where stream
// gives up at a line of 1 MiB.
TEST(ClaudeCliProbe, Complete20MiB) {
  if (!probing("Complete20MiB")) GTEST_SKIP() << "run by ClaudeCli.OutputLimitsHoldMemoryDown";
  const auto r = run(ClaudeCliClient::create().with_bin(kFake).complete(ChatRequest::una_vuelta("hola", 10)));
  EXPECT_THAT(outcome(r), testing::HasSubstr("pasó el límite de 16 MiB"));
}

// Does nothing on purpose: its peak memory is that of the test program alone, which the other two
// are measured against.
TEST(ClaudeCliProbe, Idle) {
  if (!probing("Idle")) GTEST_SKIP() << "run by ClaudeCli.OutputLimitsHoldMemoryDown";
}

// Sends an image so that the private directory holds a file during the call, and its removal at
// the end of the process has something to clear.
TEST(ClaudeCliProbe, ImageCall) {
  if (!probing("ImageCall")) GTEST_SKIP() << "run by ClaudeCli.ThePrivateDirectoryLivesAsLongAsTheProcess";
  ChatRequest req = ChatRequest::una_vuelta("mirá", 10);
  req.messages[0].images.push_back(ChatImage{"image/png", kPng});
  EXPECT_TRUE(run(ClaudeCliClient::create().with_bin(kFake).complete(req)));
}

TEST_F(ClaudeCli, OutputLimitsHoldMemoryDown) {
  // 20 MiB without a line feed, set before the probes start so that they inherit it.
  env.set("FAKE_CLAUDE_MODE", "volumen").set("FAKE_CLAUDE_BYTES", std::to_string(20u << 20)).set("FAKE_CLAUDE_LINE", "0");
  const ProbeRun idle = run_probe("Idle");
  // Without a valid idle figure the differences below would mean nothing.
  ASSERT_EQ(idle.exit_code, 0);
  // The peak of a process never goes down, so each call is measured in a process of its own.
  for (const char* name : {"Stream20MiB", "Complete20MiB"}) {
    const ProbeRun p = run_probe(name);
    EXPECT_EQ(p.exit_code, 0) << name;
    // What the call adds to the program at rest (under the sanitizers the
    // program alone takes some 34 MiB, and freed memory is held in quarantine).
    EXPECT_LT(p.max_rss_kib - idle.max_rss_kib, 64 * 1024) << name;
    std::printf("%s: peak resident %ld KiB (the test program idle: %ld KiB)\n", name, p.max_rss_kib, idle.max_rss_kib);
  }
}

// Checks where the directory is made, who may enter it and that it is gone once the process has
// ended.
TEST_F(ClaudeCli, ThePrivateDirectoryLivesAsLongAsTheProcess) {
  struct Case {
    const char* name;
    // Empty leaves XDG_RUNTIME_DIR unset, as SetUp did.
    std::optional<fs::path> runtime;  // XDG_RUNTIME_DIR
    fs::path parent;
  };
  const fs::path runtime = tmp / "run-user", shared = tmp / "run-shared", link = tmp / "run-link";
  fs::create_directory(runtime);
  // Set outright, because the mode given at creation depends on the umask. A runtime directory
  // open to its owner alone is accepted.
  fs::permissions(runtime, fs::perms::owner_all);
  fs::create_directory(shared);
  // Mode 0755: others may list and enter it, which is enough for it to be passed over in favour of
  // TMPDIR.
  fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  // Leads to the accepted directory, so in that case only the link can be the reason for refusal.
  fs::create_directory_symlink(runtime, link);
  // The trailing "/." of the last case makes a plain look at the path see the directory behind the
  // link, so the link has to be noticed in another way.
  const Case cases[] = {
      {"in the temporary directory", std::nullopt, tmp},
      {"in XDG_RUNTIME_DIR", runtime, runtime},
      {"not in a shared XDG_RUNTIME_DIR", shared, tmp},
      {"not through a link, however spelled", link.string() + "/.", tmp},
  };
  for (const auto& c : cases) {
    ScopedEnv local;
    if (c.runtime) local.set("XDG_RUNTIME_DIR", c.runtime->string());
    fs::remove(log);
    // Each case needs its own process, since the removal can be observed only after that process
    // has ended.
    ASSERT_EQ(run_probe("ImageCall").exit_code, 0) << c.name;
    ASSERT_EQ(runs().size(), 1u) << c.name;
    const Invocation seen = runs()[0];
    const fs::path cwd = seen.cwd;
    EXPECT_EQ(cwd.parent_path(), c.parent) << c.name;
    EXPECT_THAT(cwd.filename().string(), testing::StartsWith("plova-claude-")) << c.name;
    // Mode and owner are as the program saw them from inside, since the directory no longer exists
    // by now.
    EXPECT_EQ(seen.cwd_mode, 0700u) << c.name;
    EXPECT_EQ(seen.cwd_uid, static_cast<long>(::geteuid())) << c.name;
    EXPECT_THAT(seen.argv.back(), testing::HasSubstr("- " + (cwd / "plova-claude-img-").string())) << "the image lies there too";
    // The path comes from the log, so this looks at the very directory the program ran in.
    EXPECT_FALSE(fs::exists(cwd)) << c.name << ": removed when the process ended";
  }
}

// Without a safe place for the private directory (TMPDIR and the fallback
// root both refused, no runtime directory) nothing runs, and the error names
// the place and why.
TEST_F(ClaudeCli, NoSafeTemporaryBaseNoRun) {
  // good would be accepted by itself; link and parent_link reach it through a symbolic link, as
  // the last part of the path and on the way to it.
  const fs::path open = tmp / "open", good = tmp / "good", other = tmp / "other", link = tmp / "link",
                 parent_link = tmp / "parent-link";
  for (const fs::path& d : {open, good, other}) fs::create_directory(d);
  // Fixed modes keep the umask from giving a directory a second reason to be refused.
  fs::permissions(good, fs::perms::owner_all);
  fs::permissions(other, fs::perms::owner_all);
  // Mode 0777 without the sticky bit: other users could rename or remove what is made there.
  fs::permissions(open, fs::perms::all);
  fs::create_directory_symlink(good, link);
  fs::create_directory_symlink(tmp, parent_link);
  struct Case {
    fs::path base;
    std::string why;
  };
  // The reasons are compared whole, so each case shows which rule refused the place and which path
  // it names.
  std::vector<Case> cases = {
      {open, open.string() + " is writable by other users without the sticky bit"},
      {link, link.string() + " is a symbolic link"},
      {parent_link / "good", parent_link.string() + " is a symbolic link (on the way to " + (parent_link / "good").string() + ")"},
  };
  // Another user's directory, where the test runs as root.
  if (::geteuid() == 0) {
    // Only root may give a directory away, so this case is added only when the test runs as root.
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
    cases.push_back({other, other.string() + " is another user's (uid 65534)"});
  }
  for (const Case& c : cases) {
    ScopedEnv local;
    local.set("TMPDIR", c.base.string());
    // TMPDIR and the fallback are the same refused place, so nowhere else is left to try. The
    // setting belongs to the whole process and outlasts the loop.
    platform_xdg::detail::set_temp_fallback(c.base);
    const std::string expected = "no pude crear un directorio privado para «" + kFake + "»: " + c.why;
    // Asked directly first, to tell the bare reason from the longer message that complete and
    // stream wrap around it.
    EXPECT_EQ(zarko_llm_claude_cli::directorio_privado(), std::unexpected(c.why)) << c.base;
    EXPECT_THAT(outcome(run(client().complete(ChatRequest::una_vuelta("hola", 10)))), testing::HasSubstr(expected));
    OnChunk ignore = [](std::string_view) {};
    EXPECT_THAT(outcome(run(client().stream(ChatRequest::una_vuelta("hola", 10), ignore))),
                testing::HasSubstr(expected));
    // The program logs its start, so a missing log shows that neither call ran it.
    EXPECT_FALSE(fs::exists(log)) << c.base << ": the program was started";
  }
  // Must be undone here, or later tests in this process would still have the last refused place as
  // their fallback.
  platform_xdg::detail::set_temp_fallback(std::nullopt);
  // A safe TMPDIR again: the directory is made there.
  EXPECT_EQ(zarko_llm_claude_cli::directorio_privado().value().parent_path(), tmp);
}

// Guards against a reader that goes one call deeper for each line it already has at hand: a
// million blank lines would then use up the stack.
TEST_F(ClaudeCli, AMillionLinesStreamAtOneStackDepth) {
  env.set("FAKE_CLAUDE_MODE", "lineas").set("FAKE_CLAUDE_BLANKS", "1000000");
  std::vector<std::uintptr_t> marks;
  // The frame address of the callback marks how deep the stack is when a piece is handed on.
  OnChunk on_chunk = [&](std::string_view) { marks.push_back(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0))); };
  const auto began = std::chrono::steady_clock::now();
  const ChatResult r = run(client().stream(ChatRequest::una_vuelta("hola", 10), on_chunk));
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_EQ(outcome(r), "ok: AB");
  // The marks can be compared only if exactly two pieces came, "A" and "B".
  ASSERT_EQ(marks.size(), 2u);
  // The piece before the million blank lines and the one after them are
  // handed on from the same depth.
  EXPECT_EQ(marks[0], marks[1]) << "the stack grew by " << static_cast<long>(marks[0] - marks[1]) << " bytes";
  // The time is printed for information only; no check depends on it.
  std::printf("a million lines streamed in %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

}  // namespace
