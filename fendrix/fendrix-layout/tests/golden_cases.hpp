#pragma once
// The Chromium golden cases: loading a case file, turning its CSS styles
// into Style records, building its tree in an engine and measuring its word
// leaves the way the browser lines up inline-block words.

#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "fendrix_layout/engine.hpp"

namespace fendrix_layout::golden {

struct Word {
  float w, h;
};

struct CaseNode {
  Style style;
  std::vector<CaseNode> children;
  std::vector<Word> words;
  bool measured = false;  // has a "words" list (possibly empty)
};

struct Case {
  std::string name;
  std::string about;
  float viewport_w = 0, viewport_h = 0;
  CaseNode tree;
  std::vector<std::array<float, 4>> rects;  // Chromium's, pre-order, absolute
};

std::vector<Case> load_all();

// Parses "width: 50%"-style properties of one node; fails the test on an
// unknown property or value.
Style style_from_css(const std::map<std::string, std::string>& props);

// Words of each measured leaf, by node.
using WordMap = std::map<std::uint64_t, std::vector<Word>>;

// Builds the tree bottom-up through the two creation calls; `order` receives
// the nodes in pre-order (the order of Case::rects).
using MakeLeaf = std::function<NodeId(Style)>;
using MakeNode = std::function<NodeId(Style, std::span<const NodeId>)>;
NodeId build(const CaseNode& n, const MakeLeaf& leaf, const MakeNode& node, WordMap& words,
             std::vector<NodeId>& order);
NodeId build(Engine& engine, const CaseNode& n, WordMap& words, std::vector<NodeId>& order);

// Greedy line filling of fixed-size words: a word goes on the current line
// when it fits in the width limit, else it starts a new line.
Size<float> lay_words(const std::vector<Word>& words, float limit);

Size<float> measure_words(const WordMap& words, KnownSize known, AvailableSize available,
                          NodeId node);

}  // namespace fendrix_layout::golden
