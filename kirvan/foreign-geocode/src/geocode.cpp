/*
 * Turns a free-text query into one GET request and the answer into places. buscar trims the query,
 * reserves its start time under the mutex, sleeps until then, and sends to the address built by
 * with_query. parsear and fila then convert the JSON, dropping unusable rows instead of failing
 * the whole answer. Transport failures and statuses from 400 up become Red, while an answer whose
 * body fails to arrive or parse becomes Respuesta. The calls share the clock pointer and the last
 * start time, which the testing functions replace and clear.
 */
#include "foreign_geocode/geocode.hpp"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "foreign_geocode/testing.hpp"
#include "platform_http/http.hpp"
#include "platform_json/json.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace foreign_geocode {

namespace {

using Clock = std::chrono::steady_clock;

struct RelojDelSistema final : testing::Reloj {
  Clock::time_point ahora() override { return Clock::now(); }
  void dormir(Clock::duration d) override { std::this_thread::sleep_for(d); }
};
RelojDelSistema g_sistema;
// The clock in use: the system's, or a test's. Written only by tests, before
// the calls they make.
std::atomic<testing::Reloj*> g_reloj{&g_sistema};

// ULTIMA: the start of the most recent request, absent until the first.
// Written and read by every buscar under the mutex, never held while sleeping
// or talking to the service.
std::mutex ULTIMA_mutex;
std::optional<Clock::time_point> ULTIMA;

Error red(std::string t) { return Error{Error::Kind::Red, std::move(t)}; }
Error respuesta(std::string t) { return Error{Error::Kind::Respuesta, std::move(t)}; }

// Null for a value that is not an object as well as for an absent key, so lookups need no type
// check first. With a repeated key the first one wins. The pointer leads into v and lives no
// longer than it.
const platform_json::Value* member(const platform_json::Value& v, std::string_view key) {
  const auto* obj = v.get<platform_json::Value::Object>();
  if (obj == nullptr) return nullptr;
  for (const auto& m : *obj)
    if (m.key == key) return &m.value;
  return nullptr;
}

const std::string* string_member(const platform_json::Value& v, std::string_view key) {
  const auto* m = member(v, key);
  return m != nullptr ? m->get<std::string>() : nullptr;
}

// A coordinate: a JSON string whose whole text is a decimal floating-point number.
std::optional<double> coordinate(const platform_json::Value& row, std::string_view key) {
  const std::string* s = string_member(row, key);
  if (s == nullptr || s->empty()) return std::nullopt;
  std::string_view t = *s;
  // std::from_chars rejects a leading plus, so it is taken off by hand. A second sign must be
  // refused here, or "+-1" would pass as -1.
  if (t.front() == '+') {
    t.remove_prefix(1);
    if (t.empty() || t.front() == '+' || t.front() == '-') return std::nullopt;  // "+", "++1", "+-1"
  }
  double x = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), x);
  // The number must use up the whole text: "12.5N" stops at the N and is refused, as is a value
  // out of range for a double.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return x;
}

// The query appended after any query the endpoint already carries, before a fragment.
std::string with_query(std::string base, std::string_view params) {
  const auto hash = base.find('#');
  std::string fragment = hash == std::string::npos ? std::string() : base.substr(hash);
  if (hash != std::string::npos) base.resize(hash);
  const auto q = base.find('?');
  if (q == std::string::npos) {
    base += '?';
  } else if (q + 1 < base.size()) {
    // A base that ends in its first '?' needs no separator and skips this branch.
    base += '&';
  }
  base += params;
  return base + fragment;
}

}  // namespace

namespace testing {
// The pointer is not owned: a test's clock must outlive its use here.
void usar_reloj(Reloj* reloj) { g_reloj = reloj != nullptr ? reloj : &g_sistema; }
void olvidar_ultima() {
  std::lock_guard lk(ULTIMA_mutex);
  ULTIMA.reset();
}
}  // namespace testing

std::string display(const Error& e) {
  switch (e.kind) {
    case Error::Kind::ConsultaVacia: return "la consulta está vacía";
    case Error::Kind::Red: return "no se pudo hablar con el servicio: " + e.text;
    case Error::Kind::Respuesta: return "el servicio contestó algo que no se entiende: " + e.text;
  }
  return {};
}

Clock::duration espera_pendiente() {
  const auto now = g_reloj.load()->ahora();
  std::lock_guard lk(ULTIMA_mutex);
  if (!ULTIMA) return Clock::duration::zero();
  const auto next = *ULTIMA + kEspaciado;
  // Clamped at zero, since the difference turns negative once the period has passed. A start 300
  // ms ago leaves 800 ms owed.
  return next > now ? next - now : Clock::duration::zero();
}

