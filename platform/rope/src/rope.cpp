/*
 * Stores UTF-8 text as the leaves of a height-balanced binary tree whose nodes cache byte,
 * character and break counts, so lookups descend by those counts and scan one chunk at the end.
 * Text from callers goes through checked_text before it enters the tree, and the byte scans rely
 * on that. An edit first tries to rebuild one chunk and its path; otherwise it splits the old tree
 * and concatenates the parts. Edits build new nodes and then replace root_, so a copy of the rope
 * keeps its own text. A null root is the empty rope.
 */
#include "platform_rope/rope.hpp"

#include <string>
#include <vector>

#include "detail/node.hpp"
#include "platform_base/stop.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_rope {

using detail::Node;
using detail::NodePtr;

namespace detail {
const NodePtr& RopeAccess::root(const Rope& r) { return r.root_; }
}  // namespace detail

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Expects the first byte of a well-formed character; a continuation byte such as 0x85 would
// wrongly give 2, so callers step by whole characters or skip continuations first.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Whether the character at byte i of a chunk ends a line break; `next_is_lf`
// stands for the byte after the chunk.
inline bool ends_break(std::string_view t, std::size_t i, bool next_is_lf) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char b = at(i);
  if (b > 0x0D && b != 0xC2 && b != 0xE2) return false;  // most characters: no break can start here
  switch (b) {
    case 0x0A: case 0x0B: case 0x0C:
      return true;
    case 0x0D:
      // In CR LF the LF ends the break, so the pair counts once: for "\r\n", i = 0 gives false and
      // i = 1 gives true. A CR that closes the chunk can only be decided by next_is_lf.
      return i + 1 < t.size() ? at(i + 1) != 0x0A : !next_is_lf;
    case 0xC2:
      // U+0085 is C2 85, and U+2028 and U+2029 are E2 80 A8 and E2 80 A9. Reading past i stays
      // inside the chunk because chunks hold whole, well-formed characters.
      return at(i + 1) == 0x85;
    case 0xE2:
      return at(i + 1) == 0x80 && (at(i + 2) == 0xA8 || at(i + 2) == 0xA9);
    default:
      return false;
  }
}

std::string checked_text(std::string_view text) {
  if (platform_unicode::is_well_formed_utf8(text)) return std::string(text);
  return platform_unicode::well_formed_utf8(text);
}

// Greedy chunks of at most `cap` bytes, cut between characters.
std::vector<NodePtr> chunks_of(std::string_view text, std::size_t cap) {
  // With a cap of 4, "abc\r\ndef" becomes "abc\r" and "\ndef": a CR LF pair may be cut, which is
  // why break counting needs to know what follows a chunk.
  std::vector<NodePtr> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size()) {
      const std::size_t len = utf8_length(static_cast<unsigned char>(text[end]));
      // With a cap of 4, "ab€" stops at "ab", since 2 + 3 exceeds 4, and "€" opens the next chunk.
      // The cap must hold the longest character, 4 bytes; otherwise end would stay at start and
      // the outer loop would not finish.
      if (end + len - start > cap) break;
      end += len;
    }
    out.push_back(detail::make_leaf(std::string(text.substr(start, end - start))));
    start = end;
  }
  return out;
}

// Halving keeps sibling heights within one of each other.
NodePtr balanced(const std::vector<NodePtr>& leaves, std::size_t lo, std::size_t hi) {
  // Needs lo < hi. Five leaves split into 2 and 3, and the 3 into 1 and 2, so neither half is ever
  // empty.
  if (hi - lo == 1) return leaves[lo];
  const std::size_t mid = lo + (hi - lo) / 2;
  return detail::make_pair(balanced(leaves, lo, mid), balanced(leaves, mid, hi));
}

NodePtr build(std::string_view text, std::size_t cap) {
  if (text.empty()) return nullptr;
  const std::vector<NodePtr> leaves = chunks_of(text, cap);
  return balanced(leaves, 0, leaves.size());
}

const Node* first_leaf(const Node* n) {
  while (!n->leaf()) n = n->left.get();
  return n;
}

const Node* last_leaf(const Node* n) {
  while (!n->leaf()) n = n->right.get();
  return n;
}

// Joins two ropes and, when the chunks on either side of the seam fit in
// one, merges them, so that edits do not leave runs of small chunks behind.
// The balance, not the fill of the chunks, is what bounds every descent.
NodePtr concat(NodePtr a, NodePtr b, std::size_t cap) {
  if (!a || !b) return detail::join(std::move(a), std::move(b));
  // la and fb are borrowed from a and b, so both trees must stay alive until the last read of
  // their counts and text; the moves therefore come after those reads.
  const Node* la = last_leaf(a.get());
  const Node* fb = first_leaf(b.get());
  if (la->bytes + fb->bytes > cap) return detail::join(std::move(a), std::move(b));
  NodePtr merged = detail::make_leaf(la->text + fb->text);
  // Takes the last chunk off a and the first off b, then puts the merged one between. With a cap
  // of 4, a seam of "ab" and "c" becomes the single chunk "abc".
  NodePtr a_rest = detail::split(a, a->chars - la->chars).first;
  NodePtr b_rest = detail::split(b, fb->chars).second;
  return detail::join(detail::join(std::move(a_rest), std::move(merged)), std::move(b_rest));
}

