/*
 * Keeps a call visible to other processes through small tab-separated files: one under "uso" while
 * the call is open, one under "ultimo" with the last result of its app. anunciar_en cleans the
 * names, stamps the start and writes the first; ok and fallo end in cerrar, which writes the
 * second and then removes the first. A Latido dropped without either still removes its usage file
 * in the destructor. Directories are checked again before each write and removal, and a refusal
 * raises no error: the Latido just holds no file.
 */
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "detail/seams.hpp"
#include "ia_latido/latido.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"
#include "platform_xdg/xdg.hpp"

namespace ia_latido {

namespace fs = std::filesystem;

namespace {

constexpr fs::perms kSoloDueno = fs::perms::owner_read | fs::perms::owner_write;

void write_line(const fs::path& file, const std::string& line) {
  (void)platform_atomic_file::replace_whole(file, line, kSoloDueno);
}

}  // namespace

fs::path raiz() {
  // The effective uid, not the UID variable: shells set that without exporting
  // it, and every user would then share (and the first one own) "dorvenka-ia-0".
  const std::string propio = "dorvenka-ia-" + std::to_string(::geteuid());
  if (const auto bases = platform_xdg::temp_bases()) {
    // A runtime directory belongs to one user, so the plain name will do; any other base may be
    // shared and needs the uid in the name.
    const platform_xdg::TempBase& base = bases->front();
    return base.runtime ? base.dir / "dorvenka-ia" : base.dir / propio;
  }
  // No safe place: the name in the temporary directory, which the checks
  // before every write and read then refuse.
  return platform_xdg::temp_dir() / propio;
}

// Tabs and line ends separate fields and records and '/' separates path levels, so each becomes
// '-', as other control characters do: "a/b\tc" gives "a-b-c".
std::string limpio(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto d = platform_unicode::decode_utf8(text, i);
    const char32_t c = d.scalar;
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == U'/') {
      out += '-';
    } else {
      platform_unicode::append_utf8(out, c);
    }
    i += d.length;
  }
  // Trimming comes after the replacement, so a lone U+0085, a control as well as white space,
  // gives "-" and not "?".
  const std::string_view t = platform_unicode::trim_white_space(out);
  return t.empty() ? std::string("?") : std::string(t);
}

std::string app_por_defecto() {
  if (const char* app = std::getenv("DORVENKA_APP");
      app != nullptr && platform_unicode::is_well_formed_utf8(app) && !platform_unicode::trim_white_space(app).empty()) {
    return limpio(app);
  }
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.filename().empty()) return "?";
  return limpio(platform_unicode::well_formed_utf8(exe.filename().string()));
}

// A moved-from optional still holds a value, so archivo_ is emptied by exchange; otherwise the
// source's destructor would remove the file the new object owns.
Latido::Latido(Latido&& o) noexcept
    : raiz_(std::move(o.raiz_)),
      app_(std::move(o.app_)),
      backend_(std::move(o.backend_)),
      model_(std::move(o.model_)),
      archivo_(std::exchange(o.archivo_, std::nullopt)),
      inicio_(o.inicio_) {}

Latido::~Latido() { quitar_uso(); }

void Latido::quitar_uso() {
  if (!archivo_) return;
  if (detail::directorio_fiable(raiz_) && detail::directorio_fiable(archivo_->parent_path())) {
    std::error_code ec;
    fs::remove(*archivo_, ec);
  }
  archivo_.reset();
}

void Latido::cerrar(std::string_view estado, std::string_view error) {
  const std::uint64_t fin = detail::ahora_us();
  // Microseconds to whole milliseconds; a clock set back during the call gives 0 instead of a
  // wrapped unsigned difference.
  const std::uint64_t duracion = fin >= inicio_ ? (fin - inicio_) / 1000 : 0;
  const fs::path dir = raiz_ / "ultimo";
  // The result is written before the usage file goes, so a successful write leaves no gap in which
  // a reader finds neither.
  if (detail::preparar_directorio(raiz_) && detail::preparar_directorio(dir)) {
    write_line(dir / app_, app_ + "\t" + std::string(estado) + "\t" + std::to_string(fin) + "\t" + backend_ + "\t" +
                               model_ + "\t" + std::to_string(duracion) + "\t" + limpio(detail::primera_linea(error)) + "\n");
  }
  quitar_uso();
}

void Latido::ok() && { cerrar("ok", ""); }
void Latido::fallo(std::string_view error) && { cerrar("err", error); }

Latido anunciar_en(const fs::path& root, std::string_view app, std::string_view backend, std::string_view model) {
  Latido l;
  l.raiz_ = root;
  l.app_ = limpio(app);
  l.backend_ = limpio(backend);
  l.model_ = limpio(model);
  l.inicio_ = detail::ahora_us();
  const std::uint64_t seq = SEQ.fetch_add(1);
  const fs::path dir = root / "uso";
  if (detail::preparar_directorio(root) && detail::preparar_directorio(dir)) {
    const fs::path file = dir / (l.app_ + "-" + std::to_string(static_cast<std::uint32_t>(::getpid())) + "-" +
                                 std::to_string(seq));
    const std::string line = l.app_ + "\t" + l.backend_ + "\t" + l.model_ + "\t" + std::to_string(l.inicio_) + "\n";
    // Set only after a successful write, so quitar_uso never removes a file this object did not
    // make.
    if (platform_atomic_file::replace_whole(file, line, kSoloDueno)) l.archivo_ = file;
  }
  return l;
}

Latido anunciar(std::string_view app, std::string_view backend, std::string_view model) {
  return anunciar_en(raiz(), app, backend, model);
}

Latido anunciar_auto(std::string_view backend, std::string_view model) {
  return anunciar_en(raiz(), app_por_defecto(), backend, model);
}

}  // namespace ia_latido
