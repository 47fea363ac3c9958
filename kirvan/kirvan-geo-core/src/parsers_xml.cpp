// GPX and KML through expat's streaming parser.
#include <expat.h>

#include <charconv>
#include <cmath>
#include <functional>

#include "kirvan_geo_core/parsers.hpp"
#include "platform_unicode/white_space.hpp"

namespace kirvan_geo_core::parsers {

namespace {

using tipos::LonLat;

// Drops a namespace prefix, so "gpx:wpt" and "wpt" are handled alike; the namespace itself is not
// checked.
std::string_view local_name(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A whole number text as Rust's f64 parser takes it: an optional sign, digits
// with an optional fraction and exponent, or inf/infinity/nan.
std::optional<double> parse_double(std::string_view s) {
  // std::from_chars accepts a minus but no plus, so a single leading plus is removed here and a
  // second one is refused.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used: "12.5" is a number, "12.5m" is not. A value out of range for a
  // double is refused as well.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Events of one document, with the texts between tags gathered into one text
// event each and the empty-element form told apart from a start and an end.
class XmlWalk {
 public:
  // Names arrive without their prefix. An element written as <a/> calls start with empty set and
  // gets no call to end. The views are valid only during the call.
  struct Handlers {
    std::function<void(std::string_view, const Attributes&, bool empty)> start;
    std::function<void(std::string_view)> end;
    std::function<void(std::string_view)> text;
  };

  // The document and the budget are referred to, not copied, and must outlive the walk. The
  // handlers lower the same budget, which is how the walk notices that it ran out.
  XmlWalk(std::string_view doc, geom::Budget& budget, Handlers h) : doc_(doc), budget_(budget), h_(std::move(h)) {}

  // True when the budget ran out.
  bool run() {
    XML_Parser p = XML_ParserCreate("UTF-8");
    if (p == nullptr) return false;
    parser_ = p;
    // The callbacks are static functions, and expat hands this pointer back to them as their first
    // argument.
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, &XmlWalk::on_start, &XmlWalk::on_end);
    XML_SetCharacterDataHandler(p, &XmlWalk::on_chars);
    XML_SetCdataSectionHandler(p, &XmlWalk::on_cdata_start, &XmlWalk::on_cdata_end);
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    // The whole document in pieces that fit expat's int length.
    std::string_view rest = doc_;
    while (!stopped_) {
      const std::size_t n = std::min<std::size_t>(rest.size(), 1u << 30);
      const bool last = n == rest.size();
      // A syntax error ends the walk without a report: what the handlers have received so far
      // stands. XML_StopParser leads here too, as XML_Parse then returns an error status. An empty
      // document still passes through once, as a last piece of length 0.
      if (XML_Parse(p, rest.data(), static_cast<int>(n), last ? 1 : 0) != XML_STATUS_OK) break;
      if (last) break;
      rest.remove_prefix(n);
    }
    XML_ParserFree(p);
    return out_of_budget_;
  }

 private:
  static void on_start(void* self_ptr, const XML_Char* name, const XML_Char** atts) {
    auto& self = *static_cast<XmlWalk*>(self_ptr);
    // Text gathered so far belongs before this tag. Delivering it can use up the budget, so
    // stopped_ is checked only afterwards.
    self.flush_text();
    if (self.stopped_) return;
    Attributes attributes;
    // expat passes names and values alternately in one array closed by a null pointer.
    for (int i = 0; atts[i] != nullptr && atts[i + 1] != nullptr; i += 2) attributes.emplace_back(atts[i], atts[i + 1]);
    const bool empty = self.tag_is_empty();
    // expat reports an end even for <a/>. Nothing can stand between the two events, so one flag is
    // enough to swallow it.
    self.skip_end_ = empty;
    self.h_.start(local_name(name), attributes, empty);
    self.check_budget();
  }
  static void on_end(void* self_ptr, const XML_Char* name) {
    auto& self = *static_cast<XmlWalk*>(self_ptr);
    self.flush_text();
    // expat may still deliver an end event after a stop, and the handlers must not see it.
    if (self.stopped_) return;
    if (self.skip_end_) {
      self.skip_end_ = false;
      return;
    }
    self.h_.end(local_name(name));
    self.check_budget();
  }
  static void on_chars(void* self_ptr, const XML_Char* s, int len) {
    auto& self = *static_cast<XmlWalk*>(self_ptr);
    // expat can split one run of text over several calls, so the pieces are joined until the next
    // tag. CDATA content is left out.
    if (!self.in_cdata_) self.text_.append(s, static_cast<std::size_t>(len));
  }
  static void on_cdata_start(void* self_ptr) {
    auto& self = *static_cast<XmlWalk*>(self_ptr);
    // Text before a CDATA section becomes an event of its own and is not joined with the text
    // after it.
    self.flush_text();
    self.in_cdata_ = true;
  }
  static void on_cdata_end(void* self_ptr) { static_cast<XmlWalk*>(self_ptr)->in_cdata_ = false; }

  bool tag_is_empty() const {
    // expat does not tell <a/> from <a></a>, so the raw bytes of the tag are looked up. The index
    // counts from the start of the document, even across pieces. For "<a/>" at 0 with 4 bytes, end
    // is 4 and the bytes at 2 and 3 are compared with "/>".
    const auto at = XML_GetCurrentByteIndex(parser_);
    const int count = XML_GetCurrentByteCount(parser_);
    if (at < 0 || count < 2) return false;
    const auto end = static_cast<std::size_t>(at) + static_cast<std::size_t>(count);
    return end <= doc_.size() && doc_[end - 2] == '/' && doc_[end - 1] == '>';
  }
  void flush_text() {
    if (text_.empty() || stopped_) {
      text_.clear();
      return;
    }
    // The text moves to a local and text_ is emptied before the handler runs, so the next run
    // starts from an empty string whatever the move left behind.
    std::string t = std::move(text_);
    text_.clear();
    h_.text(t);
    check_budget();
  }
  void check_budget() {
    // Called after each handler, since only handlers spend budget; the element in progress is
    // finished first.
    if (budget_ == 0 && !stopped_) {
      stopped_ = true;
      out_of_budget_ = true;
      XML_StopParser(parser_, XML_FALSE);
    }
  }

  std::string_view doc_;
  geom::Budget& budget_;
  Handlers h_;
  // Set by run and usable only until run frees the parser.
  XML_Parser parser_ = nullptr;
  std::string text_;
  bool in_cdata_ = false;
  bool skip_end_ = false;
  bool stopped_ = false;
  bool out_of_budget_ = false;
};

std::expected<Loaded, LoadError> finish(tipos::MapData map, bool truncated) {
  // A result without geometry counts as empty even if it was truncated.
  if (!has_geometry(map)) return std::unexpected(LoadError{LoadError::Kind::Empty, 0, {}});
  return Loaded{std::move(map), truncated};
}

std::optional<std::string> named(const std::string& s) {
  // An empty string means no name, so make_feature adds no name field and label_at no label.
  return s.empty() ? std::nullopt : std::optional<std::string>(s);
}

std::optional<LonLat> middle(const std::vector<LonLat>& pts) {
  if (pts.empty()) return std::nullopt;
  return pts[pts.size() / 2];
}

}  // namespace

std::optional<LonLat> gpx_latlon(const Attributes& attributes) {
  std::optional<double> lat, lon;
  for (const auto& [name, value] : attributes) {
    const auto local = local_name(name);
    if (local == "lat") lat = parse_double(value);
    if (local == "lon") lon = parse_double(value);
  }
  // One coordinate alone is useless, and parse_double lets inf and nan through, so both are
  // checked here.
  if (!lat || !lon || !std::isfinite(*lat) || !std::isfinite(*lon)) return std::nullopt;
  return LonLat{*lon, *lat};
}

std::vector<LonLat> kml_coords(std::string_view text) {
  std::vector<LonLat> out;
  // Tuples are separated by white space and their parts by commas: "2.1,41.4,0 2.2,41.5" gives two
  // points and ignores the altitude.
  for (const auto piece : platform_unicode::split_white_space(text)) {
    const auto comma = piece.find(',');
    if (comma == std::string_view::npos) continue;
    const auto rest = piece.substr(comma + 1);
    const auto lon = parse_double(platform_unicode::trim_white_space(piece.substr(0, comma)));
    // Without a second comma find returns npos, and substr then takes the rest whole.
    const auto lat = parse_double(platform_unicode::trim_white_space(rest.substr(0, rest.find(','))));
    if (lon && lat && std::isfinite(*lon) && std::isfinite(*lat)) out.push_back({*lon, *lat});
  }
  return out;
}

// Works as a state machine fed by XmlWalk. Track points collect in points until their segment or
// route ends, a waypoint waits in wpt until its end tag, and capture tells which name the text in
// between may fill. The handlers hold references to these locals, so the walk has to finish inside
// this function.
std::expected<Loaded, LoadError> parse_gpx(std::string_view text) {
  enum class Capture { None, Track, Waypoint };
  tipos::MapData map;
  geom::Budget budget = geom::kUserBudget;
  std::vector<LonLat> points;
  std::string name, wpt_name;
  std::optional<LonLat> wpt;
  Capture capture = Capture::None;

  auto emit_line = [&] {
    // The label position is read before points is moved away; the assignment at the end gives the
    // next segment a vector known to be empty.
    const auto pos = middle(points);
    const std::size_t f = geom::make_feature(map, named(name));
    geom::push_line(map, std::move(points), budget, f);
    geom::label_at(map, named(name), pos);
    points = {};
  };
  auto store_point = [&](const LonLat& c, const std::optional<std::string>& n) {
    const std::size_t f = geom::make_feature(map, n);
    geom::push_points(map, {c}, budget, f);
    geom::label_at(map, n, c);
  };
  XmlWalk::Handlers h;
  h.start = [&](std::string_view el, const Attributes& atts, bool empty) {
    // Tested before empty, because a track point often has only attributes and <trkpt .../> must
    // count like the long form.
    if (el == "trkpt" || el == "rtept") {
      if (auto c = gpx_latlon(atts)) points.push_back(*c);
    } else if (empty) {
      if (el == "wpt") {
        // No end event will follow, so the waypoint is stored at once; without content it can have
        // no name.
        if (auto c = gpx_latlon(atts)) store_point(*c, std::nullopt);
      }
    } else if (el == "trk" || el == "rte") {
      points.clear();
      name.clear();
      capture = Capture::Track;
    } else if (el == "trkseg") {
      points.clear();
    } else if (el == "wpt") {
      wpt = gpx_latlon(atts);
      wpt_name.clear();
      capture = Capture::Waypoint;
    }
  };
  h.end = [&](std::string_view el) {
    if (el == "trkseg") {
      // Each segment becomes a line with its own feature, so a gap in the recording is not
      // bridged. The name goes to this line and is not kept for the next.
      emit_line();
      name.clear();
    } else if (el == "rte") {
      emit_line();
      name.clear();
      capture = Capture::None;
    } else if (el == "trk") {
      capture = Capture::None;
    } else if (el == "wpt") {
      // wpt is empty when the attributes held no valid position, and then nothing is stored.
      if (wpt) store_point(*wpt, named(wpt_name));
      wpt.reset();
      wpt_name.clear();
      capture = Capture::None;
    }
  };
  h.text = [&](std::string_view t) {
    std::string& target = capture == Capture::Waypoint ? wpt_name : name;
    // The first text that is not blank fills the name, and later text is ignored until it is
    // cleared. Blank text trims to nothing, so line breaks between tags do not take its place.
    if (capture == Capture::None || !target.empty()) return;
    target = std::string(platform_unicode::trim_white_space(t));
  };
  const bool truncated = XmlWalk(text, budget, std::move(h)).run();
  return finish(std::move(map), truncated);
}

// Follows the open elements with a few flags. Text inside coordinates gathers in buffer and is
// parsed at the end tag, where kind and in_polygon decide what it becomes. Rings inside a Polygon
// wait in rings until the Polygon closes.
std::expected<Loaded, LoadError> parse_kml(std::string_view text) {
  enum class Kind { None, Point, LineString, LinearRing };
  tipos::MapData map;
  geom::Budget budget = geom::kUserBudget;
  std::string name, buffer;
  bool in_name = false, in_coords = false, in_polygon = false;
  Kind kind = Kind::None;
  std::vector<tipos::Ring> rings;

  XmlWalk::Handlers h;
  // An empty element is neither a start nor an end here: nothing happens.
  h.start = [&](std::string_view el, const Attributes&, bool empty) {
    if (empty) return;
    if (el == "name") {
      in_name = true;
    } else if (el == "Placemark") {
      // A name read earlier, such as that of an enclosing folder, must not label this placemark.
      name.clear();
      kind = Kind::None;
    } else if (el == "Point") {
      kind = Kind::Point;
    } else if (el == "LineString") {
      kind = Kind::LineString;
    } else if (el == "LinearRing") {
      kind = Kind::LinearRing;
    } else if (el == "Polygon") {
      rings.clear();
      in_polygon = true;
    } else if (el == "coordinates") {
      buffer.clear();
      in_coords = true;
    }
  };
  h.end = [&](std::string_view el) {
    if (el == "name") {
      in_name = false;
    } else if (el == "Point" || el == "LineString" || el == "LinearRing") {
      kind = Kind::None;
    } else if (el == "Polygon") {
      // The first ring read is taken as the outer one; its centroid is needed before rings is
      // moved away.
      const auto pos = rings.empty() ? std::nullopt : geom::centroid(rings.front());
      const std::size_t f = geom::make_feature(map, named(name));
      geom::push_polygon(map, std::move(rings), budget, f);
      rings = {};
      geom::label_at(map, named(name), pos);
      in_polygon = false;
    } else if (el == "coordinates") {
      auto coords = kml_coords(buffer);
      in_coords = false;
      // Coordinates outside a Point, LineString or LinearRing are ignored.
      if (kind == Kind::None) return;
      if (kind == Kind::LineString) {
        const auto pos = middle(coords);
        const std::size_t f = geom::make_feature(map, named(name));
        geom::push_line(map, std::move(coords), budget, f);
        geom::label_at(map, named(name), pos);
      } else if (kind == Kind::LinearRing && in_polygon) {
        // Nothing is stored yet, so the outer ring and its holes end up in one polygon.
        rings.push_back(std::move(coords));
      } else if (kind == Kind::LinearRing) {
        // A ring outside a Polygon becomes a polygon of its own.
        const auto pos = geom::centroid(coords);
        const std::size_t f = geom::make_feature(map, named(name));
        geom::push_polygon(map, {std::move(coords)}, budget, f);
        geom::label_at(map, named(name), pos);
      } else if (!coords.empty()) {
        const std::size_t f = geom::make_feature(map, named(name));
        // A point uses just the first position, even when the text lists more.
        geom::push_points(map, {coords.front()}, budget, f);
        geom::label_at(map, named(name), coords.front());
      }
    }
  };
  h.text = [&](std::string_view t) {
    if (in_coords) {
      // Appends, because a comment's surroundings aside, a CDATA section or child tag splits the
      // text into several events.
      buffer += t;
    } else if (in_name && name.empty()) {
      name = std::string(platform_unicode::trim_white_space(t));
    }
  };
  const bool truncated = XmlWalk(text, budget, std::move(h)).run();
  return finish(std::move(map), truncated);
}

}  // namespace kirvan_geo_core::parsers