// An insertion that fits in the chunk it lands in rebuilds that chunk and
// its path only; null when it does not fit.
NodePtr insert_in_place(const NodePtr& n, std::size_t at, std::string_view text, std::size_t cap) {
  if (n->leaf()) {
    if (n->bytes + text.size() > cap) return nullptr;
    const std::size_t b = detail::byte_of_char(n->text, at);
    std::string t;
    t.reserve(n->bytes + text.size());
    t.append(n->text, 0, b).append(text).append(n->text, b);
    return detail::make_leaf(std::move(t));
  }
  const std::size_t left_chars = n->left->chars;
  if (at <= left_chars) {
    // One leaf replaces another, so heights and balance do not change and no rejoin is needed. The
    // untouched sibling is shared with the old tree.
    if (NodePtr l = insert_in_place(n->left, at, text, cap)) return detail::make_pair(std::move(l), n->right);
    // Only an offset exactly on the seam has a second candidate: the end of the left chunk is
    // tried first, then the start of the right one. Anywhere else, a failure on the left is final.
    if (at < left_chars) return nullptr;
  }
  if (NodePtr r = insert_in_place(n->right, at - left_chars, text, cap)) return detail::make_pair(n->left, std::move(r));
  return nullptr;
}

// A removal inside one chunk that leaves it non-empty; null otherwise.
NodePtr remove_in_place(const NodePtr& n, std::size_t start, std::size_t end) {
  if (n->leaf()) {
    // Removing the whole chunk would leave an empty leaf, which the tree does not hold, so the
    // caller has to take the leaf out by splitting.
    if (end - start >= n->chars) return nullptr;
    const std::size_t b0 = detail::byte_of_char(n->text, start);
    const std::size_t b1 = detail::byte_of_char(n->text, end);
    std::string t;
    t.reserve(n->bytes - (b1 - b0));
    t.append(n->text, 0, b0).append(n->text, b1);
    return detail::make_leaf(std::move(t));
  }
  const std::size_t left_chars = n->left->chars;
  if (end <= left_chars) {
    if (NodePtr l = remove_in_place(n->left, start, end)) return detail::make_pair(std::move(l), n->right);
    return nullptr;
  }
  if (start >= left_chars) {
    if (NodePtr r = remove_in_place(n->right, start - left_chars, end - left_chars)) {
      return detail::make_pair(n->left, std::move(r));
    }
  }
  // Reached by a range that straddles the seam, such as 3 to 5 over a left side of 4 characters,
  // or when the right side gave null.
  return nullptr;
}

void append_range(const Node* n, std::size_t start, std::size_t end, std::string& out) {
  if (start >= end) return;
  if (n->leaf()) {
    const std::size_t b0 = detail::byte_of_char(n->text, start);
    const std::size_t b1 = end == n->chars ? n->bytes : detail::byte_of_char(n->text, end);
    out.append(n->text, b0, b1 - b0);
    return;
  }
  const std::size_t left_chars = n->left->chars;
  if (start < left_chars) append_range(n->left.get(), start, std::min(end, left_chars), out);
  // Both sides are clipped to their own offsets: with 4 characters on the left, the range 2 to 6
  // reads 2 to 4 there and 0 to 2 on the right.
  if (end > left_chars) append_range(n->right.get(), start > left_chars ? start - left_chars : 0, end - left_chars, out);
}

void walk(const Node* n, void (*call)(const Node*, void*), void* context) {
  if (n->leaf()) {
    call(n, context);
    return;
  }
  walk(n->left.get(), call, context);
  walk(n->right.get(), call, context);
}

struct Offsets {
  std::size_t chars = 0;
  std::size_t bytes = 0;
};

struct Found {
  const Node* chunk;
  std::size_t inside;  // the index left over inside the chunk
  Offsets before;      // where the chunk starts
};

// The chunk holding index `index` counted in `measure` (chars or bytes):
// the first chunk whose range ends after it.
Found find_chunk(const Node* n, std::size_t index, std::size_t Node::*measure) {
  Offsets before;
  while (!n->leaf()) {
    const Node& l = *n->left;
    // An index equal to the left total belongs to the right side, at offset 0 there. The index
    // must be below the tree's total, or the descent ends past the last chunk's content.
    if (index < l.*measure) {
      n = &l;
    } else {
      index -= l.*measure;
      // Both totals are kept whichever measure steers the descent, which lets char_to_byte search
      // by characters and read off bytes.
      before.chars += l.chars;
      before.bytes += l.bytes;
      n = n->right.get();
    }
  }
  return {n, index, before};
}

