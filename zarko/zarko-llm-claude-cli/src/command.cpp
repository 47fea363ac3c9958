#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>
#include <system_error>

#include "platform_base/debug_text.hpp"
#include "platform_base64/base64.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"
#include "platform_xdg/xdg.hpp"
#include "zarko_llm_claude_cli/claude_cli.hpp"

namespace zarko_llm_claude_cli {

using zarko_llm_core::ChatRequest;
using zarko_llm_core::Role;
namespace fs = std::filesystem;

namespace {

bool blank(std::string_view s) { return platform_unicode::trim_white_space(s).empty(); }

std::string_view extension(std::string_view media_type) {
  if (media_type == "image/gif") return "gif";
  if (media_type == "image/jpeg") return "jpg";
  if (media_type == "image/webp") return "webp";
  return "png";
}

// Creates the file exclusively with mode 0600: an existing name, a symbolic
// link planted under it included, makes the write fail rather than follow it.
bool write_new_file(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ::close(fd) == 0 && ok;
}

// The directory the program runs in and its image files lie in. The program
// loads settings, hooks and instructions from its working directory without
// asking, so that directory must be one no other local user can write, nor
// swap for one of their own while it is in use: made with mkdtemp (0700) in
// the first of platform_xdg::temp_bases() that takes it (the user's private
// runtime directory, else TMPDIR, else /tmp, each only when safe); once per
// process, again only when it has vanished or stopped being private, and
// removed with what it holds when the process ends. Where no base is safe
// the text names each place and why it was refused.
class PrivateDirs {
 public:
  ~PrivateDirs() {
    std::error_code ec;
    for (const auto& d : made_) fs::remove_all(d, ec);
  }
  std::expected<fs::path, std::string> current() {
    std::lock_guard lk(m_);
    if (!made_.empty() && platform_xdg::is_private_dir(made_.back()) && platform_xdg::is_temp_base(made_.back()))
      return made_.back();
    const auto bases = platform_xdg::temp_bases();
    if (!bases) return std::unexpected(bases.error());
    std::string last;
    for (const platform_xdg::TempBase& base : *bases) {
      std::string pattern = (base.dir / "plova-claude-XXXXXX").string();
      if (::mkdtemp(pattern.data()) != nullptr) {
        made_.emplace_back(pattern);
        return made_.back();
      }
      last = base.dir.string() + ": " + std::error_code(errno, std::system_category()).message();
    }
    return std::unexpected(std::move(last));
  }