std::string endpoint() {
  const char* v = std::getenv("DORVENKA_NOMINATIM_URL");
  // A variable set to an empty text still counts as given; an unset one or ill-formed UTF-8 falls
  // back to the default.
  if (v != nullptr && platform_unicode::is_well_formed_utf8(v)) return v;
  return std::string(kEndpointPorDefecto);
}

std::optional<Lugar> fila(const platform_json::Value& row) {
  if (row.get<platform_json::Value::Object>() == nullptr) return std::nullopt;
  const auto lat = coordinate(row, "lat");
  const auto lon = coordinate(row, "lon");
  if (!lat || !lon) return std::nullopt;
  const std::string* display_name = string_member(row, "display_name");
  Lugar l;
  l.completo = display_name != nullptr ? *display_name : std::string();
  if (const std::string* name = string_member(row, "name"); name != nullptr && !name->empty()) {
    l.nombre = *name;
  } else {
    const std::string_view d = l.completo;
    // Without a comma, find gives npos and substr keeps the whole text. "Miraflores, Lima, Perú"
    // gives "Miraflores".
    l.nombre = std::string(platform_unicode::trim_white_space(d.substr(0, d.find(','))));
  }
  if (l.nombre.empty()) return std::nullopt;
  if (const auto* address = member(row, "address")) {
    if (const std::string* code = string_member(*address, "country_code")) {
      l.pais = *code;
      // Changes ASCII letters only, independent of the locale: "pe" becomes "PE".
      for (char& c : l.pais)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  l.lat = *lat;
  l.lon = *lon;
  return l;
}

std::expected<std::vector<Lugar>, Error> parsear(std::string_view texto) {
  auto v = platform_json::parse(texto);
  if (!v) return std::unexpected(respuesta(platform_json::display(v.error())));
  const auto* rows = v->get<platform_json::Value::Array>();
  if (rows == nullptr) return std::unexpected(respuesta("se esperaba una lista"));
  std::vector<Lugar> out;
  for (const auto& row : *rows)
    if (auto l = fila(row)) out.push_back(std::move(*l));
  return out;
}

std::expected<std::vector<Lugar>, Error> buscar(std::string_view consulta, std::size_t limite) {
  const std::string_view q = platform_unicode::trim_white_space(consulta);
  if (q.empty()) return std::unexpected(Error{Error::Kind::ConsultaVacia, {}});

  testing::Reloj& reloj = *g_reloj.load();
  const auto now = reloj.ahora();
  Clock::time_point start = now;
  {
    std::lock_guard lk(ULTIMA_mutex);
    // A waiting call's start lies in the future, so later arrivals queue behind it: three calls at
    // 0 s get 0, 1.1 and 2.2 s.
    if (ULTIMA && *ULTIMA + kEspaciado > start) start = *ULTIMA + kEspaciado;
    ULTIMA = start;  // reserved before the wait, so no other call can take it
  }
  if (start > now) reloj.dormir(start - now);

  // Clamped to 1..40, so 0 asks for one place and 100 for forty.
  const std::size_t n = limite < 1 ? 1 : (limite > 40 ? 40 : limite);
  const std::string params = "q=" + platform_http::form_encode(q) + "&format=jsonv2&addressdetails=1&limit=" +
                             std::to_string(n);
  platform_http::Request req = platform_http::Request::get(with_query(endpoint(), params));
  req.header("User-Agent", std::string(kUserAgent)).header("Accept-Language", std::string(kAcceptLanguage));
  req.timeout = kLimiteDeTiempo;
  req.body_limit = kLimiteDeCuerpo;

  auto client = platform_http::Client::create(kLimiteDeTiempo);
  if (!client) return std::unexpected(red(client.error()));
  auto r = client->send_blocking(std::move(req));
  if (!r) {
    // In the Body phase the service has already begun to answer, so the fault counts as the
    // answer's, for example when it exceeds the size limit.
    if (r.error().phase == platform_http::Error::Phase::Body) return std::unexpected(respuesta(r.error().text));
    return std::unexpected(red(r.error().text));
  }
  if (r->status >= 400) {
    const auto phrase = platform_http::reason_phrase(r->status);
    return std::unexpected(
        red("HTTP " + std::to_string(r->status) + " " + std::string(phrase.value_or("<unknown status code>"))));
  }
  return parsear(platform_unicode::well_formed_utf8(r->body));
}

}  // namespace foreign_geocode