// Where line `line` (1 ≤ line ≤ number of breaks) starts: just after the
// character that ends break number `line`.
Offsets start_of_line(const Node* n, std::size_t line) {
  Offsets at;
  bool next_is_lf = false;
  while (!n->leaf()) {
    const Node& l = *n->left;
    const Node& r = *n->right;
    const std::size_t in_left = detail::breaks_before(l, r.starts_lf);
    if (line <= in_left) {
      // Holds the byte after the current subtree. A step to the right leaves it alone, since both
      // subtrees then end at the same place.
      next_is_lf = r.starts_lf;
      n = &l;
    } else {
      line -= in_left;
      at.chars += l.chars;
      at.bytes += l.bytes;
      n = &r;
    }
  }
  const std::string_view t = n->text;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (is_continuation(static_cast<unsigned char>(t[i]))) continue;
    ++at.chars;
    if (ends_break(t, i, next_is_lf) && --line == 0) {
      at.bytes += i + utf8_length(static_cast<unsigned char>(t[i]));
      return at;
    }
  }
  platform_base::stop("rope: line index out of step with the cached break counts");
}

[[noreturn]] void out_of_range(const char* operation, const char* what, std::size_t value, const char* limit_name,
                               std::size_t limit) {
  platform_base::stop(std::string("rope: ") + operation + ": " + what + " " + std::to_string(value) + " beyond " +
                      limit_name + " " + std::to_string(limit));
}

}  // namespace

Rope::Rope() = default;

Rope::Rope(std::string_view text, std::size_t chunk_bytes) : chunk_bytes_(chunk_bytes) {
  // Must come before build, whose chunking relies on this minimum.
  if (chunk_bytes < kMinChunkBytes) out_of_range("new", "chunk size", chunk_bytes, "minimum", kMinChunkBytes);
  root_ = build(checked_text(text), chunk_bytes_);
}

std::size_t Rope::len_bytes() const { return root_ ? root_->bytes : 0; }
std::size_t Rope::len_chars() const { return root_ ? root_->chars : 0; }
// Nothing follows the whole text, so a closing CR counts as a break: "abc\r" has two lines, the
// second empty.
std::size_t Rope::len_lines() const { return root_ ? detail::breaks_before(*root_, false) + 1 : 1; }

char32_t Rope::char_at(std::size_t char_idx) const {
  if (char_idx >= len_chars()) out_of_range("char_at", "offset", char_idx, "len_chars", len_chars());
  const Found f = find_chunk(root_.get(), char_idx, &Node::chars);
  return platform_unicode::decode_utf8(f.chunk->text, detail::byte_of_char(f.chunk->text, f.inside)).scalar;
}

std::string Rope::text() const {
  std::string out;
  out.reserve(len_bytes());
  for_each_chunk([&](std::string_view chunk) { out.append(chunk); });
  return out;
}

std::string Rope::slice(std::size_t start, std::size_t end) const {
  if (end > len_chars()) out_of_range("slice", "end", end, "len_chars", len_chars());
  if (start > end) out_of_range("slice", "start", start, "end", end);
  std::string out;
  if (root_) append_range(root_.get(), start, end, out);
  return out;
}

std::string Rope::line(std::size_t line_idx) const {
  if (line_idx >= len_lines()) out_of_range("line", "line", line_idx, "last line", len_lines() - 1);
  // The line keeps its own break. For the last line, line_idx + 1 equals len_lines, which
  // line_to_char accepts and maps to the end of the text.
  return slice(line_to_char(line_idx), line_to_char(line_idx + 1));
}

std::size_t Rope::char_to_byte(std::size_t char_idx) const {
  if (char_idx > len_chars()) out_of_range("char_to_byte", "offset", char_idx, "len_chars", len_chars());
  // The end offset lies in no chunk, so find_chunk cannot take it; this also answers for the empty
  // rope before root_ is used.
  if (char_idx == len_chars()) return len_bytes();
  const Found f = find_chunk(root_.get(), char_idx, &Node::chars);
  return f.before.bytes + detail::byte_of_char(f.chunk->text, f.inside);
}

std::size_t Rope::char_to_line(std::size_t char_idx) const {
  if (char_idx > len_chars()) out_of_range("char_to_line", "offset", char_idx, "len_chars", len_chars());
  if (!root_) return 0;
  std::size_t line = 0;
  bool next_is_lf = false;
  const Node* n = root_.get();
  while (!n->leaf()) {
    const Node& l = *n->left;
    const Node& r = *n->right;
    if (char_idx >= l.chars) {
      line += detail::breaks_before(l, r.starts_lf);
      char_idx -= l.chars;
      n = &r;
    } else {
      next_is_lf = r.starts_lf;
      n = &l;
    }
  }
  const std::string_view t = n->text;
  for (std::size_t i = 0, seen = 0; i < t.size() && seen < char_idx; ++i) {
    if (is_continuation(static_cast<unsigned char>(t[i]))) continue;
    ++seen;
    if (ends_break(t, i, next_is_lf)) ++line;
  }
  return line;
}

