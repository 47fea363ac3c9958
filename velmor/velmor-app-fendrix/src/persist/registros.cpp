/*
 * Turns the saved UI state, single charts, contacts and groups into JSON values and back. Each
 * json_read describes its struct with a table of key and member pairs and hands it to
 * pj::read_record, and the matching to_value writes the same keys, so a key renamed on one side
 * must be renamed on the other. Group charts and their partners call each other's functions: a
 * partner may embed a whole group chart, which may again have a partner. Failures come back as a
 * Result, not as an exception.
 */
#include "velmor_app_fendrix/persist/registros.hpp"

#include "objeto_json.hpp"
#include "velmor_model/json.hpp"

namespace velmor_app_fendrix::persist {

namespace pj = platform_json;
using pj::Missing;
using pj::Result;
using pj::Value;
using velmor_app_fendrix::detail::objeto;

std::vector<model::OverlayKind> default_overlays() { return {model::OverlayKind::Topocentric}; }

// Keeps label, birth data and configuration only. Ids, kind, related chart and creation time are
// dropped, so a chart that goes through ChartFile and back comes out as Natal whatever it was
// before.
ChartFile ChartFile::from(const velmor_model::Chart& chart) { return {chart.label, chart.birth_data, chart.config}; }

// Callable only on an rvalue because it moves the members out, which leaves this ChartFile not to
// be read again. What the file does not hold is filled in here: ids from create(), kind Natal, no
// related chart and creation time 0.
velmor_model::Chart ChartFile::into_chart() && {
  velmor_model::Chart c;
  c.id = velmor_model::ChartId::create();
  c.contact_id = velmor_model::ContactId::create();  // names no stored contact
  c.kind = velmor_model::ChartKind::Natal;
  c.label = std::move(label);
  c.birth_data = std::move(birth_data);
  c.config = std::move(config);
  c.related_chart_id.reset();
  c.created_at_ms = 0;
  return c;
}

Result json_read(const Value& v, UiState& out) {
  using S = UiState;
  constexpr auto d = Missing::Default;
  // Missing::Default on all sixteen entries lets a state saved before a key existed still load. A
  // new member needs an entry here, a larger array size and the same key in to_value below.
  static constexpr std::array<pj::Field<S>, 16> kFields = {
      pj::field<&S::overlays>("overlays", d),
      pj::field<&S::harmonic>("harmonic", d),
      pj::field<&S::cfg>("cfg", d),
      pj::field<&S::nav_w>("nav_w", d),
      pj::field<&S::tools_w>("tools_w", d),
      pj::field<&S::nav_open>("nav_open", d),
      pj::field<&S::tools_open>("tools_open", d),
      pj::field<&S::chart_view>("chart_view", d),
      pj::field<&S::tool_cat>("tool_cat", d),
      pj::field<&S::expanded_panels>("expanded_panels", d),
      pj::field<&S::tile_mode>("tile_mode", d),
      pj::field<&S::dock_left>("dock_left", d),
      pj::field<&S::dock_right>("dock_right", d),
      pj::field<&S::sphere_yaw>("sphere_yaw", d),
      pj::field<&S::sphere_pitch>("sphere_pitch", d),
      pj::field<&S::sky_nadir>("sky_nadir", d),
  };
  return pj::read_record(v, "struct UiState", kFields, out);
}

Value to_value(const UiState& s) {
  return objeto({
      {"overlays", pj::to_value(s.overlays)},
      {"harmonic", Value(s.harmonic)},
      {"cfg", model::to_value(s.cfg)},
      {"nav_w", pj::to_value(s.nav_w)},
      {"tools_w", pj::to_value(s.tools_w)},
      {"nav_open", Value(s.nav_open)},
      {"tools_open", Value(s.tools_open)},
      {"chart_view", model::to_value(s.chart_view)},
      {"tool_cat", model::to_value(s.tool_cat)},
      {"expanded_panels", pj::to_value(s.expanded_panels)},
      {"tile_mode", Value(s.tile_mode)},
      {"dock_left", pj::to_value(s.dock_left)},
      {"dock_right", pj::to_value(s.dock_right)},
      {"sphere_yaw", pj::to_value(s.sphere_yaw)},
      {"sphere_pitch", pj::to_value(s.sphere_pitch)},
      {"sky_nadir", Value(s.sky_nadir)},
  });
}

Result json_read(const Value& v, ChartFile& out) {
  // Only config is marked as one that may be absent, so an object with just label and birth_data
  // is enough.
  static constexpr std::array<pj::Field<ChartFile>, 3> kFields = {
      pj::field<&ChartFile::label>("label"),
      pj::field<&ChartFile::birth_data>("birth_data"),
      pj::field<&ChartFile::config>("config", Missing::Default),
  };
  return pj::read_record(v, "struct ChartFile", kFields, out);
}

Value to_value(const ChartFile& f) {
  return objeto({{"label", Value(f.label)},
                 {"birth_data", velmor_model::to_value(f.birth_data)},
                 {"config", velmor_model::to_value(f.config)}});
}

namespace {

// Reader for the "chart" key, needed because the chart is stored inside a container and not
// directly as a member. It parses into a local first, so a failure leaves outside untouched;
// success replaces the contents with exactly one chart.
Result leer_carta_de_fuera(const Value& v, ChartPartner& out) {
  GroupChartFile chart;
  if (auto r = json_read(v, chart); !r) return r;
  out.outside.assign(1, std::move(chart));
  return {};
}

}  // namespace

Result json_read(const Value& v, ChartPartner& out) {
  // A number is a place in the file; anything else must be the chart itself.
  if (v.get<Value::Object>() == nullptr && v.get<Value::Array>() == nullptr) {
    // Strings, booleans and null also take this branch, and the integer reader decides on them.
    // Reading into a local keeps out.place unchanged on failure. With the input 3, place becomes 3
    // and contact and outside are not touched.
    std::uint64_t place = 0;
    if (auto r = pj::json_read(v, place); !r) return r;
    out.place = place;
    return {};
  }
  // Contact and embedded chart belong together in this form. place is not cleared here, so out
  // should be freshly made: to_value prefers a place that is set and would write the number
  // instead.
  static constexpr std::array<pj::Field<ChartPartner>, 2> kFields = {
      pj::field<&ChartPartner::contact>("contact"),
      pj::Field<ChartPartner>{"chart", &leer_carta_de_fuera, Missing::Required},
  };
  return pj::read_record(v, "struct ChartPartner", kFields, out);
}

Value to_value(const ChartPartner& p) {
  // Tests whether a place is present, not its value, so place 0 is written as the number 0 and not
  // as an object.
  if (p.place) return Value(*p.place);
  return objeto({{"contact", Value(p.contact)}, {"chart", p.outside.empty() ? Value() : to_value(p.outside.front())}});
}

Result json_read(const Value& v, GroupChartFile& out) {
  using G = GroupChartFile;
  static constexpr std::array<pj::Field<G>, 4> kFields = {
      pj::field<&G::label>("label"),
      pj::field<&G::kind>("kind", Missing::Default),
      pj::field<&G::birth_data>("birth_data"),
      pj::field<&G::config>("config", Missing::Default),
  };
  // The four plain fields come first; if one of them fails, the partner is never looked at.
  if (auto r = pj::read_record(v, "struct GroupChartFile", kFields, out); !r) return r;
  // The partner is a key of the object form only: the array form keeps its
  // four values, as files and readers before it know it.
  if (const auto* members = v.get<Value::Object>()) {
    // The first "partner" key decides and later duplicates are ignored. Without the key,
    // out.partner stays as the caller passed it.
    for (const Value::Member& m : *members)
      if (m.key == "partner") return json_read(m.value, out.partner);
  }
  return {};
}

Value to_value(const GroupChartFile& f) {
  Value::Object o;
  // Room for four fixed keys plus the optional partner, which is left out entirely when there is
  // none.
  o.reserve(5);
  o.push_back({"label", Value(f.label)});
  o.push_back({"kind", velmor_model::to_value(f.kind)});
  o.push_back({"birth_data", velmor_model::to_value(f.birth_data)});
  o.push_back({"config", velmor_model::to_value(f.config)});
  if (f.partner) o.push_back({"partner", to_value(*f.partner)});
  return Value(std::move(o));
}

Result json_read(const Value& v, ContactFile& out) {
  static constexpr std::array<pj::Field<ContactFile>, 2> kFields = {
      pj::field<&ContactFile::name>("name"),
      pj::field<&ContactFile::charts>("charts", Missing::Default),
  };
  return pj::read_record(v, "struct ContactFile", kFields, out);
}

// Built by moving each member in: objeto() would copy the whole subtree once
// for every level of nesting.
Value to_value(const ContactFile& f) {
  Value::Object o;
  o.reserve(2);
  o.push_back({"name", Value(f.name)});
  o.push_back({"charts", pj::to_value(f.charts)});
  return Value(std::move(o));
}

Result json_read(const Value& v, GroupFile& out) {
  // A group needs only its name: contacts and subgroups may both be absent.
  static constexpr std::array<pj::Field<GroupFile>, 3> kFields = {
      pj::field<&GroupFile::name>("name"),
      pj::field<&GroupFile::contacts>("contacts", Missing::Default),
      pj::field<&GroupFile::subgroups>("subgroups", Missing::Default),
  };
  return pj::read_record(v, "struct GroupFile", kFields, out);
}

Value to_value(const GroupFile& f) {
  Value::Object o;
  o.reserve(3);
  o.push_back({"name", Value(f.name)});
  // Moved in member by member, as for ContactFile, since groups add further levels of nesting.
  o.push_back({"contacts", pj::to_value(f.contacts)});
  o.push_back({"subgroups", pj::to_value(f.subgroups)});
  return Value(std::move(o));
}

}  // namespace velmor_app_fendrix::persist
