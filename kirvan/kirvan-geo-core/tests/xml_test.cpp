/*
 * Exercises the GPX and KML readers and load_map, which picks a reader from a file's content. Most
 * cases parse an inline document, unwrap the result through ok and inspect the geometry, features
 * and labels of the map. The load_map cases go through write_file, since they need real paths, and
 * each removes its file afterwards. Later tests feed in oversized entities, deep nesting and
 * randomly damaged documents, then compare counts with a Python script that reads the same
 * documents.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "kirvan_geo_core/parsers.hpp"
#include "limited_child.hpp"

namespace {

namespace parsers = kirvan_geo_core::parsers;
using kirvan_geo_core::tipos::LonLat;
using kirvan_geo_core::tipos::MapData;
using parsers::LoadError;

// Unwraps a result and also checks its truncation flag, so every caller states whether the vertex
// limit should have been hit. A failure is recorded without stopping the test, and an empty map is
// returned.
MapData ok(const std::expected<parsers::Loaded, LoadError>& r, bool truncated = false) {
  EXPECT_TRUE(r) << (r ? "" : parsers::display(r.error()));
  if (!r) return {};
  EXPECT_EQ(r->truncated, truncated);
  return r->map;
}

std::vector<std::string> label_texts(const MapData& m) {
  std::vector<std::string> out;
  for (const auto& l : m.labels) out.push_back(l.text);
  return out;
}

// Three segments but two expected lines: the first keeps three points, the second loses its point
// with lat "x" and keeps two, and the third has a single point, too few for a line.
const char* const kTrack = R"(<?xml version="1.0"?>
<gpx version="1.1"><trk><name>Ruta</name>
  <trkseg><trkpt lat="1" lon="10"/><trkpt lat="2" lon="20"></trkpt><trkpt lat="3" lon="30"/></trkseg>
  <trkseg><trkpt lat="4" lon="40"/><trkpt lat="x" lon="50"/><trkpt lat="5" lon="50"/></trkseg>
  <trkseg><trkpt lat="6" lon="60"/></trkseg>
</trk></gpx>)";

TEST(Gpx, TracksWaypointsAndRoutes) {
  const auto t = ok(parsers::parse_gpx(kTrack));
  ASSERT_EQ(t.lines.size(), 2u);
  // The attributes come as lat then lon, while positions are stored as longitude then latitude.
  EXPECT_EQ(t.lines[0], (kirvan_geo_core::tipos::Ring{{10, 1}, {20, 2}, {30, 3}}));
  EXPECT_EQ(t.lines[1].size(), 2u);  // the point whose lat is no number is skipped
  EXPECT_EQ(t.features[0].name, "Ruta");
  EXPECT_FALSE(t.features[1].name);  // the name is spent on the first segment
  ASSERT_EQ(t.labels.size(), 1u);
  // The track's one label sits on the middle point of the three in the first segment.
  EXPECT_EQ(t.labels[0].pos, (LonLat{20, 2}));

  // Elements with a namespace prefix count like plain ones: without gpx:rtept and gpx:trkpt the
  // route and the track would have one point each and give no lines. The name loses its
  // surrounding spaces, and the unnamed waypoint gets no label.
  const auto w = ok(parsers::parse_gpx(R"(<gpx><wpt lat="1" lon="2"/><wpt lat="3" lon="4"><name> Cima </name></wpt>
      <rte><gpx:rtept lat="0" lon="0"/><rtept lat="1" lon="1"/></rte><trk><trkseg><gpx:trkpt lat="5" lon="5"/>
      <trkpt lat="6" lon="6"/></trkseg></trk></gpx>)"));
  EXPECT_EQ(w.points, (std::vector<LonLat>{{2, 1}, {4, 3}}));
  EXPECT_FALSE(w.features[0].name);
  EXPECT_EQ(w.features[1].name, "Cima");
  EXPECT_EQ(w.lines.size(), 2u);
  EXPECT_EQ(label_texts(w), (std::vector<std::string>{"Cima"}));

  // The first text under a track names it, even an elevation before the name.
  const auto ele = ok(parsers::parse_gpx(
      R"(<gpx><trk><trkseg><trkpt lat="0" lon="0"><ele>120</ele></trkpt><trkpt lat="1" lon="1"/></trkseg><name>N</name></trk></gpx>)"));
  EXPECT_EQ(ele.features[0].name, "120");

  // Broken after the first track: that track stays, not truncated.
  const auto broken = ok(parsers::parse_gpx(
      R"(<gpx><trk><trkseg><trkpt lat="0" lon="0"/><trkpt lat="1" lon="1"/></trkseg></trk><trk><trkseg><trkpt lat=)"));
  EXPECT_EQ(broken.lines.size(), 1u);

  EXPECT_EQ(parsers::parse_gpx("<gpx><trk/></gpx>").error().kind, LoadError::Kind::Empty);
  // A repeated attribute overrides the earlier one, so lat ends as 3, not 1.5. A plus sign and an
  // exponent are accepted, while leading space and infinity, below, are refused.
  EXPECT_EQ(parsers::gpx_latlon({{"lat", "+1.5"}, {"lon", "2e1"}, {"lat", "3"}}), (LonLat{20, 3}));
  EXPECT_FALSE(parsers::gpx_latlon({{"lat", " 1"}, {"lon", "2"}}));
  EXPECT_FALSE(parsers::gpx_latlon({{"lat", "inf"}, {"lon", "2"}}));
}

TEST(Kml, PlacemarksAndGeometries) {
  // Outer and inner boundaries become two rings of one polygon. The label lands at (2, 2), the
  // centre of the 4 by 4 outer ring, and the inner ring is accepted although its last point does
  // not repeat the first.
  const auto poly = ok(parsers::parse_kml(R"(<kml><Placemark><name>Lago</name><Polygon>
      <outerBoundaryIs><LinearRing><coordinates>0,0 4,0 4,4 0,4 0,0</coordinates></LinearRing></outerBoundaryIs>
      <innerBoundaryIs><LinearRing><coordinates>1,1 2,1 2,2</coordinates></LinearRing></innerBoundaryIs>
      </Polygon></Placemark></kml>)"));
  ASSERT_EQ(poly.polygons.size(), 1u);
  EXPECT_EQ(poly.polygons[0].size(), 2u);
  ASSERT_EQ(poly.labels.size(), 1u);
  EXPECT_EQ(poly.labels[0].text, "Lago");
  EXPECT_EQ(poly.labels[0].pos, (LonLat{2, 2}));

  // The altitude is dropped, a pair that is not numeric and the lone "1" are skipped, and spaces,
  // tabs and newlines all separate tuples.
  EXPECT_EQ(parsers::kml_coords("-77.03,-12.04,0 abc,def\n\t-77.02,-12.05 1"),
            (std::vector<LonLat>{{-77.03, -12.04}, {-77.02, -12.05}}));

  // Text inside CDATA does not count as a name, so the feature stays unnamed and gets no label.
  const auto cdata = ok(parsers::parse_kml(
      R"(<kml><Placemark><name><![CDATA[Oculto]]></name><Point><coordinates>1,2</coordinates></Point></Placemark></kml>)"));
  EXPECT_FALSE(cdata.features[0].name);
  EXPECT_TRUE(cdata.labels.empty());

  // A name applies to the geometries that follow until another replaces it: "Doc" labels the first
  // point, and "P" labels the point, the line and even the ring after the Placemark has closed. A
  // Point keeps the first of its coordinates, so 5,5 is dropped.
  const auto multi = ok(parsers::parse_kml(R"(<kml:kml><Document><name>Doc</name>
      <Point><coordinates>9,9</coordinates></Point>
      <Placemark><name>P</name><MultiGeometry><Point><coordinates>1,1 5,5</coordinates></Point>
      <LineString><coordinates>0,0 1,1 2,2</coordinates></LineString></MultiGeometry></Placemark>
      <LinearRing><coordinates>0,0 1,0 1,1</coordinates></LinearRing></Document></kml:kml>)"));
  EXPECT_EQ(label_texts(multi), (std::vector<std::string>{"Doc", "P", "P", "P"}));
  EXPECT_EQ(multi.points, (std::vector<LonLat>{{9, 9}, {1, 1}}));
  EXPECT_EQ(multi.lines.size(), 1u);
  EXPECT_EQ(multi.polygons.size(), 1u);  // a ring outside a polygon

  // Five vertices over the limit: the line is cut at 200,000, the result is flagged as truncated,
  // and the point that follows is not read.
  std::string big = "<kml><LineString><coordinates>";
  for (int i = 0; i < 200'005; ++i) big += "1,2 ";
  big += "</coordinates></LineString><Point><coordinates>5,5</coordinates></Point></kml>";
  const auto cut = ok(parsers::parse_kml(big), true);
  EXPECT_EQ(cut.vertex_count(), 200'000u);
  EXPECT_TRUE(cut.points.empty());
}

// The process id in the name keeps test processes running at the same time from overwriting each
// other's files. The temporary stream closes at the end of its statement, so the bytes are written
// before the path is returned.
std::filesystem::path write_file(const std::string& name, const std::string& bytes) {
  const auto p = std::filesystem::temp_directory_path() / ("kirvan-geo-" + std::to_string(getpid()) + "-" + name);
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

TEST(LoadMap, RecognitionByContent) {
  const std::string gpx = "<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>";
  const std::string kml = "<kml><Point><coordinates>1,2</coordinates></Point></kml>";
  // "<kml" after byte 2048 (the document still reads as KML would, so only
  // the reader chosen differs: GPX finds no waypoint here).
  const std::string late = "<x>" + std::string(2046, ' ') + "<kml><Point><coordinates>1,2</coordinates></Point></kml></x>";
  // Three bytes and 2044 spaces put the two-byte "é" at offsets 2047 and 2048, so a cut after 2048
  // bytes splits the character. The text must still be taken as XML, not as binary, and go to the
  // GPX reader.
  std::string cut_char = "<x>" + std::string(2044, ' ') + "é<kml><Point><coordinates>1,2</coordinates></Point></kml></x>";
  // With an error set, loading must fail with that kind; without one it must succeed with the
  // given number of points.
  struct Case {
    std::string name, bytes;
    std::optional<LoadError::Kind> error;
    std::size_t points;
  };
  const Case cases[] = {
      {"a.gpx", " \n\t" + gpx, std::nullopt, 1},
      {"b.kml", "<?xml version=\"1.0\"?>" + kml, std::nullopt, 1},
      {"c.xml", late, LoadError::Kind::Empty, 0},
      {"d.xml", cut_char, LoadError::Kind::Empty, 0},
      {"e.json", R"({"type":"Point","coordinates":[1,2]})", std::nullopt, 1},
      {"f.json", R"({"type":"Feature","properties":{}})", LoadError::Kind::Empty, 0},
      {"g.bin", std::string("\xFF\xFE\x00", 3), LoadError::Kind::Message, 0},
      {"h.pm", "PMTiles\x02" + std::string(200, '\0'), LoadError::Kind::Message, 0},
  };
  for (const auto& c : cases) {
    const auto p = write_file(c.name, c.bytes);
    const auto r = parsers::load_map(p, 3'000'000);
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // leave the file behind.
    std::filesystem::remove(p);
    if (c.error) {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().kind, *c.error) << c.name;
    } else {
      ASSERT_TRUE(r) << c.name << " " << parsers::display(r.error());
      EXPECT_EQ(r->map.points.size(), c.points) << c.name;
    }
  }
  const auto bin = write_file("i.bin", std::string("\xFF", 1));
  EXPECT_EQ(parsers::load_map(bin, 10).error().message, "archivo binario no reconocido");
  std::filesystem::remove(bin);
  const auto pm = write_file("j.pm", "PMTiles\x02" + std::string(200, '\0'));
  EXPECT_EQ(parsers::load_map(pm, 1000).error().message, "pmtiles: versión 2 no soportada (sólo v3)");
  std::filesystem::remove(pm);

  const auto big = write_file("k.json", std::string(4'000'000, ' '));
  // The error carries the file's real size. The limit is inclusive: with 4,000,000 allowed, the
  // same file is read and fails later, as JSON.
  EXPECT_EQ(parsers::load_map(big, 3'000'000).error(), (LoadError{LoadError::Kind::TooLarge, 4'000'000, {}}));
  EXPECT_EQ(parsers::load_map(big, 4'000'000).error().kind, LoadError::Kind::Message);  // read: blank JSON
  std::filesystem::remove(big);
  EXPECT_EQ(parsers::load_map("/nonexistent/map.gpx", 10).error(),
            (LoadError{LoadError::Kind::Message, 0, "No such file or directory"}));
}

TEST(XmlReaders, HostileDocuments) {
  const std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE gpx [<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
      <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
      <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;"><!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
      <!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;"><!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
      <!ENTITY h "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;"><!ENTITY i "&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;">]>
      <gpx><wpt lat="1" lon="1"/><trk><name>&i;</name><trkseg><trkpt lat="0" lon="0"/><trkpt lat="1" lon="1"/></trkseg></trk></gpx>)";
  // Expat's amplification limit ends the document at the entity, long before
  // its 3.5 GB: the waypoint before it stays, within a 256 MiB address space.
  EXPECT_EQ(limited_child::run([&] {
              const auto r = parsers::parse_gpx(laughs);
              return r && r->map.points.size() == 1 && r->map.lines.empty();
            }),
            0);

  // Either outcome passes, a refusal or a map; if a map comes back, the external entity must have
  // added no text to the name.
  const auto external = parsers::parse_kml(R"(<!DOCTYPE kml [<!ENTITY x SYSTEM "file:///etc/passwd">]>
      <kml><Placemark><name>&x;</name><Point><coordinates>1,2</coordinates></Point></Placemark></kml>)");
  if (external) {
    EXPECT_FALSE(external->map.features.at(0).name);
  }

  // None of the 100,000 elements is closed, so the waypoint is reached at full depth and the
  // document then breaks off. A reader that recursed per element would need a stack frame for each
  // level.
  std::string deep;
  for (int i = 0; i < 100'000; ++i) deep += "<a>";
  deep += "<wpt lat=\"1\" lon=\"2\"/>";
  EXPECT_EQ(ok(parsers::parse_gpx(deep)).points.size(), 1u);

  // The fixed seed makes the generator yield the same sequence of numbers on every run.
  std::mt19937 rng(99);
  const std::string seeds[] = {kTrack, R"(<kml><Placemark><name>A&amp;B</name><Polygon><outerBoundaryIs><LinearRing>
      <coordinates>0,0 4,0 4,4 0,0</coordinates></LinearRing></outerBoundaryIs></Polygon>
      <LineString><coordinates><![CDATA[1,1]]> 0,0 1,1</coordinates></LineString></Placemark></kml>)"};
  for (int i = 0; i < 3000; ++i) {
    std::string d = seeds[i % 2];
    // The bound is drawn again before each pass. It lies between 1 and 5, so there is at least one
    // edit and at most five.
    for (int e = 0; e < 1 + static_cast<int>(rng() % 5); ++e) {
      // Needs a non-empty string, since the remainder by zero is undefined; the refill at the end
      // of each pass guarantees it for the next one.
      const std::size_t at = rng() % d.size();
      switch (rng() % 4) {
        case 0: d.erase(at, 1 + rng() % 12); break;
        case 1: d.insert(at, d.substr(rng() % d.size(), 1 + rng() % 30)); break;
        // The second argument is a length, so one to three leading bytes of the chosen literal go
        // in. For the two-character literal a length of 3 also inserts its terminating NUL.
        case 2: d.insert(at, std::string(rng() % 2 ? "<![CDATA[" : "=\"", 1 + rng() % 3)); break;
        // Repeats one numeric or separator character up to 300 times, which can produce very long
        // numbers or long runs of separators.
        default: d.insert(at, std::string(1 + rng() % 300, "0123456789.,- "[rng() % 14])); break;
      }
      if (d.empty()) d = "<";
    }
    // Odd rounds use the KML seed and reader, even rounds the GPX pair.
    const auto got = i % 2 ? parsers::parse_kml(d) : parsers::parse_gpx(d);
    // However damaged the text, the one error allowed is that nothing was found; geometry read
    // before the damage is kept as a result.
    if (!got) {
      EXPECT_EQ(got.error().kind, LoadError::Kind::Empty);
      continue;
    }
    const auto& m = got->map;
    // Each geometry list has a parallel list holding the index of its feature, so the lengths must
    // match and the indices must stay in range.
    ASSERT_EQ(m.point_feature.size(), m.points.size());
    ASSERT_EQ(m.line_feature.size(), m.lines.size());
    ASSERT_EQ(m.polygon_feature.size(), m.polygons.size());
    for (auto f : m.line_feature) ASSERT_LT(f, m.features.size());
  }
}

}  // namespace

namespace {

// Returns the first output line with its newline, which is why the expected strings end in one, or
// an empty string on failure. The path goes to the shell unquoted, so it must not contain spaces.
std::string python_counts(const std::string& kind, const std::filesystem::path& file) {
  const std::string cmd = std::string(VELMOR_ORACLE_PYTHON " ") + KIRVAN_TEST_DIR + "/data/xml_counts.py " + kind +
                          " " + file.string();
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  char buf[256] = {};
  if (!p || !std::fgets(buf, sizeof buf, p.get())) return {};
  return buf;
}

TEST(XmlReaders, CountsAgreeWithElementTree) {
  // Two of the three waypoints have valid numbers, and the route and the second segment make two
  // lines, the one-point segment being dropped: the script should print "2 2".
  const std::string gpx = R"(<gpx xmlns="http://www.topografix.com/GPX/1/1"><wpt lat="1" lon="2"><name>A</name></wpt>
      <wpt lat="x" lon="2"/><wpt lat="3" lon="4"/><rte><rtept lat="0" lon="0"/><rtept lat="1" lon="1"/></rte>
      <trk><trkseg><trkpt lat="0" lon="0"/></trkseg><trkseg><trkpt lat="0" lon="0"/><trkpt lat="1" lon="1"/>
      <trkpt lat="2" lon="2"/></trkseg></trk></gpx>)";
  const auto gp = write_file("o.gpx", gpx);
  const auto g = ok(parsers::parse_gpx(gpx));
  EXPECT_EQ(python_counts("gpx", gp), std::to_string(g.lines.size()) + " " + std::to_string(g.points.size()) + "\n");
  std::filesystem::remove(gp);

  // The x,y pair must be skipped on both sides for the vertex counts to agree.
  const std::string kml = R"(<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Placemark><name>A</name>
      <Point><coordinates>1,2,0</coordinates></Point></Placemark><Placemark><LineString><coordinates>
      0,0 1,1 x,y 2,2</coordinates></LineString></Placemark><Placemark><Polygon><outerBoundaryIs><LinearRing>
      <coordinates>0,0 4,0 4,4 0,0</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark></Document></kml>)";
  const auto kp = write_file("o.kml", kml);
  const auto k = ok(parsers::parse_kml(kml));
  EXPECT_EQ(python_counts("kml", kp), std::to_string(k.vertex_count()) + "\n");
  std::filesystem::remove(kp);
}

}  // namespace
