// The astronomy panels' texts: fixed-width columns of ASCII fields, with
// "°" and "h" outside the padded fields so that fmt's widths count bytes
// and characters alike.
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "velmor_app_fendrix/astroview.hpp"
#include "velmor_app_fendrix/format.hpp"

namespace velmor_app_fendrix::astroview {

namespace {

// Indexed by the numeric value of Body, so the order here has to follow that enumeration.
constexpr std::array<std::string_view, 10> kClavesCuerpo = {"sun",     "moon",   "mercury", "venus",   "mars",
                                                            "jupiter", "saturn", "uranus",  "neptune", "pluto"};

// True when cutting s at byte i does not split a UTF-8 character: continuation bytes have 10 as
// their top two bits. i must not exceed the size.
bool entre_caracteres(std::string_view s, std::size_t i) {
  return i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

}  // namespace

// Takes bytes 11 to 15, so "2000-01-01T17:05:42" gives "17:05"; seconds are dropped, not rounded.
// The length is tested first because the boundary checks read the text at those positions.
std::string hhmm_de_iso(std::string_view iso) {
  if (iso.size() < 16 || !entre_caracteres(iso, 11) || !entre_caracteres(iso, 16)) return "--:--";
  return std::string(iso.substr(11, 5));
}

std::string hhmm(const velmor_time::scales::utc::UTC& t) { return hhmm_de_iso(t.to_iso8601()); }

// The remainder keeps the index inside the table whatever value the enumeration holds.
std::string_view clave_cuerpo(velmor_skywatch::Body body) {
  return kClavesCuerpo[static_cast<std::size_t>(body) % kClavesCuerpo.size()];
}

std::string_view abreviatura(velmor_skywatch::Body body) { return format::simbolo_cuerpo(clave_cuerpo(body)); }

std::string primera_fila(const AstroState& s) { return fmt::format("{}  ·  {}", s.iso, s.lugar); }

// Sorts a copy, highest first. Bodies below the horizon all share the key -1, and the stable sort
// leaves them in their original order: altitudes 10, -40, 55, -5 come out as 55, 10, -40, -5.
std::vector<std::pair<velmor_skywatch::Body, velmor_skywatch::SkyPosition>> cielo_ordenado(const AstroState& s) {
  auto out = s.cielo;
  const auto clave = [](const velmor_skywatch::SkyPosition& p) { return p.above_horizon ? p.alt_deg : -1.0; };
  std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) { return clave(a.second) > clave(b.second); });
  return out;
}

std::string encabezado_cielo() { return fmt::format("{:<5}{:>8}{:>8}{:>10}", "cuer", "alt", "az", "dist(au)"); }

// Each angle takes 7 columns plus its degree sign, which matches the 8 columns of the heading.
std::string fila_cielo(velmor_skywatch::Body body, const velmor_skywatch::SkyPosition& p) {
  return fmt::format("{:<5}{:>7.1f}°{:>7.1f}°{:>10.3f}", abreviatura(body), p.alt_deg, p.az_deg, p.dist_au);
}

std::string encabezado_ortoocaso() {
  return fmt::format("{:<5}{:>8}{:>8}{:>8}{:>8}", "cuer", "orto", "culm", "alt°", "ocaso");
}

std::string fila_ortoocaso(velmor_skywatch::Body body, const velmor_rise_set::RiseTransitSet& r) {
  // The two flags are tested before the optional rise time. A body that never sets shows "circ"
  // here and dashes in the setting column when no set time is given.
  const std::string orto = r.always_below ? "----" : r.always_above ? "circ" : r.rise ? hhmm(*r.rise) : "----";
  const std::string ocaso = r.set ? hhmm(*r.set) : "----";
  return fmt::format("{:<5}{:>8}{:>8}{:>7.1f}{:>8}", abreviatura(body), orto, hhmm(r.transit), r.transit_alt_deg, ocaso);
}

std::string encabezado_efemerides() {
  return fmt::format("{:<5}{:>10}{:>9}{:>11}", "cuer", "AR(h)", "dec°", "dist(au)");
}

// Right ascension turns from degrees into hours at 15 degrees per hour: 187.5 reads 12.500h.
std::string fila_efemerides(velmor_skywatch::Body body, const velmor_skywatch::SkyPosition& p) {
  return fmt::format("{:<5}{:>9.3f}h{:>8.2f}°{:>11.4f}", abreviatura(body), p.ra_deg / 15.0, p.dec_deg, p.dist_au);
}

std::string_view nombre_eclipse(velmor_eclipses::SolarEclipseKind k) {
  using K = velmor_eclipses::SolarEclipseKind;
  switch (k) {
    case K::None: return "ninguno";
    case K::Partial: return "parcial";
    case K::Annular: return "anular";
    case K::Total: return "total";
  }
  // Reached only by a value outside the enumerators. Without a default case, compilers can warn
  // when a new kind is not handled above.
  return "ninguno";
}

std::string_view nombre_eclipse(velmor_eclipses::LunarEclipseKind k) {
  using K = velmor_eclipses::LunarEclipseKind;
  switch (k) {
    case K::None: return "ninguno";
    case K::Penumbral: return "penumbral";
    case K::Partial: return "parcial";
    case K::Total: return "total";
  }
  return "ninguno";
}

// The height carries its sign even when positive, so +0.120 and -0.120 take the same width.
std::string fila_marea(std::string_view nombre, double altura_m, double cenital_deg, double alt_deg) {
  return fmt::format("{:<6} {:+.3f} m   cenital {:.1f}°   alt {:.1f}°", nombre, altura_m, cenital_deg, alt_deg);
}

}  // namespace velmor_app_fendrix::astroview
