#pragma once
// zarko_llm_claude_cli — the chat client that runs the local command-line
// assistant once per call instead of talking HTTP.
//
//   ClaudeCliClient::create()       the defaults; the program is CLAUDE_CLI_BIN
//                                   (read once, here) or "claude"
//   with_model, with_bin, with_sesion, with_herramientas_permitidas,
//   with_entorno, with_directorio, with_mcp_config, with_modo
//                                   builder style
//   clone_sin_sesion()              a copy without the conversation
//   preparar_prompt(req)            the prompt text (a transcript, the last user
//                                   turn when resuming) after the preface that
//                                   lists the image files it wrote
//   armar_cmd(req, output_flags)    the whole command: argument vector,
//                                   environment additions, working directory,
//                                   null stdin, both outputs piped
//   complete(req)                   one JSON document at the end of the run
//   stream(req, on_chunk)           one JSON event per line, text pieces handed
//                                   on as they are read
//
// The program runs in a private directory of the process (directorio_privado:
// mkdtemp, mode 0700, in the first of platform_xdg::temp_bases() that takes
// it: the private runtime directory, else TMPDIR, else /tmp, each only when
// no other user could swap what is made there; removed with its contents
// when the process ends), unless a mode other than SoloTexto names
// `directorio`. Where no base is safe, complete and stream fail with the
// text of each refusal and the program is not started. Image files are
// written there as "plova-claude-img-{pid}-{n}-{message}-{image}.{ext}",
// created exclusively (never through an existing name or a symbolic link)
// with mode 0600. The command line puts every option first, then "--", then
// the prompt. The program's environment is the inherited one without the
// providers' keys (GEMINI_API_KEY, GOOGLE_API_KEY, DEEPSEEK_API_KEY,
// COHERE_API_KEY, ANTHROPIC_API_KEY), then `entorno` on top.
//
// A run that runs out of time, or whose task is destroyed, has its whole
// process group killed and reaped; so has one whose output passes a limit
// (kMaxLinea for one line of a stream, kMaxRespuesta for a whole answer or
// its standard error), which ends with an error naming the limit. Standard
// error is drained while a stream is read, its last 64 KiB kept for the
// failure text. The debug form shows the values of `entorno` as "***".

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform_async/process.hpp"
#include "zarko_llm_core/client.hpp"

namespace zarko_llm_claude_cli {

struct Sesion {
  enum class Kind : std::uint8_t { Nueva, Reanudar };
  Kind kind = Kind::Nueva;
  std::string id;
  static Sesion nueva(std::string id) { return {Kind::Nueva, std::move(id)}; }
  static Sesion reanudar(std::string id) { return {Kind::Reanudar, std::move(id)}; }
  bool operator==(const Sesion&) const = default;
};

enum class Modo : std::uint8_t { SoloTexto = 0, SoloLectura = 1, AceptaEdiciones = 2, SinPermisos = 3 };

inline constexpr std::array<std::string_view, 15> kTodasLasHerramientas = {
    "Task",     "Bash",      "BashOutput", "KillShell", "Glob",      "Grep",         "Read",  "Edit",
    "Write",    "NotebookEdit", "WebFetch", "WebSearch", "TodoWrite", "SlashCommand", "Skill",
};
inline constexpr std::array<std::string_view, 10> kHerramientasQueEscriben = {
    "Task", "Bash", "BashOutput", "KillShell", "Edit", "Write", "NotebookEdit", "WebFetch", "WebSearch", "SlashCommand",
};
inline constexpr std::array<std::string_view, 2> kSalidaJson = {"--output-format", "json"};
inline constexpr std::array<std::string_view, 4> kSalidaStream = {"--output-format", "stream-json", "--verbose",
                                                                  "--include-partial-messages"};

inline constexpr std::size_t kMaxLinea = std::size_t{1} << 20;       // 1 MiB
inline constexpr std::size_t kMaxRespuesta = std::size_t{16} << 20;  // 16 MiB

// The process's private directory (made on first use), or why it could not
// be made: each place refused and why, or where mkdtemp failed.
std::expected<std::filesystem::path, std::string> directorio_privado();

// The process-wide count of prepared command lines, from 0; it keeps the image
// files of runs prepared at once apart. Incremented by armar_cmd only.
inline std::atomic<std::uint64_t> LLAMADA{0};

class ClaudeCliClient final : public zarko_llm_core::ChatClient {
 public:
  static ClaudeCliClient create();

  ClaudeCliClient with_model(std::string model) &&;
  ClaudeCliClient with_bin(std::string bin) &&;
  ClaudeCliClient with_sesion(Sesion sesion) &&;
  ClaudeCliClient with_herramientas_permitidas(std::vector<std::string> tools) &&;
  ClaudeCliClient with_entorno(std::vector<std::pair<std::string, std::string>> env) &&;
  ClaudeCliClient with_directorio(std::filesystem::path dir) &&;
  ClaudeCliClient with_mcp_config(std::filesystem::path path) &&;
  ClaudeCliClient with_modo(Modo modo) &&;
  ClaudeCliClient clone_sin_sesion() const;

  const std::string& bin() const { return bin_; }
  const std::optional<std::string>& modelo() const { return modelo_; }
  const std::optional<Sesion>& sesion() const { return sesion_; }
  Modo modo() const { return modo_; }
  const std::optional<std::filesystem::path>& directorio() const { return directorio_; }

  struct Preparado {
    std::string prompt;
    std::vector<std::filesystem::path> imagenes;  // files written, in order
  };
  // Takes the next LLAMADA value for the image names.
  Preparado preparar_prompt(const zarko_llm_core::ChatRequest& request) const;
  platform_async::Command armar_cmd(const zarko_llm_core::ChatRequest& request,
                                    std::span<const std::string_view> output_flags) const;

  std::string_view model_id() const override { return id_modelo_; }
  bool ve_imagenes() const override { return true; }
  platform_async::Task<zarko_llm_core::ChatResult> complete(const zarko_llm_core::ChatRequest& request) const override;
  platform_async::Task<zarko_llm_core::ChatResult> stream(const zarko_llm_core::ChatRequest& request,
                                                          zarko_llm_core::OnChunk& on_chunk) const override;

 private:
  ClaudeCliClient() = default;
  std::string bin_ = "claude";
  std::string id_modelo_ = "claude-cli";
  std::optional<std::string> modelo_;
  std::optional<Sesion> sesion_;
  std::vector<std::string> herramientas_permitidas_;
  std::vector<std::pair<std::string, std::string>> entorno_;
  std::optional<std::filesystem::path> directorio_;
  std::optional<std::filesystem::path> mcp_config_;
  Modo modo_ = Modo::SoloTexto;
  friend std::string debug(const ClaudeCliClient& c);
};

std::string debug(const ClaudeCliClient& c);
void PrintTo(const ClaudeCliClient& c, std::ostream* os);

}  // namespace zarko_llm_claude_cli
