#pragma once
// The rope's tree: chunks at the leaves, concatenation nodes above them,
// kept height-balanced by the join of "Just Join for Parallel Ordered Sets"
// (Blelloch, Ferizovic and Sun, SPAA 2016), AVL variant, with the middle key
// dropped since the data sits in the leaves. Internal header: the tests
// include it to check the invariants of rope.hpp.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform_rope {
class Rope;
}

namespace platform_rope::detail {

struct Node;
using NodePtr = std::shared_ptr<const Node>;

struct Node {
  std::size_t bytes = 0;
  std::size_t chars = 0;
  // Breaks whose last character lies in this node, except a CR that is the
  // node's last byte: the byte after the node decides whether it ends a
  // break alone or is the first half of a CR LF pair.
  std::size_t breaks = 0;
  bool starts_lf = false;
  bool ends_cr = false;
  int height = 0;  // 0 for a chunk
  NodePtr left, right;
  std::string text;  // chunks only

  bool leaf() const { return height == 0; }
};

// The breaks that end inside `n` when the byte after it is (or is not) an LF.
inline std::size_t breaks_before(const Node& n, bool next_is_lf) {
  return n.breaks + (n.ends_cr && !next_is_lf ? 1 : 0);
}

NodePtr make_leaf(std::string text);
NodePtr make_pair(NodePtr left, NodePtr right);

// Concatenation keeping the balance; either side may be empty (null).
NodePtr join(NodePtr a, NodePtr b);
// The first `chars` characters and the rest.
std::pair<NodePtr, NodePtr> split(const NodePtr& n, std::size_t chars);

// Byte offset of character `k` of a chunk's text.
std::size_t byte_of_char(std::string_view chunk, std::size_t k);

struct RopeAccess {
  static const NodePtr& root(const Rope& r);
};

}  // namespace platform_rope::detail
