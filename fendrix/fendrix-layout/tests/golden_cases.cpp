/*
 * Reads the golden case files into Case records, turns each node's style properties into a Style,
 * creates the tree through creation calls and sizes its word leaves. load_all parses each file
 * through the recursive parse_node, which hands the properties to style_from_css. build then fills
 * two outputs: the pre-order node list, matched by index against the expected rectangles, and the
 * word map, which measure_words looks up by node id during layout. The tree must therefore be
 * built before a layout pass measures with that map.
 */
#include "golden_cases.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace fendrix_layout::golden {

namespace {

// Percentages become fractions, so "50%" gives 0.5. A number without a unit, even "0", is reported
// as a test failure and yields a default Dimension, so parsing goes on. Text with no number before
// its unit makes std::stof throw.
Dimension dimension(const std::string& v) {
  if (v == "auto" || v == "none") return Dimension::automatic();
  if (v.ends_with("px")) return Dimension::length(std::stof(v.substr(0, v.size() - 2)));
  if (v.ends_with("%")) return Dimension::percent(std::stof(v.substr(0, v.size() - 1)) / 100.0f);
  ADD_FAILURE() << "unknown length " << v;
  return {};
}

LengthPercentage length_percentage(const std::string& v) {
  const Dimension d = dimension(v);
  // The value is already a fraction here ("25%" arrives as 0.25), so it must not be divided by 100
  // again.
  if (d.kind == Dimension::Kind::Percent) return LengthPercentage::percent(d.value);
  return LengthPercentage::length(d.value);
}

// Knows only the four keywords that the align and justify properties have in common.
// "space-between" has to be caught by the caller before it gets here, or it counts as a failure.
AlignItems align(const std::string& v) {
  if (v == "flex-start") return AlignItems::Start;
  if (v == "flex-end") return AlignItems::End;
  if (v == "center") return AlignItems::Center;
  if (v == "stretch") return AlignItems::Stretch;
  ADD_FAILURE() << "unknown alignment " << v;
  return {};
}

CaseNode parse_node(const nlohmann::json& j) {
  CaseNode n;
  std::map<std::string, std::string> props;
  if (j.contains("style")) {
    // get<std::string> throws on any other JSON type, so numeric properties such as flex-grow must
    // be written as strings in the case file.
    for (auto& [k, v] : j["style"].items()) props[k] = v.get<std::string>();
  }
  n.style = style_from_css(props);
  if (j.contains("words")) {
    // Set by the presence of the list, not by its length: a leaf with an empty list still gets an
    // entry in the word map.
    n.measured = true;
    for (const auto& w : j["words"]) n.words.push_back({w[0].get<float>(), w[1].get<float>()});
  }
  if (j.contains("children")) {
    for (const auto& c : j["children"]) n.children.push_back(parse_node(c));
  }
  return n;
}

}  // namespace

Style style_from_css(const std::map<std::string, std::string>& props) {
  Style s;
  // The map iterates in key order, which puts "margin" before "margin-left" and "padding" before
  // "padding-top". The shorthand fills all four edges first and the single edge then overrides its
  // own; an unordered container would lose that.
  for (const auto& [k, v] : props) {
    if (k == "display") {
      s.display = v == "block" ? Display::Block : Display::Flex;
    } else if (k == "position") {
      s.position = v == "absolute" ? Position::Absolute : Position::Relative;
    } else if (k == "left") {
      s.inset.left = dimension(v);
    } else if (k == "right") {
      s.inset.right = dimension(v);
    } else if (k == "top") {
      s.inset.top = dimension(v);
    } else if (k == "bottom") {
      s.inset.bottom = dimension(v);
    } else if (k == "width") {
      s.size.width = dimension(v);
    } else if (k == "height") {
      s.size.height = dimension(v);
    } else if (k == "min-width") {
      s.min_size.width = dimension(v);
    } else if (k == "min-height") {
      s.min_size.height = dimension(v);
    } else if (k == "max-width") {
      s.max_size.width = dimension(v);
    } else if (k == "max-height") {
      s.max_size.height = dimension(v);
    } else if (k == "margin") {
      s.margin = Edges<Dimension>::all(dimension(v));
    } else if (k == "margin-left") {
      s.margin.left = dimension(v);
    } else if (k == "margin-right") {
      s.margin.right = dimension(v);
    } else if (k == "margin-top") {
      s.margin.top = dimension(v);
    } else if (k == "margin-bottom") {
      s.margin.bottom = dimension(v);
    } else if (k == "padding") {
      s.padding = Edges<LengthPercentage>::all(length_percentage(v));
    } else if (k == "padding-left") {
      s.padding.left = length_percentage(v);
    } else if (k == "padding-right") {
      s.padding.right = length_percentage(v);
    } else if (k == "padding-top") {
      s.padding.top = length_percentage(v);
    } else if (k == "padding-bottom") {
      s.padding.bottom = length_percentage(v);
    } else if (k == "gap") {
      s.gap = {length_percentage(v), length_percentage(v)};
    } else if (k == "column-gap") {
      s.gap.width = length_percentage(v);
    } else if (k == "row-gap") {
      s.gap.height = length_percentage(v);
    } else if (k == "flex-direction") {
      s.flex_direction = v == "column" ? FlexDirection::Column : FlexDirection::Row;
    } else if (k == "flex-wrap") {
      s.flex_wrap = v == "wrap" ? FlexWrap::Wrap : FlexWrap::NoWrap;
    } else if (k == "align-items") {
      s.align_items = align(v);
    } else if (k == "align-self") {
      s.align_self = align(v);
    } else if (k == "align-content") {
      if (v == "space-between") {
        s.align_content = AlignContent::SpaceBetween;
      } else {
        // The cast keeps the number, not the name, so Start, End, Center and Stretch need equal
        // values in AlignItems and AlignContent. The justify-content branch depends on
        // JustifyContent in the same way.
        s.align_content = static_cast<AlignContent>(align(v));
      }
    } else if (k == "justify-content") {
      if (v == "space-between") {
        s.justify_content = JustifyContent::SpaceBetween;
      } else {
        s.justify_content = static_cast<JustifyContent>(align(v));
      }
    } else if (k == "flex-grow") {
      s.flex_grow = std::stof(v);
    } else if (k == "flex-shrink") {
      s.flex_shrink = std::stof(v);
    } else if (k == "flex-basis") {
      s.flex_basis = dimension(v);
    } else {
      ADD_FAILURE() << "unknown property " << k;
    }
  }
  return s;
}

