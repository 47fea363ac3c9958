/*
 * Builds the beacon snapshot by scanning two directories and answers simple questions about it.
 * Both scans list the names first, read each file whole and cut its first line at tabs. The usage
 * scan also deletes what it rejects, while the last-result scan only skips. Both lists come out
 * newest first, and the search for a fresh failure relies on that order.
 */
#include <algorithm>
#include <charconv>

#include "detail/seams.hpp"
#include "ia_latido/latido.hpp"
#include "ia_latido/pulso.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_unicode/utf8.hpp"

namespace ia_latido {

namespace fs = std::filesystem;

namespace {

// A usage file older than this is a leftover (µs).
constexpr std::uint64_t kViejo = 600'000'000;
// A failed last result is fresh for this long (µs).
constexpr std::uint64_t kFresco = 300'000'000;

// The pieces are views into `s`, so the text must outlive them. Empty fields are kept and there is
// at least one piece: "a\t\tb" gives three, "" gives one.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const auto at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}


// A decimal number with an optional leading "+".
template <class N>
std::optional<N> number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // Checked after the "+" is dropped, so "+", "++5" and "+-5" are all refused.
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  N n{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // The whole text must be used and the value must fit: "12x" fails, and so does 4294967296 for a
  // 32-bit number.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

std::optional<std::string> read_text(const fs::path& file) {
  auto bytes = platform_atomic_file::read_whole(file);
  if (!bytes || !platform_unicode::is_well_formed_utf8(*bytes)) return std::nullopt;
  return std::move(*bytes);
}

// The entries of a directory in listing order; dot-prefixed names (files
// being written) are not ours to touch.
std::vector<fs::path> entries(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  // An error ends the listing but keeps the names already found. Collecting them first also means
  // callers delete nothing while the iterator is open.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name.front() != '.') out.push_back(it->path());
  }
  return out;
}

void remove_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

std::vector<Uso> usos(const fs::path& dir, std::uint64_t now) {
  std::vector<Uso> out;
  std::error_code ec;
  const fs::path proc = detail::proc();
  // Without this test a system lacking the mount point would make every process look gone, and
  // live usage files would be deleted.
  const bool have_proc = fs::exists(proc, ec);
  for (const fs::path& file : entries(dir)) {
    const auto text = read_text(file);
    if (!text) {
      remove_quietly(file);
      continue;
    }
    const auto pieces = split(detail::primera_linea(*text), '\t');
    const auto start = pieces.size() >= 4 ? number<std::uint64_t>(pieces[3]) : std::nullopt;
    if (!start) {
      remove_quietly(file);
      continue;
    }
    // A start later than `now` counts as age 0; the unsigned subtraction would otherwise wrap to a
    // huge age and delete the file.
    const std::uint64_t age = now > *start ? now - *start : 0;
    if (age > kViejo) {
      remove_quietly(file);
      continue;
    }
    const std::string name = platform_unicode::well_formed_utf8(file.filename().string());
    const auto parts = split(name, '-');
    // Counted from the end because the application name may itself contain "-": "my-app-4321-7"
    // gives 4321. A name with no readable number here is judged by age alone.
    const auto pid = parts.size() >= 2 ? number<std::uint32_t>(parts[parts.size() - 2]) : std::nullopt;
    if (pid && have_proc && !fs::exists(proc / std::to_string(*pid), ec)) {
      remove_quietly(file);
      continue;
    }
    out.push_back(Uso{std::string(pieces[0]), std::string(pieces[1]), std::string(pieces[2]), *start});
  }
  std::stable_sort(out.begin(), out.end(), [](const Uso& a, const Uso& b) { return a.inicio > b.inicio; });
  return out;
}

std::vector<Ultimo> ultimos(const fs::path& dir) {
  std::vector<Ultimo> out;
  for (const fs::path& file : entries(dir)) {
    const auto text = read_text(file);
    if (!text) continue;
    const auto pieces = split(detail::primera_linea(*text), '\t');
    if (pieces.size() < 5) continue;
    const auto fin = number<std::uint64_t>(pieces[2]);
    if (!fin) continue;
    Ultimo u;
    u.app = pieces[0];
    // Any word other than "ok" counts as a failure.
    u.ok = pieces[1] == "ok";
    u.fin = *fin;
    u.backend = pieces[3];
    u.model = pieces[4];
    u.duracion_ms = pieces.size() > 5 ? number<std::uint64_t>(pieces[5]).value_or(0) : 0;
    u.error = pieces.size() > 6 ? std::string(pieces[6]) : std::string();
    out.push_back(std::move(u));
  }
  std::stable_sort(out.begin(), out.end(), [](const Ultimo& a, const Ultimo& b) { return a.fin > b.fin; });
  return out;
}

}  // namespace

Pulso leer_en(const fs::path& root) {
  Pulso p;
  // Returns before anything is listed or deleted; each subdirectory must then pass the same check
  // on its own.
  if (!detail::directorio_fiable(root)) return p;
  const std::uint64_t now = detail::ahora_us();
  if (const fs::path uso = root / "uso"; detail::directorio_fiable(uso)) p.usos = usos(uso, now);
  if (const fs::path ultimo = root / "ultimo"; detail::directorio_fiable(ultimo)) p.ultimos = ultimos(ultimo);
  return p;
}

Pulso leer() { return leer_en(raiz()); }

std::vector<std::string> Pulso::apps_activas() const {
  std::vector<std::string> apps;
  for (const Uso& u : usos) apps.push_back(u.app);
  std::sort(apps.begin(), apps.end());
  // `unique` drops only adjacent equals, hence the sort before it.
  apps.erase(std::unique(apps.begin(), apps.end()), apps.end());
  return apps;
}

std::optional<Ultimo> Pulso::fallo_fresco(std::uint64_t ahora_us) const {
  for (const Ultimo& u : ultimos) {
    if (u.ok) continue;
    // An end later than `ahora_us` counts as just now. The limit is exclusive: 299999999 µs is
    // fresh, 300000000 is not.
    const std::uint64_t since = ahora_us > u.fin ? ahora_us - u.fin : 0;
    if (since < kFresco) return u;
  }
  return std::nullopt;
}

}  // namespace ia_latido
