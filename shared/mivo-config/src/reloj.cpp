// The recording clock: its file, its cached read, the staged and gradient
// times, and the start, end, stake and removal changes.

#include "mivo_config/reloj.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform_atomic_file/atomic_file.hpp"
#include "platform_json/read.hpp"
#include "platform_tz/zones.hpp"
#include "platform_unicode/white_space.hpp"
#include "platform_xdg/xdg.hpp"
#include "seams.hpp"

namespace mivo_config::reloj {

namespace pj = platform_json;
namespace fs = std::filesystem;

// --- the record -----------------------------------------------------------------

const Estaca* RelojDeGrabacion::estaca(std::uint32_t n) const {
  // Stakes are found by their number, not by their position, because removals leave gaps: after
  // stake 1 of 0, 1, 2 goes, number 2 sits at index 1. With repeated numbers the first match wins.
  // The pointer leads into `estacas`, so adding or clearing stakes makes it invalid.
  const auto it = std::find_if(estacas.begin(), estacas.end(), [n](const Estaca& e) { return e.n == n; });
  return it == estacas.end() ? nullptr : &*it;
}

// A chosen stake counts only while it is still in the list; otherwise the stake the last take
// hangs from is returned, without checking that it exists.
std::optional<std::uint32_t> RelojDeGrabacion::partida() const {
  if (desde && estaca(*desde) != nullptr) return desde;
  return toma_desde;
}

// One past the highest number in use, or 0 without stakes: 0, 1, 5 gives 6. Gaps below the highest
// are not refilled, so a new stake cannot collide with one that others still name in `desde`.
std::uint32_t RelojDeGrabacion::proxima() const {
  std::uint32_t next = 0;
  for (const Estaca& e : estacas) next = std::max(next, e.n + 1);
  return next;
}

// --- the file ---------------------------------------------------------------------

namespace {

pj::Value optional_number(const std::optional<std::uint32_t>& n) { return n ? pj::Value(*n) : pj::Value(); }

// Appends without looking for the key. Each key must be added once per object, since the parser
// refuses a repeated one and the whole clock would then read as empty.
void add(pj::Value::Object& o, std::string_view key, pj::Value v) { o.push_back({std::string(key), std::move(v), {}}); }

pj::Result read_stake(const pj::Value& v, Estaca& out) {
  if (v.get<pj::Value::Object>() == nullptr) return std::unexpected(pj::detail::invalid_type(v, "struct Estaca"));
  static constexpr std::array<pj::Field<Estaca>, 6> kFields = {
      pj::field<&Estaca::n>("n"),
      pj::field<&Estaca::hora>("hora"),
      pj::field<&Estaca::gradiente>("gradiente"),
      pj::field<&Estaca::desde>("desde", pj::Missing::Default),
      pj::field<&Estaca::creada>("creada", pj::Missing::Default),
      pj::field<&Estaca::archivo>("archivo", pj::Missing::Default),
  };
  return pj::read_record(v, "struct Estaca", kFields, out);
}

// The stakes are built aside and moved into `out` only when all of them were read, so a bad one
// leaves `out.estacas` as it was. Its error then makes reloj_del_texto drop the whole clock.
pj::Result read_stakes(const pj::Value& v, RelojDeGrabacion& out) {
  const auto* a = v.get<pj::Value::Array>();
  if (a == nullptr) return std::unexpected(pj::detail::invalid_type(v, "a sequence"));
  std::vector<Estaca> stakes(a->size());
  for (std::size_t i = 0; i < a->size(); ++i) {
    if (auto r = read_stake((*a)[i], stakes[i]); !r) return r;
  }
  out.estacas = std::move(stakes);
  return {};
}

}  // namespace

// The keys written here must match the tables in read_stake and reloj_del_texto. Most fields there
// may be missing, so a key renamed on one side alone would lose its value without an error.
std::string texto_del_reloj(const RelojDeGrabacion& r) {
  pj::Value::Array stakes;
  for (const Estaca& e : r.estacas) {
    pj::Value::Object s;
    add(s, "n", pj::Value(e.n));
    add(s, "hora", pj::Value(e.hora));
    add(s, "gradiente", pj::Value(e.gradiente));
    add(s, "desde", optional_number(e.desde));
    add(s, "creada", pj::Value(e.creada));
    add(s, "archivo", pj::Value(e.archivo));
    stakes.emplace_back(std::move(s));
  }
  pj::Value::Object o;
  add(o, "grabando", pj::Value(r.grabando));
  add(o, "real_inicio", pj::Value(r.real_inicio));
  add(o, "hora_inicio", pj::Value(r.hora_inicio));
  add(o, "gradiente_inicio", pj::Value(r.gradiente_inicio));
  add(o, "velocidad", pj::Value(r.velocidad));
  add(o, "arco", pj::Value(r.arco));
  add(o, "hora_pedida", pj::Value(r.hora_pedida));
  add(o, "hora_fin", pj::Value(r.hora_fin));
  add(o, "gradiente_fin", pj::Value(r.gradiente_fin));
  add(o, "estacas", pj::Value(std::move(stakes)));
  add(o, "desde", optional_number(r.desde));
  add(o, "toma_desde", optional_number(r.toma_desde));
  return pj::write_pretty(pj::Value(std::move(o)));
}

RelojDeGrabacion reloj_del_texto(std::string_view text) {
  using R = RelojDeGrabacion;
  constexpr auto D = pj::Missing::Default;
  static constexpr std::array<pj::Field<R>, 12> kFields = {
      pj::field<&R::grabando>("grabando", D),
      pj::field<&R::real_inicio>("real_inicio", D),
      pj::field<&R::hora_inicio>("hora_inicio", D),
      pj::field<&R::gradiente_inicio>("gradiente_inicio", D),
      pj::field<&R::velocidad>("velocidad", D),
      pj::field<&R::arco>("arco", D),
      pj::field<&R::hora_pedida>("hora_pedida", D),
      pj::field<&R::hora_fin>("hora_fin", D),
      pj::field<&R::gradiente_fin>("gradiente_fin", D),
      pj::Field<R>{"estacas", &read_stakes, D},
      pj::field<&R::desde>("desde", D),
      pj::field<&R::toma_desde>("toma_desde", D),
  };
  auto v = pj::parse(text);  // a repeated key is refused here
  if (!v || v->get<pj::Value::Object>() == nullptr) return {};
  R clock;
  // A failure may come after some fields were filled in, so a fresh clock is returned instead of
  // the partly read one.
  if (!pj::read_record(*v, "struct RelojDeGrabacion", kFields, clock)) return {};
  return clock;
}

std::optional<fs::path> ruta_del_reloj(const Base& base) {
  if (base) return *base / ".local" / "state" / "mivo" / "reloj-de-grabacion.json";
  const platform_xdg::ProjectDirs dirs = platform_xdg::project_dirs("mivo");
  // The state directory is preferred and the data directory is the fallback; with neither there is
  // no path, so reads give an empty clock and saves do nothing.
  const std::optional<fs::path>& dir = dirs.state ? dirs.state : dirs.data;
  if (!dir) return std::nullopt;
  return *dir / "reloj-de-grabacion.json";
}

// No path, an unreadable file and unusable text all end in the same default clock; the caller
// cannot tell them apart.
RelojDeGrabacion reloj_de_grabacion_en(const Base& base) {
  const auto path = ruta_del_reloj(base);
  if (!path) return {};
  auto bytes = platform_atomic_file::read_whole(*path);
  if (!bytes) return {};
  return reloj_del_texto(*bytes);
}

// Saving does not touch the cached read below: in this process reloj_de_grabacion may go on
// returning the former clock for up to half a second.
void guardar(const RelojDeGrabacion& reloj, const Base& base, const std::optional<Dueno>& dueno) {
  const auto path = ruta_del_reloj(base);
  if (!path) return;
  std::error_code ec;
  fs::create_directories(path->parent_path(), ec);  // a failure shows in the write, which is ignored too
  // An owner is only looked at for being there: on this platform nothing is
  // applied with it.
  (void)dueno;
  // A unique temporary beside the file, flushed and renamed into place:
  // programs saving at once never rename each other's half-written clock.
  (void)platform_atomic_file::replace_whole(*path, texto_del_reloj(reloj));
}

// --- the cached read --------------------------------------------------------------

namespace {

// `mutex` guards `entry`, which pairs the monotonic time of the read with the clock it gave. It is
// empty before the first read and after reset_clock_cache.
struct ClockCache {
  std::mutex mutex;
  std::optional<std::pair<std::chrono::nanoseconds, RelojDeGrabacion>> entry;
};
// Never destroyed: the exit handler that stops a settings watcher may have
// been registered before this was first used, and so run after it was
// destroyed, while the watcher's thread still reads the clock.
ClockCache& clock_cache() {
  static ClockCache* const cache = new ClockCache;
  return *cache;
}

}  // namespace

}  // namespace mivo_config::reloj

