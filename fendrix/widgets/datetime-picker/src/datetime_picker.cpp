/*
 * Reads typed dates and times of day into calendar values and writes them back as text. Both
 * parsers trim their input, cut it into pieces and pass these to leer_entero, then check ranges on
 * the 32-bit integers before narrowing to the small field types. Dates end in fecha_valida, while
 * clock arithmetic ends in desde_total, which wraps a count of minutes into one day. No state is
 * kept between calls, so they may come in any order.
 */
#include "fendrix_widget_datetime_picker/datetime_picker.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "platform_unicode/properties.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_widget_datetime_picker {

namespace {

namespace ch = std::chrono;

constexpr std::array<std::string_view, 12> kMesesPicker{"enero", "febrero", "marzo",     "abril",   "mayo",      "junio",
                                                        "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

// An optional single sign, then one or more ASCII digits and nothing else,
// fitting in 32 bits. from_chars takes a "-" but not a "+", so the sign is
// read here and a second one ('+-5') is refused with the other characters.
std::optional<std::int32_t> leer_entero(std::string_view s) {
  std::string_view digitos = s;
  if (!digitos.empty() && (digitos.front() == '+' || digitos.front() == '-')) digitos.remove_prefix(1);
  if (digitos.empty() || !std::ranges::all_of(digitos, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  // s is not empty here, since empty digits have already returned, so front() is valid. A minus
  // stays in the text for from_chars; a plus is left out.
  const std::string_view leido = s.front() == '-' ? s : digitos;
  std::int32_t v = 0;
  const auto [fin, ec] = std::from_chars(leido.data(), leido.data() + leido.size(), v);
  // Digits past 32 bits, such as 99999999999, set ec and are refused rather than clamped.
  if (ec != std::errc{} || fin != leido.data() + leido.size()) return std::nullopt;
  return v;
}

// libstdc++ keeps a day in an unsigned char and a year in a short, so
// day{257} would read as day 1 and year{40000} as a year that passes ok():
// the ranges are checked on the integers first.
std::optional<ch::year_month_day> fecha_valida(std::int32_t y, std::int32_t m, std::int32_t d) {
  if (d < 1 || d > 31 || m < 1 || m > 12 || y < -32767 || y > 32767) return std::nullopt;
  const ch::year_month_day f{ch::year{y}, ch::month{unsigned(m)}, ch::day{unsigned(d)}};
  // The month's length is settled here: 30 February passes the 1–31 test above but fails ok().
  if (!f.ok()) return std::nullopt;
  return f;
}

// The bound check matters because formatear_fecha does not test ok(), so month 13 can arrive and
// would index past the array.
std::string_view nombre_mes(unsigned m) { return m >= 1 && m <= 12 ? kMesesPicker[m - 1] : "—"; }

// UTF-8 continuation bytes have the form 10xxxxxx, so masking the top two bits leaves 0x80.
bool es_continuacion(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

Hora desde_total(std::int64_t total) {
  // The remainder of a negative total is negative, so a day is added and the remainder taken
  // again: −1 → −1 → 1439, which is 23:59.
  const std::int64_t t = ((total % 1440) + 1440) % 1440;
  return {static_cast<std::uint8_t>(t / 60), static_cast<std::uint8_t>(t % 60)};
}

}  // namespace

std::optional<ch::year_month_day> parsear_fecha(std::string_view text) {
  const std::string_view t = platform_unicode::trim_white_space(text);
  std::vector<std::string_view> piezas;
  std::size_t inicio = 0;
  // i runs one past the end so that the last piece is closed by the same code; the size test must
  // come before t[i].
  for (std::size_t i = 0; i <= t.size(); ++i) {
    if (i < t.size() && t[i] != '-' && t[i] != '/' && t[i] != '.') continue;
    const std::string_view p = platform_unicode::trim_white_space(t.substr(inicio, i - inicio));
    if (!p.empty()) piezas.push_back(p);
    inicio = i + 1;
  }
  if (piezas.size() != 3) return std::nullopt;
  std::array<std::int32_t, 3> v{};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto n = leer_entero(piezas[i]);
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  // Width is counted in bytes, sign and leading zeros included: '+999' is a year. If both outer
  // pieces are four bytes, the first wins, so '2024-03-0005' is 5 March.
  if (piezas[0].size() == 4) return fecha_valida(v[0], v[1], v[2]);
  if (piezas[2].size() == 4) return fecha_valida(v[2], v[1], v[0]);
  return std::nullopt;
}

std::string formatear_fecha(ch::year_month_day date, FormatoFecha form) {
  const int y = int(date.year());
  const unsigned m = unsigned(date.month());
  const unsigned d = unsigned(date.day());
  switch (form) {
    case FormatoFecha::Iso: return fmt::format("{:04}-{:02}-{:02}", y, m, d);
    case FormatoFecha::DiaMesAnio: return fmt::format("{:02}/{:02}/{:04}", d, m, y);
    case FormatoFecha::Larga: return fmt::format("{} de {} de {}", d, nombre_mes(m), y);
  }
  return {};
}

std::vector<std::uint8_t> minutos_ofrecidos(std::uint8_t step) {
  // A step of 0 would never advance v, and the loop would not end.
  const unsigned paso = step <= 1 ? 1u : step;
  std::vector<std::uint8_t> out;
  for (unsigned v = 0; v < 60; v += paso) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

Hora Hora::envolviendo(std::int32_t hours, std::int32_t minutes) {
  return desde_total(std::int64_t{hours} * 60 + minutes);
}

std::optional<Hora> Hora::parsear(std::string_view text) {
  // t and both text pieces are views into this lower-cased copy, so it must outlive them.
  std::string bajo = platform_unicode::to_lower(platform_unicode::trim_white_space(text));
  std::string_view t = bajo;
  std::optional<bool> tarde;  // set: the 12-hour clock, true in the afternoon
  // The marker goes first so that the width tests below see only the time: '0930pm' becomes
  // '0930', then 21:30.
  if (t.size() >= 2 && (t.ends_with("am") || t.ends_with("pm"))) {
    tarde = t.ends_with("pm");
    t = platform_unicode::trim_white_space(t.substr(0, t.size() - 2));
  }
  std::string_view texto_hora;
  std::string_view texto_minuto;
  // Only the first separator splits; a second stays in the minute text, where leer_entero refuses
  // it, as in '9:30:15'.
  if (const std::size_t sep = t.find_first_of(".:h"); sep != std::string_view::npos) {
    texto_hora = platform_unicode::trim_white_space(t.substr(0, sep));
    texto_minuto = platform_unicode::trim_white_space(t.substr(sep + 1));
    if (texto_hora.empty()) return std::nullopt;
  } else if (t.size() == 1 || t.size() == 2) {
    texto_hora = t;
  } else if (t.size() == 4 && !es_continuacion(t[2])) {
    texto_hora = t.substr(0, 2);
    texto_minuto = t.substr(2);
  } else {
    return std::nullopt;
  }
  const auto h = leer_entero(texto_hora);
  const auto m = texto_minuto.empty() ? std::optional<std::int32_t>(0) : leer_entero(texto_minuto);
  if (!h || !m || *m < 0 || *m > 59) return std::nullopt;
  if (!tarde) {
    if (*h < 0 || *h > 23) return std::nullopt;
    return Hora{static_cast<std::uint8_t>(*h), static_cast<std::uint8_t>(*m)};
  }
  // Checked before the cast, because 257 narrowed to eight bits would pass as 1.
  if (*h < 1 || *h > 12) return std::nullopt;
  return desde_12(static_cast<std::uint8_t>(*h), *tarde, static_cast<std::uint8_t>(*m));
}

std::optional<Hora> Hora::desde_12(std::uint8_t hour12, bool pm, std::uint8_t minute) {
  if (hour12 < 1 || hour12 > 12 || minute >= 60) return std::nullopt;
  // Twelve counts as zero before the afternoon's 12 is added: 12 AM gives 0, 12 PM gives 12 and 11
  // PM gives 23.
  const int h = (hour12 == 12 ? 0 : hour12) + (pm ? 12 : 0);
  return Hora{static_cast<std::uint8_t>(h), minute};
}

Hora Hora::mover(CampoHora campo, std::int32_t delta, std::uint8_t step) const {
  if (campo == CampoHora::Horas) return desde_total((std::int64_t{hora} + delta) * 60 + minuto);
  const std::int64_t paso = step == 0 ? 1 : step;
  // The product is taken in 64 bits, since a large delta times a step of up to 255 overflows 32.
  return desde_total(std::int64_t{hora} * 60 + minuto + std::int64_t{delta} * paso);
}

std::string Hora::formatear(bool doce) const {
  if (!doce) return fmt::format("{:02}:{:02}", hora, minuto);
  const unsigned h12 = hora % 12 == 0 ? 12u : hora % 12u;
  return fmt::format("{}:{:02} {}", h12, minuto, hora < 12 ? "AM" : "PM");
}

}  // namespace fendrix_widget_datetime_picker
