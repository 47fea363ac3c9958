/*
 * Warns when an update or a view takes too long on its thread, without repeating itself on each
 * slow call. avisar and avisar_vista borrow the thread's record, let it decide whether the call
 * deserves a line, and write that line after giving the record back. A site is reported on its
 * first slow call and afterwards when it beats its own worst time. The record is per thread, so
 * the counts of different threads are not added up.
 */
#include "fendrix_ui/eventloop/vigia.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "fendrix_hal/aviso.hpp"
#include "platform_base/stop.hpp"

namespace fendrix_ui::eventloop::vigia {

namespace {

// The thread's record. The flags are trivially destructible, so they still
// read correctly while the thread's other locals are being destroyed.
struct Celda {
  Vigia vigia;
  ~Celda();
};
constinit thread_local bool celda_en_uso = false;
constinit thread_local bool celda_destruida = false;
Celda::~Celda() { celda_destruida = true; }
thread_local Celda VIGIA;

// Cleared by the thread's first slow view().
constinit thread_local bool PRIMER_VIEW = true;

// Scoped, exclusive access to the thread's record. A second borrow while one is alive, or one
// after the record's destruction, ends in platform_base::stop.
class Prestamo {
 public:
  Prestamo() {
    // This check precedes the access to VIGIA, which would otherwise reach an object whose
    // lifetime is over.
    if (celda_destruida) platform_base::stop("el vigía del hilo se usó durante su destrucción");
    if (celda_en_uso) platform_base::stop("already borrowed: BorrowMutError");
    celda_en_uso = true;
  }
  ~Prestamo() { celda_en_uso = false; }
  Prestamo(const Prestamo&) = delete;
  Prestamo& operator=(const Prestamo&) = delete;
  Vigia& operator*() const { return VIGIA.vigia; }
};

// A view of 20 ms allows at most 50 fps; the lower bound keeps a time of 0 from dividing by zero.
double techo_fps(double ms) { return 1000.0 / std::max(ms, 1e-9); }

// Finds or creates the site's entry and counts the call; the line to write
// comes from `primera` on the site's first slow call and from `peor` when
// the call beats the site's worst.
template <class Primera, class Peor_>
std::optional<std::string> anotar(Vigia& v, std::string_view sitio, double ms, double umbral, Primera primera,
                                  Peor_ peor) {
  // The negated comparisons also reject NaN, and a threshold of 0 or less turns the warnings off.
  // Calls under the threshold are not counted.
  if (!(umbral > 0.0) || !(ms >= umbral)) return std::nullopt;
  auto it = v.peores.find(std::string(sitio));
  if (it == v.peores.end()) it = v.peores.emplace(std::string(sitio), Peor{}).first;
  Peor& p = it->second;
  p.veces += 1;
  // With a threshold of 16, calls of 20, 18 and 30 ms give the first line, nothing, and then a
  // worst-so-far line that says 3 times.
  if (p.veces == 1) {
    p.peor_ms = ms;
    return primera();
  }
  if (!(ms > p.peor_ms)) return std::nullopt;
  p.peor_ms = ms;
  return peor(p.veces);
}

}  // namespace

// Keeps what follows the last marker: a/fendrix-ui/src/b.cpp becomes src/b.cpp. A path without the
// marker is returned whole.
std::string nombre_corto(std::string_view path) {
  constexpr std::string_view marca = "fendrix-ui/";
  const auto pos = path.rfind(marca);
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + marca.size()));
}

std::optional<std::string> Vigia::registrar(std::string_view sitio, double ms, double umbral) {
  return anotar(
      *this, sitio, ms, umbral,
      [&] {
        return fmt::format(
            "fendrix: update bloqueó el hilo de UI {:.0f} ms ({}) — el trabajo pesado va a un worker (ver "
            "COMPUTO-FUERA-DEL-HILO-UI.md)",
            ms, sitio);
      },
      [&](std::uint32_t veces) {
        return fmt::format("fendrix: update bloqueó el hilo de UI {:.0f} ms ({}) — peor de {} veces en este sitio",
                           ms, sitio, veces);
      });
}

// Uses the same table as registrar, so a label equal to a site's text would share its count and
// worst time.
std::optional<std::string> Vigia::registrar_vista(std::string_view etiqueta, double ms, double umbral) {
  const double fps = techo_fps(ms);
  return anotar(
      *this, etiqueta, ms, umbral,
      [&] {
        return fmt::format(
            "fendrix: {} tardó {:.1f} ms y corre en CADA cuadro — si la ventana repinta en continuo, eso es un "
            "techo de {:.0f} fps; el trabajo pesado se precomputa en `update` o va a un worker (ver "
            "COMPUTO-FUERA-DEL-HILO-UI.md)",
            etiqueta, ms, fps);
      },
      [&](std::uint32_t veces) {
        return fmt::format("fendrix: {} tardó {:.1f} ms (techo {:.0f} fps) — peor de {} cuadros", etiqueta, ms, fps,
                           veces);
      });
}

void avisar(std::string_view sitio, double ms, double umbral) {
  std::optional<std::string> linea;
  {
    Prestamo v;
    linea = (*v).registrar(sitio, ms, umbral);
  }
  if (linea) fendrix_hal::aviso::escribir("{}", *linea);
}

void avisar_vista(std::string_view etiqueta, double ms, double umbral) {
  std::optional<std::string> linea;
  {
    Prestamo v;
    linea = (*v).registrar_vista(etiqueta, ms, umbral);
  }
  if (linea) fendrix_hal::aviso::escribir("{}", *linea);
}

void avisar_vista_primera(double ms) {
  fendrix_hal::aviso::escribir(
      "fendrix: el primer {} tardó {:.1f} ms — incluye cachés frías (fuentes), así que todavía no dice nada sobre "
      "el régimen. Si se repite, se avisa de nuevo",
      "view()", ms);
}

namespace detail {

std::string sitio(const std::source_location& loc) {
  return fmt::format("{}:{}", nombre_corto(loc.file_name()), loc.line());
}

// True for the thread's first call and false afterwards, because asking also clears the flag.
bool tomar_primer_view() { return std::exchange(PRIMER_VIEW, false); }

}  // namespace detail
}  // namespace fendrix_ui::eventloop::vigia
