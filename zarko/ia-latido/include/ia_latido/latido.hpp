#pragma once
// ia_latido — the activity beacon the ecosystem's programs share: a file per
// language-model call in flight, and each application's last result.
//
//   raiz()                    "dorvenka-ia" in XDG_RUNTIME_DIR when that is
//                             the user's own private directory, else (unset,
//                             empty, relative, missing, another user's)
//                             "dorvenka-ia-{effective uid}" in the first safe
//                             temporary base (platform_xdg::temp_bases:
//                             TMPDIR when absolute and safe, else /tmp), and
//                             in the temporary directory when none is safe
//                             (where the checks below then refuse it);
//                             every directory the beacon makes is 0700
//   app_por_defecto()         DORVENKA_APP cleaned when it is not blank, else
//                             the executable's file name cleaned, else "?"
//   limpio(text)              control characters (U+0000–U+001F, U+007F–U+009F)
//                             and "/" become "-", white space is trimmed, and
//                             nothing left is "?"
//   SEQ                       the process's call counter, from 0
//   anunciar(app, backend, model)        anunciar_en(raiz(), …)
//   anunciar_auto(backend, model)        with app_por_defecto()
//   anunciar_en(root, app, backend, model)
//                             writes "uso/{app}-{pid}-{seq}" holding
//                             "app\tbackend\tmodel\tstart_us\n"; never fails
//   Latido::ok() / fallo(error)
//                             writes "ultimo/{app}" holding
//                             "app\tok|err\tend_us\tbackend\tmodel\tduration_ms\terror\n"
//                             (error: its first line, cleaned) and removes the
//                             usage file
//   ~Latido                   unclosed: removes the usage file, writes nothing
//
// Every failure is swallowed: the call goes on unobserved. Before anything is
// written, read or removed, the root and its "uso" and "ultimo" must each be
// private by platform_xdg's rules: a directory of the effective user that no
// one else may enter, reached through no symbolic link, whose parents are a
// safe temporary base (platform_xdg::is_private_dir and is_temp_base); the
// beacon creates them with mode 0700 and otherwise leaves them alone. Files are written whole under a dot-prefixed temporary name and
// renamed into place with mode 0600, so no reader ever meets a partial line
// and readers skip dot-prefixed names.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ia_latido {

// The process's call counter; every announcement takes the next value.
inline std::atomic<std::uint64_t> SEQ{0};

std::filesystem::path raiz();
std::string app_por_defecto();
std::string limpio(std::string_view text);

class Latido {
 public:
  Latido(Latido&& o) noexcept;
  Latido& operator=(Latido&&) = delete;
  Latido(const Latido&) = delete;
  ~Latido();

  void ok() &&;
  void fallo(std::string_view error) &&;

  const std::filesystem::path& raiz() const { return raiz_; }
  const std::string& app() const { return app_; }
  const std::string& backend() const { return backend_; }
  const std::string& model() const { return model_; }
  const std::optional<std::filesystem::path>& archivo() const { return archivo_; }
  std::uint64_t inicio() const { return inicio_; }

 private:
  Latido() = default;
  friend Latido anunciar_en(const std::filesystem::path&, std::string_view, std::string_view, std::string_view);
  void cerrar(std::string_view estado, std::string_view error);
  void quitar_uso();

  std::filesystem::path raiz_;
  std::string app_, backend_, model_;
  std::optional<std::filesystem::path> archivo_;
  std::uint64_t inicio_ = 0;
};

Latido anunciar(std::string_view app, std::string_view backend, std::string_view model);
Latido anunciar_auto(std::string_view backend, std::string_view model);
Latido anunciar_en(const std::filesystem::path& raiz, std::string_view app, std::string_view backend,
                   std::string_view model);

}  // namespace ia_latido
