/*
 * Builds, joins and splits the immutable chunk trees behind the rope. make_leaf and make_pair are
 * where nodes are created and their cached counts computed, so the other functions keep the counts
 * right by building through them. split cuts along one path and uses join to put the pieces beside
 * that path back together, and join restores the balance with rotations. Untouched subtrees are
 * shared, never changed.
 */
#include "detail/node.hpp"

#include "platform_base/stop.hpp"

namespace platform_rope::detail {

namespace {

// An empty tree counts as one lower than a chunk, whose height is 0.
int height_of(const NodePtr& n) { return n ? n->height : -1; }

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// rotate_left((a, (b, c))) = ((a, b), c)
NodePtr rotate_left(const NodePtr& n) {
  const NodePtr& r = n->right;
  return make_pair(make_pair(n->left, r->left), r->right);
}

// rotate_right(((a, b), c)) = (a, (b, c))
NodePtr rotate_right(const NodePtr& n) {
  const NodePtr& l = n->left;
  return make_pair(l->left, make_pair(l->right, n->right));
}

// Requires height(tl) > height(tr) + 1.
NodePtr join_right(const NodePtr& tl, const NodePtr& tr) {
  const NodePtr& l = tl->left;
  const NodePtr& c = tl->right;
  if (height_of(c) <= height_of(tr) + 1) {
    NodePtr t1 = make_pair(c, tr);
    if (height_of(t1) <= height_of(l) + 1) return make_pair(l, std::move(t1));
    // Here `c` is what makes the new pair too tall, so a single rotation would not help. With
    // heights l = 1, c = 2 and tr = 1 the pair has 3; splitting `c` between both sides gives two
    // subtrees of height 2.
    return rotate_left(make_pair(l, rotate_right(t1)));
  }
  NodePtr t1 = join_right(c, tr);
  const bool balanced = height_of(t1) <= height_of(l) + 1;
  NodePtr t2 = make_pair(l, std::move(t1));
  return balanced ? t2 : rotate_left(t2);
}

// Requires height(tr) > height(tl) + 1.
NodePtr join_left(const NodePtr& tl, const NodePtr& tr) {
  const NodePtr& c = tr->left;
  const NodePtr& r = tr->right;
  if (height_of(c) <= height_of(tl) + 1) {
    NodePtr t1 = make_pair(tl, c);
    if (height_of(t1) <= height_of(r) + 1) return make_pair(std::move(t1), r);
    return rotate_right(make_pair(rotate_left(t1), r));
  }
  NodePtr t1 = join_left(tl, c);
  const bool balanced = height_of(t1) <= height_of(r) + 1;
  NodePtr t2 = make_pair(std::move(t1), r);
  return balanced ? t2 : rotate_right(t2);
}

}  // namespace

NodePtr make_leaf(std::string text) {
  if (text.empty()) platform_base::stop("rope: an empty chunk");
  auto n = std::make_shared<Node>();
  const std::size_t size = text.size();
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char b = at(i);
    if (!is_continuation(b)) ++n->chars;
    switch (b) {
      case 0x0A: case 0x0B: case 0x0C:
        ++n->breaks;
        break;
      case 0x0D:
        // A CR in the last byte is left uncounted, since only the next chunk can tell whether an
        // LF follows.
        if (i + 1 < size && at(i + 1) != 0x0A) ++n->breaks;
        break;
      case 0xC2:  // NEL is C2 85
        if (i + 1 < size && at(i + 1) == 0x85) ++n->breaks;
        break;
      case 0xE2:  // LS and PS are E2 80 A8 and E2 80 A9
        if (i + 2 < size && at(i + 1) == 0x80 && (at(i + 2) == 0xA8 || at(i + 2) == 0xA9)) ++n->breaks;
        break;
      default:
        break;
    }
  }
  n->bytes = size;
  n->starts_lf = at(0) == 0x0A;
  n->ends_cr = at(size - 1) == 0x0D;
  // Moved last, because `at` reads from `text` until here.
  n->text = std::move(text);
  return n;
}

NodePtr make_pair(NodePtr left, NodePtr right) {
  auto n = std::make_shared<Node>();
  n->bytes = left->bytes + right->bytes;
  n->chars = left->chars + right->chars;
  // Settles the left side's final CR. For "a\r" and "\nb" the left adds 0 and the right 1, so the
  // pair counts once.
  n->breaks = breaks_before(*left, right->starts_lf) + right->breaks;
  n->starts_lf = left->starts_lf;
  n->ends_cr = right->ends_cr;
  n->height = 1 + std::max(left->height, right->height);
  n->left = std::move(left);
  n->right = std::move(right);
  return n;
}

NodePtr join(NodePtr a, NodePtr b) {
  if (!a) return b;
  if (!b) return a;
  if (a->height > b->height + 1) return join_right(a, b);
  if (b->height > a->height + 1) return join_left(a, b);
  return make_pair(std::move(a), std::move(b));
}

std::pair<NodePtr, NodePtr> split(const NodePtr& n, std::size_t chars) {
  // These two exits leave 0 < chars < n->chars, so a chunk is cut into two non-empty parts, as
  // make_leaf demands.
  if (!n || chars == 0) return {nullptr, n};
  if (chars >= n->chars) return {n, nullptr};
  if (n->leaf()) {
    const std::size_t b = byte_of_char(n->text, chars);
    return {make_leaf(n->text.substr(0, b)), make_leaf(n->text.substr(b))};
  }
  const std::size_t left_chars = n->left->chars;
  if (chars == left_chars) return {n->left, n->right};
  if (chars < left_chars) {
    auto [a, b] = split(n->left, chars);
    return {std::move(a), join(std::move(b), n->right)};
  }
  auto [a, b] = split(n->right, chars - left_chars);
  return {join(n->left, std::move(a)), std::move(b)};
}

// For "añb" and k = 2 the result is 3, as ñ takes two bytes. A k at or past the character count
// gives the chunk's size.
std::size_t byte_of_char(std::string_view chunk, std::size_t k) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < chunk.size(); ++i) {
    if (is_continuation(static_cast<unsigned char>(chunk[i]))) continue;
    if (seen == k) return i;
    ++seen;
  }
  return i;
}

}  // namespace platform_rope::detail