std::size_t Rope::line_to_char(std::size_t line_idx) const {
  const std::size_t lines = len_lines();
  if (line_idx > lines) out_of_range("line_to_char", "line", line_idx, "len_lines", lines);
  if (line_idx == 0) return 0;
  // start_of_line accepts line numbers up to the number of breaks, which is lines - 1, so the end
  // position is answered here.
  if (line_idx == lines) return len_chars();
  return start_of_line(root_.get(), line_idx).chars;
}

std::size_t Rope::line_to_byte(std::size_t line_idx) const {
  const std::size_t lines = len_lines();
  if (line_idx > lines) out_of_range("line_to_byte", "line", line_idx, "len_lines", lines);
  if (line_idx == 0) return 0;
  if (line_idx == lines) return len_bytes();
  return start_of_line(root_.get(), line_idx).bytes;
}

void Rope::insert(std::size_t char_idx, std::string_view text) {
  if (char_idx > len_chars()) out_of_range("insert", "offset", char_idx, "len_chars", len_chars());
  if (text.empty()) return;
  const std::string checked = checked_text(text);
  if (!root_) {
    root_ = build(checked, chunk_bytes_);
    return;
  }
  if (NodePtr edited = insert_in_place(root_, char_idx, checked, chunk_bytes_)) {
    root_ = std::move(edited);
    return;
  }
  // The chunk the text lands in is cut out and rebuilt with the text in
  // greedy chunks, so that only its last piece can be short, and that one
  // meets a seam that merges it when it fits.
  std::size_t chunk_start = char_idx;
  // During this descent chunk_start is the offset within the current subtree, and it goes left on
  // a seam as insert_in_place does first.
  const Node* n = root_.get();
  while (!n->leaf()) {
    if (chunk_start <= n->left->chars) {
      n = n->left.get();
    } else {
      chunk_start -= n->left->chars;
      n = n->right.get();
    }
  }
  const std::size_t at_byte = detail::byte_of_char(n->text, chunk_start);
  std::string rebuilt;
  rebuilt.reserve(n->bytes + checked.size());
  rebuilt.append(n->text, 0, at_byte).append(checked).append(n->text, at_byte);
  // From here chunk_start is where the chunk begins in the rope. With chunks "abcd" and "efgh", a
  // cap of 4 and "XY" inserted at 6, the inner offset is 2, this gives 4, and "efXYgh" is rebuilt
  // as "efXY" and "gh".
  chunk_start = char_idx - chunk_start;
  NodePtr before = detail::split(root_, chunk_start).first;
  // n belongs to the tree under root_, so root_ may be replaced only after this read.
  NodePtr after = detail::split(root_, chunk_start + n->chars).second;
  root_ = concat(concat(std::move(before), build(rebuilt, chunk_bytes_), chunk_bytes_), std::move(after), chunk_bytes_);
}

void Rope::remove(std::size_t start, std::size_t end) {
  if (end > len_chars()) out_of_range("remove", "end", end, "len_chars", len_chars());
  if (start > end) out_of_range("remove", "start", start, "end", end);
  if (start == end) return;
  if (NodePtr edited = remove_in_place(root_, start, end)) {
    root_ = std::move(edited);
    return;
  }
  // Both splits use the unchanged root_, so start and end keep their original meaning. With a cap
  // of 4, removing 2 to 6 from "abcd" and "efgh" leaves "ab" and "gh", which concat merges into
  // "abgh".
  NodePtr before = detail::split(root_, start).first;
  NodePtr after = detail::split(root_, end).second;
  root_ = concat(std::move(before), std::move(after), chunk_bytes_);
}

std::pair<std::string_view, std::size_t> Rope::chunk_at_byte(std::size_t byte) const {
  if (byte >= len_bytes()) out_of_range("chunk_at_byte", "byte", byte, "len_bytes", len_bytes());
  // The byte may fall inside a character, as only the chunk is looked up. The returned view points
  // into the leaf, so it lasts only while some rope still holds that leaf.
  const Found f = find_chunk(root_.get(), byte, &Node::bytes);
  return {f.chunk->text, f.before.bytes};
}

std::string_view Rope::chunk_text(const Node* leaf) { return leaf->text; }

void Rope::walk_chunks(void (*call)(const Node*, void*), void* context) const {
  if (root_) walk(root_.get(), call, context);
}

}  // namespace platform_rope