std::vector<Case> load_all() {
  std::vector<std::filesystem::path> paths;
  for (const auto& e : std::filesystem::directory_iterator(FENDRIX_LAYOUT_GOLDEN_DIR)) {
    if (e.path().extension() == ".json") paths.push_back(e.path());
  }
  // directory_iterator gives no fixed order; sorting keeps the order of cases and of failure
  // messages the same from run to run.
  std::sort(paths.begin(), paths.end());
  std::vector<Case> cases;
  for (const auto& p : paths) {
    std::ifstream f(p);
    const nlohmann::json j = nlohmann::json::parse(f);
    Case c;
    c.name = p.stem().string();
    c.about = j.value("about", "");
    c.viewport_w = j["viewport"][0].get<float>();
    c.viewport_h = j["viewport"][1].get<float>();
    c.tree = parse_node(j["tree"]);
    for (const auto& r : j["rects"]) {
      c.rects.push_back({r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()});
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

NodeId build(const CaseNode& n, const MakeLeaf& leaf, const MakeNode& node, WordMap& words,
             std::vector<NodeId>& order) {
  // Reserves this node's slot before its children append theirs, because its id exists only after
  // they are created. For a root with leaves A and B, A fills slot 1, B slot 2 and the root slot 0
  // last. An index is kept since push_back may move the elements.
  const std::size_t at = order.size();
  order.push_back(NodeId{});
  std::vector<NodeId> kids;
  for (const CaseNode& c : n.children) kids.push_back(build(c, leaf, node, words, order));
  const NodeId id = kids.empty() ? leaf(n.style) : node(n.style, kids);
  order[at] = id;
  if (n.measured) words[id.value] = n.words;
  return id;
}

NodeId build(Engine& engine, const CaseNode& n, WordMap& words, std::vector<NodeId>& order) {
  return build(
      n, [&](Style s) { return *engine.new_leaf(std::move(s)); },
      [&](Style s, std::span<const NodeId> k) { return *engine.new_node(std::move(s), k); }, words,
      order);
}

// Words 30x10, 40x12 and 50x10 with a limit of 80 give lines of 70 and 50, so the result is 70
// wide and 12 + 10 = 22 high.
Size<float> lay_words(const std::vector<Word>& words, float limit) {
  // Chromium compares widths in 1/64 px units; a word fits when it does not
  // overshoot by more than that.
  constexpr float kSlack = 1.0f / 128.0f;
  float widest = 0, height = 0, line_w = 0, line_h = 0;
  bool empty_line = true;
  for (const Word& w : words) {
    // The first word of a line is placed even when it is wider than the limit. Without that check
    // an oversized first word would close an empty line.
    if (!empty_line && line_w + w.w > limit + kSlack) {
      widest = std::max(widest, line_w);
      height += line_h;
      line_w = 0;
      line_h = 0;
      empty_line = true;
    }
    line_w += w.w;
    line_h = std::max(line_h, w.h);
    empty_line = false;
  }
  // Closes the last line, which the loop never does. With no words, both sums stay 0.
  widest = std::max(widest, line_w);
  height += line_h;
  return {widest, height};
}

Size<float> measure_words(const WordMap& words, KnownSize known, AvailableSize available,
                          NodeId node) {
  auto it = words.find(node.value);
  if (it == words.end()) return {0, 0};
  // A browser sizes a box of inline content that no width fixes to its
  // fit-content width: the available width, but no less than the widest word
  // and no more than all words on one line. The lines fill that width.
  float limit = std::numeric_limits<float>::infinity();
  // When neither a known width nor one of the branches below sets a limit, it stays infinite and
  // all words share one line.
  if (known.width) {
    limit = *known.width;
  } else if (available.width.kind == AvailableSpace::Kind::Definite) {
    // A limit of 0 puts each word of visible width on its own line, so the width is that of the
    // widest word. The next call still uses the infinite limit and gives the one-line width.
    const float min_content = lay_words(it->second, 0).width;
    const float max_content = lay_words(it->second, limit).width;
    // With word widths 30, 40 and 50 the bounds are 50 and 120: 80 available stays 80, 20 becomes
    // 50, and 500 becomes 120.
    limit = std::min(max_content, std::max(min_content, available.width.value));
  } else if (available.width.kind == AvailableSpace::Kind::MinContent) {
    limit = 0;
  }
  Size<float> s = lay_words(it->second, limit);
  // Reports the width the lines were given, not the longest line: at a limit of 80 with lines of
  // 70 and 50 the box is 80 wide.
  if (available.width.kind == AvailableSpace::Kind::Definite && !known.width) s.width = limit;
  if (known.width) s.width = *known.width;
  if (known.height) s.height = *known.height;
  return s;
}

}  // namespace fendrix_layout::golden