namespace mivo_config::detail {
void reset_clock_cache() {
  std::lock_guard lock(reloj::clock_cache().mutex);
  reloj::clock_cache().entry.reset();
}
}  // namespace mivo_config::detail

namespace mivo_config::reloj {

RelojDeGrabacion reloj_de_grabacion() {
  const std::chrono::nanoseconds now = detail::monotonic_now();
  ClockCache& cache = clock_cache();
  // The file is read with the lock held, so one thread reads it while the
  // others wait and then take the copy.
  std::lock_guard lock(cache.mutex);
  // `now` was taken before waiting for the lock, so another thread may have stored a later time
  // meanwhile. The difference is then negative, which is also below 500 ms, and the fresh copy is
  // used.
  if (cache.entry && now - cache.entry->first < std::chrono::milliseconds(500)) return cache.entry->second;
  RelojDeGrabacion clock = reloj_de_grabacion_en(std::nullopt);
  // A default clock is kept as well, so a missing file is not tried again on every call either.
  cache.entry = std::pair{now, clock};
  return clock;
}

// --- times ----------------------------------------------------------------------

double reloj_real() { return std::max(0.0, detail::real_now()); }

// While recording, staged time runs at real speed from `hora_inicio`: with real_inicio 1000 and
// hora_inicio 50000, real time 1010 gives 50010.
double reloj_ahora() {
  const RelojDeGrabacion clock = reloj_de_grabacion();
  const double now = reloj_real();
  return clock.grabando ? now - clock.real_inicio + clock.hora_inicio : now;
}

namespace {
// A speed in percent as a factor between 0 and 10.
double factor(std::uint32_t percent) { return static_cast<double>(std::min<std::uint32_t>(percent, 1000)) / 100.0; }
}  // namespace

double velocidad_del_escritorio(const MivoConfig& c) { return factor(c.accent_gradient_speed); }

// While recording, only the time since `real_inicio` is scaled: start 1000, speed 0.5 and
// gradiente_inicio 300 give 305 at 1010. Otherwise the whole epoch time is scaled, so a change of
// the desktop speed moves the gradient time at once.
double gradiente_en(const RelojDeGrabacion& reloj, const MivoConfig& c, double real) {
  if (reloj.grabando) return (real - reloj.real_inicio) * reloj.velocidad + reloj.gradiente_inicio;
  return real * velocidad_del_escritorio(c);
}

double tiempo_del_gradiente(const MivoConfig& c) { return gradiente_en(reloj_de_grabacion(), c, reloj_real()); }

std::uint32_t arco_del_gradiente(const MivoConfig& c) {
  const RelojDeGrabacion clock = reloj_de_grabacion();
  // An arc of 0 in the clock means none was set for the take, and the desktop's span applies.
  return clock.grabando && clock.arco != 0 ? clock.arco : c.accent_gradient_span;
}

// --- the requested time -----------------------------------------------------------

namespace {

// Reads `count` fields of 1 or 2 digits (4 for the first, the year),
// separated as the format says; the whole text must be used.
struct Reader {
  std::string_view s;
  std::size_t i = 0;

