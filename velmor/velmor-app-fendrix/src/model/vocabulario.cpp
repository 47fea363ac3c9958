/*
 * Maps the app's enumerations and settings to what other parts consume: engine requests, start
 * lists for docks and panels, a theme, sphere orientations and JSON. Each enumeration is read and
 * written through one name table, so both directions agree. GeoLoc and VelmorConfig instead list
 * their keys twice, once in json_read and once in to_value, and a new field has to go into both.
 * The orientation functions work in degrees outside and in quaternions inside.
 */
#include "velmor_app_fendrix/model/vocabulario.hpp"

#include <cmath>

#include "platform_base/stop.hpp"
#include "objeto_json.hpp"

namespace velmor_app_fendrix::model {

namespace pj = platform_json;
using pj::Missing;
using pj::Result;
using pj::Value;
using Request = velmor_engine::PipelineRequest;
using velmor_app_fendrix::detail::objeto;

// years counts only for Progression, SolarArc and SolarReturn, and partner only for Synastry and
// Composite; the other kinds ignore both.
std::optional<Request> to_request(OverlayKind kind, double years, const velmor_model::Chart* partner) {
  switch (kind) {
    case OverlayKind::Transit: return Request{Request::TransitNow{}};
    case OverlayKind::Progression: return Request{Request::Progression{years}};
    case OverlayKind::SolarArc: return Request{Request::SolarArc{years}};
    case OverlayKind::Uranian: return Request{Request::Uranian{}};
    case OverlayKind::Lots: return Request{Request::Lots{}};
    case OverlayKind::FixedStars: return Request{Request::FixedStars{}};
    case OverlayKind::Midpoints: return Request{Request::Midpoints{}};
    case OverlayKind::Topocentric: return Request{Request::Topocentric{}};
    case OverlayKind::Synastry:
      // A two-chart overlay without a partner yields no request, so the pointer is never
      // dereferenced when null.
      if (partner == nullptr) return std::nullopt;
      return Request{Request::Synastry{*partner}};
    case OverlayKind::Composite:
      if (partner == nullptr) return std::nullopt;
      return Request{Request::Composite{*partner}};
    case OverlayKind::SolarReturn: return Request{Request::PlanetaryReturn{"sun", years, 0}};
  }
  return std::nullopt;  // a byte outside the table builds nothing
}

std::vector<ToolPanel> defaults_expanded() {
  std::vector<ToolPanel> out;
  // The first panel of each entry starts open, so no entry of kPanelesDe may be empty.
  for (const auto& panels : kPanelesDe) out.push_back(panels.front());
  return out;
}

float anchor_x(MenuKind menu) {
  const auto code = static_cast<unsigned>(menu);
  // Steps of 84 per menu: code 0 gives 84, code 2 gives 252, and every code from 5 up gives 504.
  return 84.0f * static_cast<float>(code < 5 ? code + 1 : 6);
}

std::vector<DockItem> default_dock_left() { return {DockItem::Arbol}; }
std::vector<DockItem> default_dock_right() {
  return {DockItem::Principal, DockItem::Analisis, DockItem::Astronomia, DockItem::Sistema};
}

fendrix_theme::Theme VelmorConfig::active_theme() const {
  // print_mode wins over theme_dark: with both set, the theme is Print.
  const std::string_view name = print_mode ? "Print" : theme_dark ? "Dark" : "Light";
  auto theme = fendrix_theme::Theme::by_name(name);
  // The three names above must exist in fendrix_theme; a missing one stops the program here
  // instead of dereferencing an empty result.
  if (!theme) platform_base::stop("fendrix_theme has no built-in theme the settings name");
  return *theme;
}

// --- orientation -------------------------------------------------------------

namespace {
constexpr float kGradoARad = 0.017453292f;
constexpr float kRadAGrado = 57.29578f;
}  // namespace

// Yaw 0 and pitch -55 degrees: x is -sin(27.5°) and w is cos(27.5°), the same as
// orient_from_yaw_pitch(0, -55) up to rounding.
Quat default_orient() { return {-0.4617486f, -0.0f, -0.0f, 0.8870108f}; }

Quat orient_from_yaw_pitch(float yaw_deg, float pitch_deg) {
  // Half angles, as a unit quaternion turns by twice the angle it holds. The pitch sign is flipped
  // in b: yaw 0 and pitch 90 give b = -45°, so x and w both come out near 0.7071.
  const float a = yaw_deg * kGradoARad * 0.5f;
  const float b = pitch_deg * (-kGradoARad) * 0.5f;
  const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
  // The conjugate of (ca·sb, sa·cb, −sa·sb, ca·cb): yaw about y, then −pitch about x.
  return {-(ca * sb), -(sa * cb), sa * sb, ca * cb};
}

// The inverse of orient_from_yaw_pitch for orientations without roll. Only the direction of one
// axis is read, so any roll in q is lost. For yaw 90 and pitch 0, y is -0.7071 and w is 0.7071,
// which gives dx = 1 and dz = 0, hence atan2(1, 0) = 90 degrees.
YawPitch orient_to_yaw_pitch(const Quat& q) {
  // (0, 0, 1) turned by the conjugate of q.
  float dx = 2.0f * (q.x * q.z - q.w * q.y);
  float dy = 2.0f * (q.y * q.z + q.w * q.x);
  float dz = q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z;
  // A zero quaternion makes this infinite, a NaN stays NaN and an overflowing length gives 0. All
  // three take the else branch and end as yaw 0 and pitch 0.
  const float inv = 1.0f / std::sqrt(dx * dx + dy * dy + dz * dz);
  if (std::isfinite(inv) && inv > 0.0f) {
    dx *= inv;
    dy *= inv;
    dz *= inv;
  } else {
    dx = dy = dz = 0.0f;
  }
  // Rounding can leave dy just past 1, where asin would return NaN. Near a pitch of ±90, dx and dz
  // are almost 0, so the yaw below is mostly rounding noise.
  const float pitch = std::asin(std::fmin(std::fmax(dy, -1.0f), 1.0f));
  const float yaw = std::atan2(dx, dz);
  return {yaw * kRadAGrado, pitch * kRadAGrado};
}

// --- JSON ----------------------------------------------------------------------

namespace {

// serde's enum reading: a string or a one-member object names the value;
// anything else is a wrong type for the enumeration as a whole.
template <class E, std::size_t N>
Result read_vocab(const Value& v, const std::array<std::string_view, N>& names, std::string_view expecting,
                  E& out) {
  if (v.get<std::string>() == nullptr && v.get<Value::Object>() == nullptr)
    return std::unexpected(pj::detail::invalid_type(v, expecting));
  // read_enum sets out from the matching entry of names, so the order of each table must follow
  // its enumeration.
  return pj::read_enum(v, names, out);
}

}  // namespace

Result json_read(const Value& v, ChartView& out) { return read_vocab(v, kChartViewJson, "enum ChartView", out); }
Result json_read(const Value& v, DockItem& out) { return read_vocab(v, kDockItemJson, "enum DockItem", out); }
Result json_read(const Value& v, ToolCat& out) { return read_vocab(v, kToolCatJson, "enum ToolCat", out); }
Result json_read(const Value& v, ToolPanel& out) { return read_vocab(v, kToolPanelJson, "enum ToolPanel", out); }
Result json_read(const Value& v, OverlayKind& out) {
  return read_vocab(v, kOverlayKindJson, "enum OverlayKind", out);
}

Value to_value(ChartView v) { return pj::enum_value(v, kChartViewJson); }
Value to_value(DockItem v) { return pj::enum_value(v, kDockItemJson); }
Value to_value(ToolCat v) { return pj::enum_value(v, kToolCatJson); }
Value to_value(ToolPanel v) { return pj::enum_value(v, kToolPanelJson); }
Value to_value(OverlayKind v) { return pj::enum_value(v, kOverlayKindJson); }

Result json_read(const Value& v, GeoLoc& out) {
  static constexpr std::array<pj::Field<GeoLoc>, 3> kFields = {
      pj::field<&GeoLoc::label>("label"),
      pj::field<&GeoLoc::lat>("lat"),
      pj::field<&GeoLoc::lon>("lon"),
  };
  return pj::read_record(v, "struct GeoLoc", kFields, out);
}

Value to_value(const GeoLoc& g) {
  return objeto({{"label", Value(g.label)}, {"lat", Value(g.lat)}, {"lon", Value(g.lon)}});
}

Result json_read(const Value& v, VelmorConfig& out) {
  using C = VelmorConfig;
  // The keys marked Missing::Default may be absent from stored settings; the others have no such
  // allowance. The array size is written out, so adding a field means raising it too.
  static constexpr std::array<pj::Field<C>, 12> kFields = {
      pj::field<&C::theme_dark>("theme_dark"),
      pj::field<&C::print_mode>("print_mode", Missing::Default),
      pj::field<&C::sheet_mono>("sheet_mono", Missing::Default),
      pj::field<&C::minor_aspects>("minor_aspects"),
      pj::field<&C::coord_labels>("coord_labels"),
      pj::field<&C::dial_3d>("dial_3d"),
      pj::field<&C::asc_cross>("asc_cross"),
      pj::field<&C::radix_ascensional>("radix_ascensional", Missing::Default),
      pj::field<&C::rot_offset_deg>("rot_offset_deg"),
      pj::field<&C::use_now>("use_now"),
      pj::field<&C::user_location>("user_location", Missing::Default),
      pj::field<&C::hoy_locations>("hoy_locations", Missing::Default),
  };
  return pj::read_record(v, "struct VelmorConfig", kFields, out);
}

// Every key is written, even for values equal to the default. An unset user_location goes out as
// an empty Value() under its key instead of being dropped.
Value to_value(const VelmorConfig& c) {
  return objeto({
      {"theme_dark", Value(c.theme_dark)},
      {"print_mode", Value(c.print_mode)},
      {"sheet_mono", Value(c.sheet_mono)},
      {"minor_aspects", Value(c.minor_aspects)},
      {"coord_labels", Value(c.coord_labels)},
      {"dial_3d", Value(c.dial_3d)},
      {"asc_cross", Value(c.asc_cross)},
      {"radix_ascensional", Value(c.radix_ascensional)},
      {"rot_offset_deg", pj::to_value(c.rot_offset_deg)},
      {"use_now", Value(c.use_now)},
      {"user_location", c.user_location ? to_value(*c.user_location) : Value()},
      {"hoy_locations", pj::to_value(c.hoy_locations)},
  });
}

}  // namespace velmor_app_fendrix::model
