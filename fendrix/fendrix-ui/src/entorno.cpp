/*
 * Reads settings from environment variables and turns them into flags, intervals and thresholds.
 * leer fetches the text, a rule interprets it, and an accessor keeps the result in a static local,
 * so changing the environment after an accessor's first call doesn't affect it. The rules treat
 * unset, empty and "0" differently, so moving a setting to another rule changes what existing
 * values mean.
 */
#include "fendrix_ui/entorno.hpp"

#include <charconv>
#include <cstdlib>

#include "fendrix_ui/eventloop/perf.hpp"
#include "fendrix_ui/eventloop/vigia.hpp"
#include "platform_unicode/utf8.hpp"

namespace fendrix_ui::entorno {

std::optional<std::string> leer(const char* name) {
  const char* v = std::getenv(name);
  // Text that isn't well-formed UTF-8 counts as unset.
  if (v == nullptr || !platform_unicode::is_well_formed_utf8(v)) return std::nullopt;
  return std::string(v);
}

// Presence alone decides, so a variable set to "0" or to nothing still turns its flag on.
bool regla_presente(const std::optional<std::string>& v) { return v.has_value(); }

// On by default: unset, empty and even "OFF" count as on, because the three words are matched
// exactly.
bool regla_salvo_apagado(const std::optional<std::string>& v) {
  return !(v && (*v == "0" || *v == "no" || *v == "off"));
}

std::optional<std::uint64_t> regla_intervalo(const std::optional<std::string>& v, std::uint64_t fallback) {
  // These values switch the interval off, while unusable text gives the fallback. With a fallback
  // of 60, "+30" gives 30, and "1", "abc" and "00" give 60.
  if (!v || v->empty() || *v == "0") return std::nullopt;
  std::string_view s = *v;
  if (s.front() == '+') s.remove_prefix(1);
  std::uint64_t n = 0;
  // from_chars takes no sign for unsigned types, so "-3" and "+-3" fail here.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || ec != std::errc{} || end != s.data() + s.size() || n < 2) return fallback;
  return n;
}

double regla_umbral(const std::optional<std::string>& v, double def) {
  if (!v || v->empty()) return def;
  std::string_view s = *v;
  if (s.front() == '+') {
    s.remove_prefix(1);
    // from_chars accepts a minus sign for doubles, so "+-3" must be refused here once its plus is
    // gone; a plain "-3" parses and gives a negative threshold.
    if (!s.empty() && s.front() == '-') return def;
  }
  double x = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
  if (s.empty() || ec != std::errc{} || end != s.data() + s.size()) return def;
  return x;
}

// Unlike the on-by-default rule, unset means off here; an empty value or "no" means on.
bool regla_sonda(const std::optional<std::string>& v) { return v && *v != "0"; }

}  // namespace fendrix_ui::entorno

// Each cell is a function-local constant: initialised once, thread-safely, on
// first use, and trivially destructible, so threads still running at exit
// read it safely.
namespace fendrix_ui::eventloop::redraw {
bool over_debug() {
  static const bool v = entorno::regla_presente(entorno::leer("FENDRIX_DEBUG_OVER"));
  return v;
}
bool over_nocache() {
  static const bool v = entorno::regla_presente(entorno::leer("FENDRIX_OVER_NOCACHE"));
  return v;
}
bool over_fullframe() {
  static const bool v = entorno::regla_presente(entorno::leer("FENDRIX_OVER_FULLFRAME"));
  return v;
}
bool over_off() {
  static const bool v = entorno::regla_presente(entorno::leer("FENDRIX_OVER_OFF"));
  return v;
}
bool skip_habilitado() {
  static const bool v = entorno::regla_presente(entorno::leer("FENDRIX_SKIP"));
  return v;
}
bool raster_entero() {
  static const bool v = entorno::regla_presente(entorno::leer("FENDRIX_RASTER_ENTERO"));
  return v;
}
}  // namespace fendrix_ui::eventloop::redraw

namespace fendrix_ui::eventloop {
bool modo_vsync_activo() {
  static const bool v = entorno::regla_salvo_apagado(entorno::leer("FENDRIX_VSYNC_FRAMES"));
  return v;
}
bool frame_callback_activo() {
  static const bool v = entorno::regla_salvo_apagado(entorno::leer("FENDRIX_FRAME_CALLBACK"));
  return v;
}
}  // namespace fendrix_ui::eventloop

namespace fendrix_ui::eventloop::perf {
std::optional<std::uint64_t> interval() {
  static const std::optional<std::uint64_t> v = entorno::regla_intervalo(entorno::leer("FENDRIX_PERF"), 60);
  return v;
}
std::optional<std::uint64_t> boundary_hint() {
  static const std::optional<std::uint64_t> v =
      entorno::regla_intervalo(entorno::leer("FENDRIX_BOUNDARY_HINT"), 120);
  return v;
}
}  // namespace fendrix_ui::eventloop::perf

namespace fendrix_ui::eventloop::vigia {
double umbral_ms() {
  static const double v = entorno::regla_umbral(entorno::leer("FENDRIX_UI_SLOW_MS"), 100.0);
  return v;
}
double umbral_view_ms() {
  // The default is the length of one frame at 60 Hz, about 16.7 ms.
  static const double v = entorno::regla_umbral(entorno::leer("FENDRIX_UI_SLOW_VIEW_MS"), 1000.0 / 60.0);
  return v;
}
}  // namespace fendrix_ui::eventloop::vigia

namespace fendrix_ui::input {
bool click_diag_enabled() {
  static const bool v = entorno::regla_presente(entorno::leer("MEDIA_CLICK_DIAG"));
  return v;
}
}  // namespace fendrix_ui::input

namespace fendrix_ui::helpers {
bool sonda_teclas_activa() {
  static const bool v = entorno::regla_sonda(entorno::leer("FENDRIX_DEBUG_KEY"));
  return v;
}
}  // namespace fendrix_ui::helpers
