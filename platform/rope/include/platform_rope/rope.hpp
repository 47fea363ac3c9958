#pragma once
// A text rope: UTF-8 text in a balanced tree of chunks, indexed by bytes,
// characters (Unicode scalar values) and line breaks.
//
//   Rope(text, chunk_bytes)     a rope holding text; ill-formed bytes become U+FFFD
//   len_bytes/chars/lines()     sizes in O(1); lines = breaks + 1
//   char_at(c)                  the character at offset c < len_chars
//   text(), slice(s, e), line(l) copies of the whole, a character range, a line with its break
//   char_to_byte(c)             byte offset of character offset c ≤ len_chars
//   char_to_line(c)             the line holding offset c ≤ len_chars
//   line_to_char(l), line_to_byte(l)  where line l ≤ len_lines starts; l = len_lines is the end
//   insert(c, text), remove(s, e)     edits by character offsets
//   for_each_chunk(f)           the text as consecutive string views, first to last
//   chunk_at_byte(b)            the chunk holding byte b and the byte where it starts
//
// Line breaks are the eight of the Unicode line-boundary rules: LF, CR LF as
// one break, a lone CR, VT, FF, NEL (U+0085), LS (U+2028) and PS (U+2029).
// A line starts right after a break; an offset between the CR and the LF of
// a pair still belongs to the line the pair ends.
//
// Invariants:
//  1. Nodes are immutable once built and shared between ropes: copying a rope
//     is O(1), and an edit rebuilds only the nodes on the paths it touches.
//  2. Every chunk is non-empty, holds whole characters, is well-formed UTF-8
//     and holds at most chunk_bytes bytes.
//  3. The tree is height-balanced (AVL): sibling heights differ by at most 1,
//     so every descent is O(log n).
//  4. Each node caches its bytes, characters and the breaks that end inside
//     it, a CR at its very end left out; whether that CR ends a break is
//     settled by the first byte after the node (an LF makes it half of a
//     pair), so a pair split across two chunks still counts once.
//
// An offset or line outside the stated range stops the process: callers
// clamp first.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform_rope {

namespace detail {
struct Node;
struct RopeAccess;
}  // namespace detail

class Rope {
 public:
  // A quarter kilobyte: in-chunk scans (the last step of every lookup) stay
  // short and the tree shallow — 16 MB of text is 64 Ki chunks, an AVL
  // height of 16 to 23. Measured against 512 on the buffer benchmark: half
  // the lookup time on small texts, a fifth less on 16 MB.
  static constexpr std::size_t kDefaultChunkBytes = 256;
  // The longest UTF-8 character: a smaller chunk could not hold it.
  static constexpr std::size_t kMinChunkBytes = 4;

  Rope();
  explicit Rope(std::string_view text, std::size_t chunk_bytes = kDefaultChunkBytes);

  std::size_t len_bytes() const;
  std::size_t len_chars() const;
  std::size_t len_lines() const;
  std::size_t chunk_bytes() const { return chunk_bytes_; }

  char32_t char_at(std::size_t char_idx) const;
  std::string text() const;
  std::string slice(std::size_t start, std::size_t end) const;
  std::string line(std::size_t line_idx) const;

  std::size_t char_to_byte(std::size_t char_idx) const;
  std::size_t char_to_line(std::size_t char_idx) const;
  std::size_t line_to_char(std::size_t line_idx) const;
  std::size_t line_to_byte(std::size_t line_idx) const;

  void insert(std::size_t char_idx, std::string_view text);
  void remove(std::size_t start, std::size_t end);

  template <class F>
  void for_each_chunk(F&& f) const {
    struct Visit {
      F& f;
      static void call(const detail::Node* n, void* self) { static_cast<Visit*>(self)->f(chunk_text(n)); }
    } visit{f};
    walk_chunks(&Visit::call, &visit);
  }

  // Requires byte < len_bytes. The view lives as long as the rope is unchanged.
  std::pair<std::string_view, std::size_t> chunk_at_byte(std::size_t byte) const;

 private:
  friend struct detail::RopeAccess;
  static std::string_view chunk_text(const detail::Node* leaf);
  void walk_chunks(void (*call)(const detail::Node*, void*), void* context) const;

  std::shared_ptr<const detail::Node> root_;
  std::size_t chunk_bytes_ = kDefaultChunkBytes;
};

}  // namespace platform_rope
