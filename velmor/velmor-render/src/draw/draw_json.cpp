// The JSON form follows the externally tagged layout of a sum type: one
// member named after the variant. Records accept the object form and the
// array form; optional members may be left out.

#include "velmor_render/draw_json.hpp"

#include <array>
#include <string_view>

namespace velmor_render::draw {

namespace {

namespace pj = platform_json;
using pj::Missing;
using pj::Result;
using pj::Value;

constexpr std::array<std::string_view, 3> kAnchorNames = {"Start", "Middle", "End"};
// The order must be that of the alternatives in DrawCommand::value: to_value looks names up by
// index(), and the reader's switch uses the same positions as case numbers. The assertion below
// checks only the count, so two swapped names would still compile and mislabel commands.
constexpr std::array<std::string_view, 6> kCommandNames = {"Circle", "Line", "Text",
                                                           "Polygon", "Path", "RadialGradient"};
static_assert(kCommandNames.size() == std::variant_size_v<decltype(DrawCommand::value)>);

// Members are written in the order given. The values are copied, since the elements of an
// initializer_list are const and cannot be moved from.
Value member_object(std::initializer_list<std::pair<std::string_view, Value>> members) {
  Value::Object o;
  for (const auto& [k, v] : members) o.push_back(Value::Member{std::string(k), v, {}});
  return Value(std::move(o));
}

Value pair_value(const std::pair<float, float>& p) {
  return Value(Value::Array{Value::float32(p.first), Value::float32(p.second)});
}

// Exactly two entries are accepted; three give "invalid length 3, expected a tuple of size 2".
// When the second number fails, out.first may already be overwritten, so callers read into a local
// pair.
Result read_pair(const Value& v, std::pair<float, float>& out) {
  const auto* a = v.get<Value::Array>();
  if (a == nullptr) return std::unexpected(pj::detail::invalid_type(v, "a tuple of size 2"));
  if (a->size() != 2) {
    return std::unexpected(pj::Error{"invalid length " + std::to_string(a->size()) + ", expected a tuple of size 2",
                                     v.position()});
  }
  if (auto r = pj::json_read((*a)[0], out.first); !r) return r;
  return pj::json_read((*a)[1], out.second);
}

// Null is a valid value meaning no dash, which is what the writer emits for an unset one. Anything
// else must be a pair, and line.dash changes only once both numbers are read.
Result read_dash(const Value& v, DrawCommand::Line& line) {
  if (v.is_null()) {
    line.dash.reset();
    return {};
  }
  std::pair<float, float> p;
  if (auto r = read_pair(v, p); !r) return r;
  line.dash = p;
  return {};
}

// An empty array is accepted and gives a polygon without points. An error at a later entry leaves
// the earlier points in polygon, which does no harm because read_variant then discards the whole
// record.
Result read_points(const Value& v, DrawCommand::Polygon& polygon) {
  const auto* a = v.get<Value::Array>();
  if (a == nullptr) return std::unexpected(pj::detail::invalid_type(v, "a sequence"));
  polygon.points.clear();
  for (const Value& e : *a) {
    std::pair<float, float> p;
    if (auto r = read_pair(e, p); !r) return r;
    polygon.points.push_back(p);
  }
  return {};
}

// The record is filled in a local and moved into out only after every field has been read, so a
// failed read leaves the caller's command as it was.
template <class Record, std::size_t N>
Result read_variant(const Value& v, std::string_view expecting, const std::array<pj::Field<Record>, N>& fields,
                    DrawCommand& out) {
  Record record{};
  if (auto r = pj::read_record(v, expecting, fields, record); !r) return r;
  out = DrawCommand(std::move(record));
  return {};
}

// One overload per alternative, each giving the body that to_value puts under the variant's name.
// Members are written in the same order as the field tables in json_read list them; a field added
// on one side has to be added on the other to survive a round trip.
struct CommandWriter {
  Value operator()(const DrawCommand::Circle& c) const {
    return member_object({{"cx", Value::float32(c.cx)}, {"cy", Value::float32(c.cy)}, {"r", Value::float32(c.r)},
                          {"stroke_width", Value::float32(c.stroke_width)}, {"stroke", pj::to_value(c.stroke)},
                          {"fill", pj::to_value(c.fill)}});
  }
  Value operator()(const DrawCommand::Line& c) const {
    // An unset dash is written as an explicit null, not left out, so each line has the same seven
    // members.
    return member_object({{"x1", Value::float32(c.x1)}, {"y1", Value::float32(c.y1)}, {"x2", Value::float32(c.x2)},
                          {"y2", Value::float32(c.y2)}, {"color", to_value(c.color)},
                          {"width", Value::float32(c.width)}, {"dash", c.dash ? pair_value(*c.dash) : Value()}});
  }
  Value operator()(const DrawCommand::Text& c) const {
    return member_object({{"x", Value::float32(c.x)}, {"y", Value::float32(c.y)}, {"size", Value::float32(c.size)},
                          {"color", to_value(c.color)}, {"anchor", to_value(c.anchor)}, {"text", Value(c.text)}});
  }
  Value operator()(const DrawCommand::Polygon& c) const {
    Value::Array points;
    for (const auto& p : c.points) points.push_back(pair_value(p));
    return member_object({{"points", Value(std::move(points))}, {"stroke_width", Value::float32(c.stroke_width)},
                          {"fill", pj::to_value(c.fill)}, {"stroke", pj::to_value(c.stroke)}});
  }
  Value operator()(const DrawCommand::Path& c) const {
    return member_object({{"d", Value(c.d)}, {"stroke_width", Value::float32(c.stroke_width)},
                          {"stroke", pj::to_value(c.stroke)}, {"fill", pj::to_value(c.fill)}});
  }
  Value operator()(const DrawCommand::RadialGradient& c) const {
    return member_object({{"cx", Value::float32(c.cx)}, {"cy", Value::float32(c.cy)}, {"r", Value::float32(c.r)},
                          {"inner", to_value(c.inner)}, {"outer", to_value(c.outer)}});
  }
};

}  // namespace

Value to_value(const Rgba& c) {
  return member_object({{"r", Value::float32(c.r)}, {"g", Value::float32(c.g)}, {"b", Value::float32(c.b)},
                        {"a", Value::float32(c.a)}});
}

Value to_value(TextAnchor anchor) { return pj::enum_value(anchor, kAnchorNames); }

// A circle becomes {"Circle": {"cx": …, "cy": …}}: a single member whose key names the variant.
Value to_value(const DrawCommand& command) {
  return member_object({{kCommandNames[command.value.index()], std::visit(CommandWriter{}, command.value)}});
}

Result json_read(const Value& v, Rgba& out) {
  static constexpr std::array<pj::Field<Rgba>, 4> fields = {
      pj::field<&Rgba::r>("r"), pj::field<&Rgba::g>("g"), pj::field<&Rgba::b>("b"), pj::field<&Rgba::a>("a")};
  return pj::read_record(v, "struct Rgba", fields, out);
}

// Strings and objects both go on to read_enum, which judges the name. Other kinds of value are
// turned away here, so that the error speaks of the enum.
Result json_read(const Value& v, TextAnchor& out) {
  if (v.get<std::string>() == nullptr && v.get<Value::Object>() == nullptr) {
    return std::unexpected(pj::detail::invalid_type(v, "enum TextAnchor"));
  }
  return pj::read_enum(v, kAnchorNames, out);
}

Result json_read(const Value& v, DrawCommand& out) {
  const auto* o = v.get<Value::Object>();
  // Only an object with exactly one member can be a command; an empty one or one with two members
  // is reported as an invalid type. A string always fails as well, but with a message of its own:
  // unknown names get the lookup's error, known ones the unit variant error.
  if (o == nullptr || o->size() != 1) {
    if (const auto* s = v.get<std::string>()) {
      // A bare name is a unit variant; every variant here carries fields.
      auto index = pj::detail::read_variant_index(v, kCommandNames);
      if (!index) return std::unexpected(index.error());
      return std::unexpected(pj::Error{"invalid type: unit variant, expected struct variant DrawCommand::" + *s,
                                       v.position()});
    }
    return std::unexpected(pj::detail::invalid_type(v, "enum DrawCommand"));
  }
  // The lookup receives a small object holding just the key and its position, with an empty value
  // in place of the body. That avoids copying the body, which may hold a long point list, and lets
  // an error point at the key.
  auto index = pj::detail::read_variant_index(Value(Value::Object{Value::Member{o->front().key, Value(), o->front().key_position}}),
                                              kCommandNames);
  if (!index) return std::unexpected(index.error());
  const Value& body = o->front().value;
  using C = DrawCommand;
  constexpr Missing kOpt = Missing::Default;
  // Case numbers are positions in kCommandNames. The default branch takes index 5, the one name
  // left, so a seventh command needs its own case or it would be read as a RadialGradient.
  switch (*index) {
    case 0: {
      static constexpr std::array<pj::Field<C::Circle>, 6> f = {
          pj::field<&C::Circle::cx>("cx"), pj::field<&C::Circle::cy>("cy"), pj::field<&C::Circle::r>("r"),
          pj::field<&C::Circle::stroke_width>("stroke_width"), pj::field<&C::Circle::stroke>("stroke", kOpt),
          pj::field<&C::Circle::fill>("fill", kOpt)};
      return read_variant(body, "struct variant DrawCommand::Circle", f, out);
    }
    case 1: {
      // dash is the one field here with a reader of its own, because its pair is written as a
      // two-entry array and may be null.
      static constexpr std::array<pj::Field<C::Line>, 7> f = {
          pj::field<&C::Line::x1>("x1"), pj::field<&C::Line::y1>("y1"), pj::field<&C::Line::x2>("x2"),
          pj::field<&C::Line::y2>("y2"), pj::field<&C::Line::color>("color"), pj::field<&C::Line::width>("width"),
          pj::Field<C::Line>{"dash", &read_dash, kOpt}};
      return read_variant(body, "struct variant DrawCommand::Line", f, out);
    }
    case 2: {
      static constexpr std::array<pj::Field<C::Text>, 6> f = {
          pj::field<&C::Text::x>("x"), pj::field<&C::Text::y>("y"), pj::field<&C::Text::size>("size"),
          pj::field<&C::Text::color>("color"), pj::field<&C::Text::anchor>("anchor"),
          pj::field<&C::Text::text>("text")};
      return read_variant(body, "struct variant DrawCommand::Text", f, out);
    }
    case 3: {
      // points must be present, even if empty, while fill and stroke may be missing. Fill stands
      // before stroke here, the reverse of Circle and Path, matching the writer.
      static constexpr std::array<pj::Field<C::Polygon>, 4> f = {
          pj::Field<C::Polygon>{"points", &read_points, Missing::Required},
          pj::field<&C::Polygon::stroke_width>("stroke_width"), pj::field<&C::Polygon::fill>("fill", kOpt),
          pj::field<&C::Polygon::stroke>("stroke", kOpt)};
      return read_variant(body, "struct variant DrawCommand::Polygon", f, out);
    }
    case 4: {
      static constexpr std::array<pj::Field<C::Path>, 4> f = {
          pj::field<&C::Path::d>("d"), pj::field<&C::Path::stroke_width>("stroke_width"),
          pj::field<&C::Path::stroke>("stroke", kOpt), pj::field<&C::Path::fill>("fill", kOpt)};
      return read_variant(body, "struct variant DrawCommand::Path", f, out);
    }
    default: {
      static constexpr std::array<pj::Field<C::RadialGradient>, 5> f = {
          pj::field<&C::RadialGradient::cx>("cx"), pj::field<&C::RadialGradient::cy>("cy"),
          pj::field<&C::RadialGradient::r>("r"), pj::field<&C::RadialGradient::inner>("inner"),
          pj::field<&C::RadialGradient::outer>("outer")};
      return read_variant(body, "struct variant DrawCommand::RadialGradient", f, out);
    }
  }
}

}  // namespace velmor_render::draw