 private:
  std::mutex m_;
  std::vector<fs::path> made_;
};

PrivateDirs& private_dirs() {
  static PrivateDirs dirs;
  return dirs;
}

// The other providers' keys are no business of the program; its own is
// passed only when the caller names it in `entorno` (the program signs in by
// itself otherwise).
constexpr std::array<std::string_view, 5> kForeignKeys = {"GEMINI_API_KEY", "GOOGLE_API_KEY", "DEEPSEEK_API_KEY",
                                                          "COHERE_API_KEY", "ANTHROPIC_API_KEY"};

bool carries_images(const ChatRequest& r) {
  for (const auto& m : r.messages)
    if (!m.images.empty()) return true;
  return false;
}

std::string prompt_text(const ChatRequest& r, const std::optional<Sesion>& sesion) {
  if (sesion && sesion->kind == Sesion::Kind::Reanudar) {
    for (auto it = r.messages.rbegin(); it != r.messages.rend(); ++it)
      if (it->role == Role::User) return it->content;
    return {};
  }
  if (r.messages.size() >= 2) {
    std::string t;
    for (const auto& m : r.messages) {
      t += m.role == Role::User ? "Usuario" : "Asistente";
      t += ": ";
      t += m.content;
      t += "\n\n";
    }
    return t + "Asistente:";
  }
  if (r.messages.size() == 1) return r.messages.front().content;
  return {};
}

}  // namespace

ClaudeCliClient ClaudeCliClient::create() {
  ClaudeCliClient c;
  if (const char* bin = std::getenv("CLAUDE_CLI_BIN"); bin != nullptr && platform_unicode::is_well_formed_utf8(bin)) {
    c.bin_ = bin;
  }
  return c;
}

ClaudeCliClient ClaudeCliClient::with_model(std::string model) && {
  if (!blank(model)) {
    id_modelo_ = "claude-cli:" + model;
    modelo_ = std::move(model);
  }
  return std::move(*this);
}
ClaudeCliClient ClaudeCliClient::with_bin(std::string bin) && {
  bin_ = std::move(bin);
  return std::move(*this);
}
ClaudeCliClient ClaudeCliClient::with_sesion(Sesion sesion) && {
  sesion_ = std::move(sesion);
  return std::move(*this);
}
ClaudeCliClient ClaudeCliClient::with_herramientas_permitidas(std::vector<std::string> tools) && {
  herramientas_permitidas_ = std::move(tools);
  return std::move(*this);
}
ClaudeCliClient ClaudeCliClient::with_entorno(std::vector<std::pair<std::string, std::string>> env) && {
  entorno_ = std::move(env);
  return std::move(*this);
}
ClaudeCliClient ClaudeCliClient::with_directorio(fs::path dir) && {
  directorio_ = std::move(dir);
  return std::move(*this);
}
ClaudeCliClient ClaudeCliClient::with_mcp_config(fs::path path) && {
  mcp_config_ = std::move(path);
  return std::move(*this);
}
ClaudeCliClient ClaudeCliClient::with_modo(Modo modo) && {
  modo_ = modo;
  return std::move(*this);
}

ClaudeCliClient ClaudeCliClient::clone_sin_sesion() const {
  ClaudeCliClient c = *this;
  c.sesion_.reset();
  return c;
}

std::expected<fs::path, std::string> directorio_privado() { return private_dirs().current(); }

ClaudeCliClient::Preparado ClaudeCliClient::preparar_prompt(const ChatRequest& request) const {
  const std::uint64_t n = LLAMADA.fetch_add(1);
  const auto pid = static_cast<std::uint32_t>(::getpid());
  const auto dir = directorio_privado();
  Preparado p;
  for (std::size_t mi = 0; dir && mi < request.messages.size(); ++mi) {
    const auto& images = request.messages[mi].images;
    for (std::size_t ii = 0; ii < images.size(); ++ii) {
      const auto bytes = platform_base64::decode(images[ii].data);
      if (!bytes) continue;
      const fs::path file = *dir / ("plova-claude-img-" + std::to_string(pid) + "-" + std::to_string(n) + "-" +
                                   std::to_string(mi) + "-" + std::to_string(ii) + "." +
                                   std::string(extension(images[ii].media_type)));
      if (write_new_file(file, *bytes)) p.imagenes.push_back(file);
    }
  }
  const std::string text = prompt_text(request, sesion_);
  if (p.imagenes.empty()) {
    p.prompt = text;
  } else {
    p.prompt = "Imágenes adjuntas (abrilas con tu herramienta Read):\n";
    for (std::size_t i = 0; i < p.imagenes.size(); ++i) {
      if (i > 0) p.prompt += "\n";
      p.prompt += "- " + p.imagenes[i].string();
    }
    p.prompt += "\n\n" + text;
  }
  return p;
}

platform_async::Command ClaudeCliClient::armar_cmd(const ChatRequest& request,
                                                   std::span<const std::string_view> output_flags) const {
  platform_async::Command cmd(bin_);
  std::string prompt = preparar_prompt(request).prompt;
  cmd.arg("-p");
  for (auto f : output_flags) cmd.arg(std::string(f));
  if (modelo_) cmd.arg("--model").arg(*modelo_);
  if (request.system && !blank(*request.system)) {
    cmd.arg(modo_ == Modo::SoloTexto ? "--system-prompt" : "--append-system-prompt").arg(*request.system);
  }
  if (sesion_) cmd.arg(sesion_->kind == Sesion::Kind::Nueva ? "--session-id" : "--resume").arg(sesion_->id);
  if (mcp_config_) {
    cmd.arg("--mcp-config").arg(mcp_config_->string());
    if (modo_ == Modo::AceptaEdiciones || modo_ == Modo::SinPermisos) cmd.arg("--strict-mcp-config");
  }
  if (!herramientas_permitidas_.empty()) {
    cmd.arg("--allowedTools");
    for (const auto& t : herramientas_permitidas_) cmd.arg(t);
  }
  switch (modo_) {
    case Modo::SoloTexto: {
      cmd.arg("--strict-mcp-config").arg("--disallowedTools");
      // With images attached, the program must be able to open their files.
      const bool images = carries_images(request);
      for (auto t : kTodasLasHerramientas)
        if (!(images && t == "Read")) cmd.arg(std::string(t));
      break;
    }
    case Modo::SoloLectura:
      cmd.arg("--strict-mcp-config").arg("--disallowedTools");
      for (auto t : kHerramientasQueEscriben) cmd.arg(std::string(t));
      break;
    case Modo::AceptaEdiciones: cmd.arg("--permission-mode").arg("acceptEdits"); break;
    case Modo::SinPermisos: cmd.arg("--permission-mode").arg("bypassPermissions"); break;
  }
  // Every option above, then the end of options: a prompt that begins with
  // "-" (a user's text, or the last turn of a resumed conversation) is read
  // as text, never as a switch.
  cmd.arg("--").arg(std::move(prompt));
  for (auto name : kForeignKeys) cmd.env_remove(std::string(name));
  for (const auto& [name, value] : entorno_) cmd.env_var(name, value);
  if (modo_ != Modo::SoloTexto && directorio_) {
    cmd.dir(*directorio_);
  } else if (auto dir = directorio_privado()) {
    cmd.dir(*dir);
  } else {
    // complete and stream refuse to run without the private directory; a
    // command prepared here anyway runs where nobody else can plant files.
    cmd.dir("/");
  }
  cmd.out = platform_async::Stdio::Piped;
  cmd.err = platform_async::Stdio::Piped;
  return cmd;
}

std::string debug(const ClaudeCliClient& c) {
  using platform_base::debug_quote;
  auto opt = [](const auto& o, auto show) { return o ? "Some(" + show(*o) + ")" : std::string("None"); };
  std::string tools = "[";
  for (std::size_t i = 0; i < c.herramientas_permitidas_.size(); ++i)
    tools += (i ? ", " : "") + debug_quote(c.herramientas_permitidas_[i]);
  std::string env = "[";
  for (std::size_t i = 0; i < c.entorno_.size(); ++i) env += (i ? ", (" : "(") + debug_quote(c.entorno_[i].first) + ", \"***\")";
  static constexpr std::array<std::string_view, 4> kModos = {"SoloTexto", "SoloLectura", "AceptaEdiciones", "SinPermisos"};
  return "ClaudeCliClient { bin: " + debug_quote(c.bin_) + ", id_modelo: " + debug_quote(c.id_modelo_) +
         ", modelo: " + opt(c.modelo_, [](const std::string& s) { return debug_quote(s); }) + ", sesion: " +
         opt(c.sesion_,
             [](const Sesion& s) {
               return std::string(s.kind == Sesion::Kind::Nueva ? "Nueva(" : "Reanudar(") + debug_quote(s.id) + ")";
             }) +
         ", herramientas_permitidas: " + tools + "], entorno: " + env + "], directorio: " +
         opt(c.directorio_, [](const fs::path& p) { return debug_quote(p.string()); }) + ", mcp_config: " +
         opt(c.mcp_config_, [](const fs::path& p) { return debug_quote(p.string()); }) +
         ", modo: " + std::string(kModos[static_cast<std::size_t>(c.modo_)]) + " }";
}

void PrintTo(const ClaudeCliClient& c, std::ostream* os) { *os << debug(c); }

}  // namespace zarko_llm_claude_cli
