/*
 * Maps the model's enumerations, identifiers and records to and from JSON values. Enumerations use
 * one string table per type, indexed by enumerator and shared by both directions, so reading and
 * writing cannot disagree on a name. Records are read through a table of fields whose order is
 * also the order of the array form, and written as objects that repeat that order by hand. A
 * record reader fills a local record and moves it out on success, so a failed read leaves the
 * caller's object as it was.
 */
#include "velmor_model/json.hpp"

#include <array>

namespace velmor_model {

namespace pj = platform_json;

namespace {

// JSON strings, one entry per enumerator, in order. House systems keep the
// hyphen of "whole-sign" and the Spanish "topocentrico"; time certainties are
// the variant names in lower case without separators.
constexpr std::array<std::string_view, 14> kKindJson = {
    "natal",      "transit",      "secondary_progression", "tertiary_progression", "minor_progression",
    "solar_arc",  "solar_return", "lunar_return",          "synastry",             "composite",
    "davison",    "profection",   "primary_direction",     "mundane",
};
// Compares the count alone. Two swapped entries would still compile, and stored charts would then
// read back as the wrong kind.
static_assert(kKindJson.size() == static_cast<std::size_t>(ChartKind::Mundane) + 1);
constexpr std::array<std::string_view, 3> kZodiacJson = {"tropical", "sidereal", "draconic"};
static_assert(kZodiacJson.size() == static_cast<std::size_t>(Zodiac::Draconic) + 1);
constexpr std::array<std::string_view, 8> kHouseSystemJson = {
    "placidus", "koch", "regiomontanus", "campanus", "porphyry", "equal", "whole-sign", "topocentrico",
};
// The position is the enumerator's value: "whole-sign" is entry 6 because WholeSign is 6.
static_assert(kHouseSystemJson.size() == static_cast<std::size_t>(HouseSystem::Topocentrico) + 1);
constexpr std::array<std::string_view, 4> kCertaintyJson = {"exact", "roundedhour", "roundedday", "estimated"};
static_assert(kCertaintyJson.size() == static_cast<std::size_t>(TimeCertainty::Estimated) + 1);

// A bad identifier names its member and says what was wanted: "field `id`:
// invalid ULID: invalid length", rather than the bare decode error.
template <class Id>
Result read_id(const Value& v, Id& out) {
  const auto* text = v.get<std::string>();
  if (text == nullptr) {
    // A non-string value gets the usual type error, and wants_field has the enclosing member named
    // in front: "field `id`: invalid type: integer `5`, expected a ULID string".
    pj::Error e = pj::detail::invalid_type(v, "a ULID string");
    e.wants_field = true;
    return std::unexpected(std::move(e));
  }
  auto id = Id::from_str(*text);
  // The trailing true asks for the member's name here as well. The position is that of the whole
  // value, not of the bad character in it.
  if (!id) return std::unexpected(pj::Error{"invalid ULID: " + display(id.error()), v.position(), true});
  // Assigned after both checks, so out keeps its old identifier on failure.
  out = *id;
  return {};
}

using pj::field;
using pj::Missing;

}  // namespace

std::string_view json_name(ChartKind kind) { return kKindJson[static_cast<std::size_t>(kind)]; }
std::string_view json_name(Zodiac zodiac) { return kZodiacJson[static_cast<std::size_t>(zodiac)]; }
std::string_view json_name(HouseSystem system) { return kHouseSystemJson[static_cast<std::size_t>(system)]; }
std::string_view json_name(TimeCertainty certainty) { return kCertaintyJson[static_cast<std::size_t>(certainty)]; }

Result json_read(const Value& v, ChartId& out) { return read_id(v, out); }
Result json_read(const Value& v, ContactId& out) { return read_id(v, out); }
Result json_read(const Value& v, GroupId& out) { return read_id(v, out); }
// Takes whatever string it is given, not just "sky-now". The detail function is needed because the
// constructor from text is private.
Result json_read(const Value& v, FreeChartId& out) {
  std::string text;
  if (auto r = pj::json_read(v, text); !r) return r;
  out = detail::free_chart_id_from_text(std::move(text));
  return {};
}

Result json_read(const Value& v, ChartKind& out) { return pj::read_enum(v, kKindJson, out); }
Result json_read(const Value& v, Zodiac& out) { return pj::read_enum(v, kZodiacJson, out); }
Result json_read(const Value& v, HouseSystem& out) { return pj::read_enum(v, kHouseSystemJson, out); }
Result json_read(const Value& v, TimeCertainty& out) { return pj::read_enum(v, kCertaintyJson, out); }

Result json_read(const Value& v, StoredBirthData& out) {
  // The order here is the order of the array form. The nine required members come first, so an
  // array of 9 values is complete and one of 8 fails with "invalid length 8". Calendar ranges are
  // not looked at: a month of -1 fails for its type, while 13 reads.
  static constexpr std::array fields = {
      field<&StoredBirthData::year>("year"),
      field<&StoredBirthData::month>("month"),
      field<&StoredBirthData::day>("day"),
      field<&StoredBirthData::hour>("hour"),
      field<&StoredBirthData::minute>("minute"),
      field<&StoredBirthData::second>("second"),
      field<&StoredBirthData::tz_offset_minutes>("tz_offset_minutes"),
      field<&StoredBirthData::latitude_deg>("latitude_deg"),
      field<&StoredBirthData::longitude_deg>("longitude_deg"),
      field<&StoredBirthData::altitude_m>("altitude_m", Missing::Default),
      field<&StoredBirthData::time_certainty>("time_certainty", Missing::Default),
      field<&StoredBirthData::subject_name>("subject_name", Missing::Default),
      field<&StoredBirthData::birthplace_label>("birthplace_label", Missing::Default),
  };
  // Starts from the member initialisers, so an absent time_certainty reads as Exact and an absent
  // altitude as 0.
  StoredBirthData read;
  if (auto r = pj::read_record(v, "struct StoredBirthData", fields, read); !r) return r;
  out = std::move(read);
  return {};
}

Result json_read(const Value& v, StoredChartConfig& out) {
  // With a default for every member, both {} and [] read as the default configuration. A present
  // but empty "bodies" stays empty and does not bring back the eleven defaults.
  static constexpr std::array fields = {
      field<&StoredChartConfig::zodiac>("zodiac", Missing::Default),
      field<&StoredChartConfig::house_system>("house_system", Missing::Default),
      field<&StoredChartConfig::ayanamsha>("ayanamsha", Missing::Default),
      field<&StoredChartConfig::bodies>("bodies", Missing::Default),
      field<&StoredChartConfig::include_south_node>("include_south_node", Missing::Default),
      field<&StoredChartConfig::include_lilith>("include_lilith", Missing::Default),
      field<&StoredChartConfig::include_main_belt_asteroids>("include_main_belt_asteroids", Missing::Default),
      field<&StoredChartConfig::include_fixed_stars>("include_fixed_stars", Missing::Default),
      field<&StoredChartConfig::orb_table>("orb_table", Missing::Default),
  };
  StoredChartConfig read;  // the default configuration
  if (auto r = pj::read_record(v, "struct StoredChartConfig", fields, read); !r) return r;
  out = std::move(read);
  return {};
}

Result json_read(const Value& v, Chart& out) {
  // related_chart_id may be absent, but the required created_at_ms follows it, so the array form
  // must hold its place with null: 7 values are too few, 8 are right. Reading does not validate: a
  // synastry without its second chart reads well and is refused later by Chart::validate.
  static constexpr std::array fields = {
      field<&Chart::id>("id"),
      field<&Chart::contact_id>("contact_id"),
      field<&Chart::kind>("kind"),
      field<&Chart::label>("label"),
      field<&Chart::birth_data>("birth_data"),
      field<&Chart::config>("config"),
      field<&Chart::related_chart_id>("related_chart_id", Missing::Default),
      field<&Chart::created_at_ms>("created_at_ms"),
  };
  Chart read;
  if (auto r = pj::read_record(v, "struct Chart", fields, read); !r) return r;
  out = std::move(read);
  return {};
}

Value to_value(const ChartId& id) { return Value(id.to_string()); }
Value to_value(const ContactId& id) { return Value(id.to_string()); }
Value to_value(const GroupId& id) { return Value(id.to_string()); }
Value to_value(const FreeChartId& id) { return Value(id.text()); }
Value to_value(ChartKind kind) { return pj::enum_value(kind, kKindJson); }
Value to_value(Zodiac zodiac) { return pj::enum_value(zodiac, kZodiacJson); }
Value to_value(HouseSystem system) { return pj::enum_value(system, kHouseSystemJson); }
Value to_value(TimeCertainty certainty) { return pj::enum_value(certainty, kCertaintyJson); }

// The using declaration brings in the library's overloads for optional texts and lists; those for
// the model's own types are still found through their namespace. A NaN or infinite number comes
// out as null, which the reader then refuses, hence the finite checks in validate_chart_contents.
Value to_value(const StoredBirthData& d) {
  using pj::to_value;
  return Value(Value::Object{
      {"year", d.year},
      {"month", d.month},
      {"day", d.day},
      {"hour", d.hour},
      {"minute", d.minute},
      {"second", d.second},
      {"tz_offset_minutes", d.tz_offset_minutes},
      {"latitude_deg", d.latitude_deg},
      {"longitude_deg", d.longitude_deg},
      {"altitude_m", d.altitude_m},
      {"time_certainty", to_value(d.time_certainty)},
      {"subject_name", to_value(d.subject_name)},
      {"birthplace_label", to_value(d.birthplace_label)},
  });
}

// A new member has to be added here and in the reader's field table, at the same place in both.
Value to_value(const StoredChartConfig& c) {
  using pj::to_value;
  return Value(Value::Object{
      {"zodiac", to_value(c.zodiac)},
      {"house_system", to_value(c.house_system)},
      {"ayanamsha", to_value(c.ayanamsha)},
      {"bodies", to_value(c.bodies)},
      {"include_south_node", c.include_south_node},
      {"include_lilith", c.include_lilith},
      {"include_main_belt_asteroids", c.include_main_belt_asteroids},
      {"include_fixed_stars", c.include_fixed_stars},
      {"orb_table", to_value(c.orb_table)},
  });
}

// The nested records are converted by the overloads above, so their member order is decided there.
Value to_value(const Chart& c) {
  using pj::to_value;
  return Value(Value::Object{
      {"id", to_value(c.id)},
      {"contact_id", to_value(c.contact_id)},
      {"kind", to_value(c.kind)},
      {"label", c.label},
      {"birth_data", to_value(c.birth_data)},
      {"config", to_value(c.config)},
      {"related_chart_id", to_value(c.related_chart_id)},
      {"created_at_ms", c.created_at_ms},
  });
}

}  // namespace velmor_model