  // Takes as many digits as it can up to `max`. On failure `i` stays where it stopped, so a Reader
  // is not reused after one; parse_local makes a new one for each format.
  std::optional<int> digits(std::size_t min, std::size_t max) {
    std::size_t n = 0;
    int value = 0;
    while (i < s.size() && n < max && s[i] >= '0' && s[i] <= '9') {
      value = value * 10 + (s[i++] - '0');
      ++n;
    }
    if (n < min) return std::nullopt;
    return value;
  }
  bool literal(char c) {
    if (i >= s.size() || s[i] != c) return false;
    ++i;
    return true;
  }
  bool blanks() {
    const std::size_t from = i;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i > from;
  }
  bool done() const { return i == s.size(); }
};

// fields: 3 (date), 5 (date, hours, minutes) or 6 (with seconds).
std::optional<std::chrono::local_seconds> parse_local(std::string_view text, int fields) {
  using namespace std::chrono;
  Reader r{text};
  const auto y = r.digits(4, 4);
  if (!y || !r.literal('-')) return std::nullopt;
  const auto mo = r.digits(1, 2);
  if (!mo || !r.literal('-')) return std::nullopt;
  const auto d = r.digits(1, 2);
  if (!d) return std::nullopt;
  int h = 0, mi = 0, se = 0;
  if (fields >= 5) {
    if (!r.blanks()) return std::nullopt;
    const auto hh = r.digits(1, 2);
    if (!hh || !r.literal(':')) return std::nullopt;
    const auto mm = r.digits(1, 2);
    if (!mm) return std::nullopt;
    h = *hh;
    mi = *mm;
    if (fields == 6) {
      if (!r.literal(':')) return std::nullopt;
      const auto ss = r.digits(1, 2);
      if (!ss) return std::nullopt;
      se = *ss;
    }
  }
  // Leftover text refuses the format. Without this, "2024-05-01 10:30" would also pass as a bare
  // date and lose its time.
  if (!r.done()) return std::nullopt;
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
  // The digit counts alone would let 2023-02-30 or 24:00 through; ok() checks the day against its
  // month and year.
  if (!date.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
  return local_days{date} + hours{h} + minutes{mi} + seconds{se};
}

}  // namespace

std::optional<double> leer_hora_falsa(std::string_view text) {
  const std::string_view t = platform_unicode::trim_white_space(text);
  if (t.empty()) return std::nullopt;
  std::optional<std::chrono::local_seconds> local;
  for (int fields : {6, 5, 3}) {
    // The assignment is intended: the first format that fits stays in `local`, and after a full
    // miss it is empty.
    if ((local = parse_local(t, fields))) break;
  }
  if (!local) return std::nullopt;
  const auto info = platform_tz::resolve_local_here(*local);
  // A local time jumped over by a clock change never existed, so it counts as unreadable.
  if (!info || info->kind == platform_tz::LocalTimeKind::Skipped) return std::nullopt;
  // Unique: its one offset; repeated: the earlier instant, before the change.
  const auto utc = local->time_since_epoch().count() - info->earlier_offset_s;
  // The offset is subtracted: at -10800 s, 09:00 local becomes 12:00 UTC.
  return static_cast<double>(utc);
}

// --- changes --------------------------------------------------------------------

RelojDeGrabacion arranque(const RelojDeGrabacion& reloj, const MivoConfig& c, double ahora) {
  RelojDeGrabacion r = reloj;
  // The trimmed text is what gets compared and stored, so blanks around the same time do not make
  // it a new request.
  const std::string requested(platform_unicode::trim_white_space(c.recording_fake_time));
  const std::optional<double> named = leer_hora_falsa(requested);
  // Starting from a chosen stake resumes its hour and gradient. A readable requested time only
  // decides that the hour is staged; its own value is not used here.
  if (const Estaca* from = r.desde ? r.estaca(*r.desde) : nullptr) {
    r.hora_inicio = named ? from->hora : ahora;
    r.gradiente_inicio = from->gradiente;
    r.toma_desde = from->n;
  } else {
    // The same request again carries on where the last take ended: asked for 10:00 and stopped
    // after 90 s, the next take starts at 10:01:30. A changed text starts at its own time.
    const bool continues = requested == r.hora_pedida && r.hora_fin > 0;
    r.hora_inicio = named ? (continues ? r.hora_fin : *named) : ahora;
    // 0 means no take has ended yet. The gradient then starts at the value the desktop shows at
    // this moment, so it does not jump when recording begins.
    r.gradiente_inicio = r.gradiente_fin != 0 ? r.gradiente_fin : ahora * velocidad_del_escritorio(c);
    // The first take, or a new non-empty request, opens a stake without a parent or a file. In the
    // other cases `toma_desde` keeps its value, so the take continues the earlier line.
    if (r.estacas.empty() || (!requested.empty() && !continues)) {
      const std::uint32_t n = r.proxima();
      r.estacas.push_back(Estaca{"", std::nullopt, r.hora_inicio, r.gradiente_inicio, ahora, n});
      r.toma_desde = n;
    }
  }
  r.grabando = true;
  r.real_inicio = ahora;
  // Speed and arc are copied into the clock, so later edits of the settings do not alter a running
  // take, except that an arc of 0 still follows them.
  r.velocidad = factor(c.recording_gradient_speed);
  r.arco = c.recording_gradient_span;
  r.hora_pedida = requested;
  // The choice serves one take; `toma_desde` keeps the link to the stake.
  r.desde.reset();
  return r;
}

RelojDeGrabacion cierre(const RelojDeGrabacion& reloj, double ahora) {
  // Closing twice changes nothing; otherwise the end would move on with real time after the take
  // had stopped.
  if (!reloj.grabando) return reloj;
  RelojDeGrabacion r = reloj;
  const double elapsed = ahora - r.real_inicio;
  r.hora_fin = r.hora_inicio + elapsed;
  // Uses the speed stored at the start, as gradiente_en does, so the end equals the last value
  // shown: 300 at speed 0.5 for 90 s gives 345.
  r.gradiente_fin = r.gradiente_inicio + r.velocidad * elapsed;
  r.grabando = false;
  return r;
}

RelojDeGrabacion clavar(const RelojDeGrabacion& reloj, double ahora, std::string_view archivo) {
  // A running take is closed first, so the stake gets its end. With none running, the end of the
  // last take is used.
  RelojDeGrabacion r = cierre(reloj, ahora);
  const std::uint32_t n = r.proxima();
  r.estacas.push_back(Estaca{std::string(archivo), r.toma_desde, r.hora_fin, r.gradiente_fin, ahora, n});
  r.desde.reset();
  // The new stake's parent is the old `toma_desde`, read above; only then does it become the start
  // of the next take. Reversed, it would link to itself.
  r.toma_desde = n;
  return r;
}

// Returns the changed clock and the file names of the removed stakes that had one. Nothing is
// stored or deleted here.
std::pair<RelojDeGrabacion, std::vector<std::string>> quitar_estacas(const RelojDeGrabacion& reloj,
                                                                     std::span<const std::uint32_t> numeros) {
  const auto removed = [&](std::uint32_t n) { return std::find(numeros.begin(), numeros.end(), n) != numeros.end(); };
  std::vector<std::string> files;
  RelojDeGrabacion r = reloj;
  r.estacas.clear();
  for (const Estaca& e : reloj.estacas) {
    if (!removed(e.n)) {
      r.estacas.push_back(e);
    } else if (!e.archivo.empty()) {
      files.push_back(e.archivo);
    }
  }
  // With no stake left the whole clock starts anew, ends and recording flag included.
  if (r.estacas.empty()) return {RelojDeGrabacion{}, std::move(files)};
  const std::optional<std::uint32_t> start = reloj.partida();
  if (!start || !removed(*start)) return {std::move(r), std::move(files)};
  // Walk back along `desde` to the first stake that survives. A hand-edited
  // file may link in a cycle: more links than stakes ends the walk.
  std::optional<std::uint32_t> reached;
  // The walk reads `reloj`, not `r`, because the links of removed stakes are needed. With 2 linked
  // to 1 and 1 to 0, removing 2 and 1 goes from 2 over 1 and stops at 0.
  std::uint32_t at = *start;
  for (std::size_t links = 0; links <= reloj.estacas.size(); ++links) {
    const Estaca* stake = reloj.estaca(at);
    if (stake == nullptr || !stake->desde) break;
    at = *stake->desde;
    if (!removed(at)) {
      // A link may name a stake that is not in the list; it was not removed, yet it cannot be a
      // start.
      if (reloj.estaca(at) != nullptr) reached = at;
      break;
    }
  }
  r.desde = reached;
  r.toma_desde = reached;
  return {std::move(r), std::move(files)};
}

// --- stored operations ------------------------------------------------------------

void empezar_grabacion_en(const Base& base, const std::optional<Dueno>& dueno, const MivoConfig& c) {
  // The stored operations read the file and not the cache, so a copy up to half a second old is
  // never written back.
  guardar(arranque(reloj_de_grabacion_en(base), c, reloj_real()), base, dueno);
}

void terminar_grabacion_en(const Base& base, const std::optional<Dueno>& dueno) {
  guardar(cierre(reloj_de_grabacion_en(base), reloj_real()), base, dueno);
}

void clavar_estaca_en(const Base& base, const std::optional<Dueno>& dueno, std::string_view archivo) {
  guardar(clavar(reloj_de_grabacion_en(base), reloj_real(), archivo), base, dueno);
}

void elegir_estaca(std::optional<std::uint32_t> n) {
  RelojDeGrabacion r = reloj_de_grabacion_en(std::nullopt);
  // An unknown number clears the choice, just as passing none does.
  r.desde = n && r.estaca(*n) != nullptr ? n : std::nullopt;
  guardar(r, std::nullopt, std::nullopt);
}

// The file is overwritten with an empty clock rather than deleted, which also ends a running take.
void borrar_estacas() { guardar(RelojDeGrabacion{}, std::nullopt, std::nullopt); }

std::vector<std::string> borrar_tomas(std::span<const std::uint32_t> numeros) {
  auto [r, files] = quitar_estacas(reloj_de_grabacion_en(std::nullopt), numeros);
  guardar(r, std::nullopt, std::nullopt);
  return files;
}

}  // namespace mivo_config::reloj
