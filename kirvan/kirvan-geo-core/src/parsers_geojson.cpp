/*
 * Turns GeoJSON text into a MapData. parse_geojson gives parse_into the user budget; that parses
 * the text and passes the root value to collect, which recurses through features and collections
 * and leaves plain geometries to collect_geometry. One budget is shared by the whole recursion,
 * and once it reaches zero nothing more is collected. Malformed members are skipped, so only a
 * JSON syntax error or a result without geometry becomes a LoadError.
 */
#include <algorithm>
#include <array>

#include "kirvan_geo_core/parsers.hpp"
#include "platform_json/json.hpp"
#include "platform_unicode/white_space.hpp"

namespace kirvan_geo_core::parsers {

namespace {

using platform_json::Value;
using tipos::LonLat;
using tipos::MapData;
using tipos::Ring;

const Value* member(const Value& v, std::string_view key) {
  const auto* obj = v.get<Value::Object>();
  if (obj == nullptr) return nullptr;
  // With a repeated key the first occurrence wins.
  for (const auto& m : *obj) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

std::optional<LonLat> middle_of(const std::vector<LonLat>& pts) {
  if (pts.empty()) return std::nullopt;
  // Picks an existing vertex, so the label sits on the line itself: both 4 and 5 points give index
  // 2.
  return pts[pts.size() / 2];
}

// The feature a geometry belongs to: the given one, or a new one made now.
std::size_t owner(MapData& map, const std::optional<std::string>& name, std::optional<std::size_t> feature) {
  return feature ? *feature : geom::make_feature(map, name);
}

void collect_geometry(std::string_view type, const Value& value, MapData& map, geom::Budget& budget,
                      const std::optional<std::string>& name, std::optional<std::size_t> feature) {
  const Value* coords = member(value, "coordinates");
  if (type == "Point") {
    const auto c = geom::coord(coords);
    // Leaves before owner is called, so a point without a usable position creates no feature of
    // its own.
    if (!c) return;
    const std::size_t f = owner(map, name, feature);
    geom::push_points(map, {*c}, budget, f);
    geom::label_at(map, name, c);
  } else if (type == "MultiPoint") {
    const auto pts = geom::coord_list(coords);
    const std::size_t f = owner(map, name, feature);
    geom::push_points(map, pts, budget, f);
    geom::label_at(map, name, pts.empty() ? std::nullopt : std::optional<LonLat>(pts.front()));
  } else if (type == "LineString") {
    auto pts = geom::coord_list(coords);
    // Has to be taken before pts is moved into push_line.
    const auto pos = middle_of(pts);
    const std::size_t f = owner(map, name, feature);
    geom::push_line(map, std::move(pts), budget, f);
    geom::label_at(map, name, pos);
  } else if (type == "MultiLineString") {
    auto lines = geom::coord_rings(coords);
    const auto pos = lines.empty() ? std::nullopt : middle_of(lines.front());
    const std::size_t f = owner(map, name, feature);
    // All parts go to the same feature and draw on the same budget.
    for (auto& l : lines) geom::push_line(map, std::move(l), budget, f);
    geom::label_at(map, name, pos);
  } else if (type == "Polygon") {
    auto rings = geom::coord_rings(coords);
    const auto pos = rings.empty() ? std::nullopt : geom::centroid(rings.front());
    const std::size_t f = owner(map, name, feature);
    geom::push_polygon(map, std::move(rings), budget, f);
    geom::label_at(map, name, pos);
  } else if (type == "MultiPolygon") {
    const auto* parts = coords == nullptr ? nullptr : coords->get<Value::Array>();
    if (parts == nullptr) return;
    const std::size_t f = owner(map, name, feature);
    std::optional<LonLat> pos;
    for (const Value& part : *parts) {
      auto rings = geom::coord_rings(&part);
      // The label comes from the first part whose outer ring has a vertex; centroid gives nothing
      // for an empty ring, and then the next part is tried.
      if (!pos && !rings.empty()) pos = geom::centroid(rings.front());
      geom::push_polygon(map, std::move(rings), budget, f);
    }
    geom::label_at(map, name, pos);
  }
}

}  // namespace

// feature is the index of the enclosing feature, or nothing when a geometry stands alone and must
// create its own; name is what its label will show.
void collect(const Value& value, MapData& map, geom::Budget& budget, const std::optional<std::string>& name,
             std::optional<std::size_t> feature) {
  if (budget == 0) return;
  const Value* type_value = member(value, "type");
  const auto* type_text = type_value == nullptr ? nullptr : type_value->get<std::string>();
  // The limits are the lengths of the shortest and longest type names handled here, Point with 5
  // characters and GeometryCollection with 18.
  if (type_text == nullptr || type_text->size() < 5 || type_text->size() > 18) return;
  const std::string_view type = *type_text;
  if (type == "Feature") {
    const Value* props_value = member(value, "properties");
    tipos::FeatureProps props = geom::feature_props(props_value);
    auto n = feature_name(props_value);
    props.name = n;
    // The feature is stored before its geometry is read, because the geometry refers to it by
    // index; it stays even if no geometry follows.
    map.features.push_back(std::move(props));
    const std::size_t i = map.features.size() - 1;
    // Its own name goes first, and the one handed down serves only when it has none. Passing i
    // ties every geometry below to this feature.
    if (const Value* g = member(value, "geometry")) collect(*g, map, budget, n ? n : name, i);
  } else if (type == "FeatureCollection") {
    const Value* fs = member(value, "features");
    const auto* arr = fs == nullptr ? nullptr : fs->get<Value::Array>();
    if (arr == nullptr) return;
    // Each member starts without a name or feature, so nothing carries over from one to the next.
    for (const Value& e : *arr) collect(e, map, budget, std::nullopt, std::nullopt);
  } else if (type == "GeometryCollection") {
    const Value* gs = member(value, "geometries");
    const auto* arr = gs == nullptr ? nullptr : gs->get<Value::Array>();
    if (arr == nullptr) return;
    // Inside a Feature the children share its index; in a bare collection feature is empty and
    // each child creates one.
    for (const Value& e : *arr) collect(e, map, budget, name, feature);
  } else {
    collect_geometry(type, value, map, budget, name, feature);
  }
}

std::optional<std::string> feature_name(const Value* props) {
  static constexpr std::array<std::string_view, 8> keys = {"nombre", "name",  "título", "titulo",
                                                           "title",  "label", "Name",   "NAME"};
  if (props == nullptr || props->get<Value::Object>() == nullptr) return std::nullopt;
  // The order of the keys is the priority: with both "nombre" and "name" filled in, "nombre" wins.
  // A blank or non-text value does not end the search, so the next key gets its turn.
  for (std::string_view k : keys) {
    const Value* v = member(*props, k);
    const auto* s = v == nullptr ? nullptr : v->get<std::string>();
    if (s == nullptr) continue;
    const auto t = platform_unicode::trim_white_space(*s);
    if (!t.empty()) return std::string(t);
  }
  return std::nullopt;
}

std::vector<std::string> numeric_fields(const MapData& map) {
  std::vector<std::string> keys;
  for (const auto& f : map.features) {
    for (const auto& [k, v] : f.numbers) {
      // The linear search keeps the keys in order of first appearance, without repeats.
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    }
  }
  return keys;
}

bool has_geometry(const MapData& map) {
  return !map.points.empty() || !map.lines.empty() || !map.polygons.empty();
}

std::expected<Loaded, std::string> parse_into(std::string_view text, geom::Budget budget) {
  auto value = platform_json::parse(text);
  if (!value) return std::unexpected(platform_json::display(value.error()));
  Loaded out;
  // budget is this call's own copy; collect lowers it by reference, and what is left tells whether
  // the limit was reached.
  collect(*value, out.map, budget, std::nullopt, std::nullopt);
  // A document that uses up the budget exactly also counts as truncated.
  out.truncated = budget == 0;
  return out;
}

std::expected<Loaded, LoadError> parse_geojson(std::string_view text) {
  auto r = parse_into(text, geom::kUserBudget);
  if (!r) return std::unexpected(LoadError{LoadError::Kind::Message, 0, std::move(r.error())});
  // Valid JSON without any stored vertex is an error of its own kind, so display can word it.
  if (!has_geometry(r->map)) return std::unexpected(LoadError{LoadError::Kind::Empty, 0, {}});
  return std::move(*r);
}

std::string display(const LoadError& e) {
  switch (e.kind) {
    case LoadError::Kind::Empty: return "el archivo no contiene puntos, líneas ni polígonos";
    case LoadError::Kind::TooLarge: return "archivo demasiado grande: " + std::to_string(e.size) + " bytes";
    // Leaves the switch for the return below, which gives the stored text.
    case LoadError::Kind::Message: break;
  }
  return e.message;
}

}  // namespace kirvan_geo_core::parsers
