// Theme names, accent colours, gradient rotation, mains power and drift.

#include "mivo_config/theme.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

#include <fmt/format.h>

#include "mivo_config/reloj.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_unicode/white_space.hpp"
#include "seams.hpp"

namespace mivo_config {

using platform_unicode::trim_white_space;

namespace {

// Names are compared exactly, in lower case. A new preset also has to be added to the list spelled
// out in validate_accent's message.
struct Preset {
  std::string_view name;
  Rgb rgb;
};
// The accent presets, in the order of default_accents().
constexpr std::array<Preset, 5> kPresets = {{
    {"dorvenka", {110, 140, 220}},
    {"pelvorin", {185, 201, 232}},
    {"tirnel", {232, 201, 122}},
    {"gorva", {232, 155, 110}},
    {"lendrose", {143, 181, 140}},
}};

// The sixteen palette slots; a slot's index is its colour's in the theme.
constexpr std::array<std::string_view, 16> kSlots = {
    "bg_app",       "bg_panel", "bg_panel_alt", "bg_input",       "bg_input_focus", "bg_button",
    "bg_button_hover", "bg_selected", "bg_row_hover", "fg_text", "fg_muted",      "fg_placeholder",
    "fg_destructive", "border", "border_focus", "accent",
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Ignores ASCII case but does not trim, so "DARK" is found and " dark" is not. The returned view
// points at a literal, not at `id`, and stays valid after `id` is gone.
std::optional<std::string_view> canonical_theme_name(std::string_view id) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kThemes = {{
      {"dark", "Dark"}, {"light", "Light"}, {"aurora", "Aurora"}, {"sunset", "Sunset"},
      {"sarvel", "Sarvel"}, {"orvane", "Orvane"}, {"orvane-light", "Orvane Light"},
  }};
  std::string lowered(id);
  for (char& c : lowered) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (const auto& [key, name] : kThemes) {
    if (key == lowered) return name;
  }
  return std::nullopt;
}

std::optional<Rgb> parse_hex_rgb(std::string_view text) {
  std::string_view s = trim_white_space(text);
  while (!s.empty() && s.front() == '#') s.remove_prefix(1);
  // Checked before any conversion, as hex_digit's -1 would otherwise end up in a channel. An empty
  // text passes here and is refused by the length tests.
  if (!std::all_of(s.begin(), s.end(), [](char c) { return hex_digit(c) >= 0; })) return std::nullopt;
  const auto channel = [&](std::size_t i, std::size_t width) {
    // A single digit stands for itself doubled, which is times 17: "a" gives 10 * 17 = 170, the
    // same as "aa".
    return static_cast<std::uint8_t>(width == 2 ? hex_digit(s[i]) * 16 + hex_digit(s[i + 1]) : hex_digit(s[i]) * 17);
  };
  if (s.size() == 6) return Rgb{channel(0, 2), channel(2, 2), channel(4, 2)};
  if (s.size() == 3) return Rgb{channel(0, 1), channel(1, 1), channel(2, 1)};
  return std::nullopt;
}

// An empty result has two meanings: an accent without a fixed colour ("default", "gradient") or a
// text that is no colour. validate_accent tells them apart.
std::optional<Rgb> accent_rgb(std::string_view accent) {
  const std::string_view a = trim_white_space(accent);
  if (a == "default" || a == "gradient") return std::nullopt;
  for (const Preset& p : kPresets) {
    if (p.name == a) return p.rgb;
  }
  return parse_hex_rgb(a);
}

std::optional<std::string> accent_hex(std::string_view accent) {
  const auto rgb = accent_rgb(accent);
  if (!rgb) return std::nullopt;
  // Always six upper-case digits, whatever form came in: "tirnel" gives #E8C97A.
  return fmt::format("#{:02X}{:02X}{:02X}", rgb->r, rgb->g, rgb->b);
}

std::expected<void, std::string> validate_accent(std::string_view accent) {
  const std::string_view a = trim_white_space(accent);
  if (a == "default" || a == "gradient" || parse_hex_rgb(a)) return {};
  for (const Preset& p : kPresets) {
    if (p.name == a) return {};
  }
  return std::unexpected(fmt::format(
      "accent inválido: {} (usar default|dorvenka|pelvorin|tirnel|gorva|lendrose|gradient o un hex #RRGGBB)", a));
}

bool accent_is_gradient(std::string_view text) { return trim_white_space(text) == "gradient"; }

bool is_palette_slot(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  return std::find(kSlots.begin(), kSlots.end(), t) != kSlots.end();
}

// An "accent" entry in the palette fixes the colour, so the gradient is not followed even when the
// accent asks for it.
bool sigue_al_gradiente(const MivoConfig& c) { return accent_is_gradient(c.accent) && !c.palette.contains("accent"); }

// --- gradient rotation ----------------------------------------------------------

namespace {

// Three sines of incommensurable periods (1091 s, 1699 s, 2609 s) with phases
// 0, 2 and 4 rad, summed in f64 in this order from 0 [deg]. Every program of
// the ecosystem computes the same value from the same gradient time.
double rotation(double t) {
  constexpr double kTwoPi = 6.283185307179586;
  // Whole periods are dropped before the sine. Epoch times are over a million periods long, and
  // the large angle would cost precision.
  const auto frac = [](double x) { return x - std::trunc(x); };
  double r = 0;
  // The three amplitudes add up to about 35.73, so the turn stays within that many degrees either
  // way.
  r += 17.865819812991607 * std::sin(kTwoPi * frac(t / 1091));
  r += 10.918000996828203 * std::sin(kTwoPi * frac(t / 1699) + 2);
  r += 6.9478188161634025 * std::sin(kTwoPi * frac(t / 2609) + 4);
  return r;
}

}  // namespace

float giro_del_gradiente(double t) {
  // Rounding the doubled value gives half-degree steps: 12.3 becomes 24.6, then 25, then 12.5.
  const float doubled = static_cast<float>(rotation(t)) * 2.0f;
  return std::round(doubled) / 2.0f;  // half away from zero, then half-degree steps
}

// The time comes from the recording clock, so during a take the turn follows the take's own
// gradient time.
float giro_del_gradiente_con(const MivoConfig& c) { return giro_del_gradiente(reloj::tiempo_del_gradiente(c)); }
float giro_continuo_con(const MivoConfig& c) { return static_cast<float>(rotation(reloj::tiempo_del_gradiente(c))); }
float giro_del_gradiente_ahora() { return giro_del_gradiente_con(MivoConfig::load()); }

// --- drift ----------------------------------------------------------------------

std::uint64_t paso_de_deriva(std::uint64_t seconds, std::uint32_t hours) {
  const std::uint64_t period = static_cast<std::uint64_t>(std::max<std::uint32_t>(hours, 1)) * 3600;
  // A period has 720 steps, 0 to 719. For 24 hours a step lasts 120 s, and second 90000 gives 3600
  // * 720 / 86400 = 30. Taking the remainder first keeps the product far from overflow.
  return (seconds % period) * 720 / period;
}

std::optional<std::uint32_t> paso_de_deriva_ahora(const MivoConfig& c) {
  if (!c.theme_drift) return std::nullopt;
  if (!en_corriente()) return std::nullopt;  // the drift pauses on battery
  if (sigue_al_gradiente(c)) {
    const double half_degrees = std::round(2.0 * static_cast<double>(giro_del_gradiente_con(c)));
    constexpr double kMin = std::numeric_limits<std::int32_t>::min(), kMax = std::numeric_limits<std::int32_t>::max();
    // Converting NaN or an out-of-range double to an integer is undefined, hence the 0 and the
    // clamp before the cast.
    const auto steps = static_cast<std::int64_t>(std::isnan(half_degrees) ? 0.0 : std::clamp(half_degrees, kMin, kMax));
    // The shift keeps negative turns above zero and apart from the 0 to 719 of the timed drift:
    // -12.5 degrees is -25 half steps and gives 99975. Switching between the two modes therefore
    // always counts as a new step.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(100000 + steps, 0, std::numeric_limits<std::uint32_t>::max()));
  }
  const double now = detail::real_now();
  if (!(now >= 0)) return std::nullopt;  // a clock before the epoch
  return static_cast<std::uint32_t>(paso_de_deriva(static_cast<std::uint64_t>(now), c.theme_drift_hours));
}

namespace {
// Marks that no step was seen yet; it lies far above the values either kind of drift reaches.
constexpr std::uint32_t kNoStep = std::numeric_limits<std::uint32_t>::max();
std::atomic<std::uint32_t> g_last_step{kNoStep};  // swapped by deriva_paso_nuevo, from any thread
}  // namespace

// The first step is only remembered and reported as not new. While the drift is off or paused the
// remembered step stays, so a change made meanwhile shows on the first call afterwards.
bool deriva_paso_nuevo(const MivoConfig& c) {
  const auto step = paso_de_deriva_ahora(c);
  if (!step) return false;
  // Reading and replacing in one operation lets a single thread report a given change; others
  // arriving with the same step find it already stored.
  const std::uint32_t previous = g_last_step.exchange(*step, std::memory_order_seq_cst);
  return previous != kNoStep && previous != *step;
}

// --- mains power ------------------------------------------------------------------

namespace {

struct PowerCache {
  std::mutex mutex;
  std::optional<std::pair<std::chrono::nanoseconds, bool>> answer;
};
// Never destroyed, as the clock's cache (reloj.cpp).
PowerCache& power_cache() {
  static PowerCache* const cache = new PowerCache;
  return *cache;
}

// An unreadable file gives an empty text, which matches none of the values asked for below.
std::string trimmed_file(const std::filesystem::path& p) {
  auto bytes = platform_atomic_file::read_whole(p);
  return bytes ? std::string(trim_white_space(*bytes)) : std::string();
}

}  // namespace

namespace detail {
void reset_power_cache() {
  std::lock_guard lock(power_cache().mutex);
  power_cache().answer.reset();
  // The drift step is forgotten too, so the next deriva_paso_nuevo reports nothing new.
  g_last_step.store(kNoStep);
}
}  // namespace detail

bool en_corriente_ahora() {
  std::error_code ec;
  std::filesystem::directory_iterator it(detail::power_supply_dir(), ec);
  if (ec) return true;  // nothing to list (no such directory on some systems): mains
  bool battery = false, mains_online = false;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string type = trimmed_file(it->path() / "type");
    if (type == "Mains") {
      // One connected mains supply is enough, and later ones cannot undo it.
      mains_online = mains_online || trimmed_file(it->path() / "online") == "1";
    } else if (type == "Battery") {
      battery = true;
    }
  }
  // Only a battery without connected mains counts as battery power; a machine that lists no
  // battery is on mains.
  return !(battery && !mains_online);
}

bool en_corriente() {
  PowerCache& cache = power_cache();
  {
    std::lock_guard lock(cache.mutex);
    if (cache.answer) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(detail::monotonic_now() - cache.answer->first);
      // The cast drops fractions, so 9.9 s still counts as 9 and an answer serves for just under
      // ten seconds.
      if (elapsed.count() <= 9) return cache.answer->second;
    }
  }
  // The scan runs without the lock; two threads may both scan, the later
  // store wins.
  const bool answer = en_corriente_ahora();
  std::lock_guard lock(cache.mutex);
  cache.answer = std::pair{detail::monotonic_now(), answer};
  return answer;
}

}  // namespace mivo_config
