// The hand-written lexers: TOML and INI, YAML, Markdown, HTML and XML, CSS
// and unified diffs.

#include <algorithm>

#include "fendrix_widget_text_editor_core/sintaxis.hpp"
#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_widget_text_editor_core::sintaxis {

namespace {

using highlight::Span;
using highlight::TokenClass;

// Spans count columns in Unicode scalars, not bytes, so each line is decoded before lexing: "é="
// is three bytes but two elements, which puts the equals sign at column 1. The loop relies on the
// decoder giving a length above zero.
std::u32string chars_of(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(s, i);
    out.push_back(d.scalar);
    i += d.length;
  }
  return out;
}

bool ws(char32_t c) { return platform_unicode::is_white_space(c); }
bool digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool ascii_alpha(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// The bound 0xA9 spares a table lookup without losing a letter, because the first alphabetic
// scalar after ASCII is U+00AA. In alnum, 0xB2 plays the same part for numeric characters.
bool letter(char32_t c) { return ascii_alpha(c) || (c > 0xA9 && platform_unicode::is_alphabetic(c)); }
bool alnum(char32_t c) { return letter(c) || digit(c) || (c >= 0xB2 && platform_unicode::is_numeric(c)); }
bool hex(char32_t c) { return digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F'); }
bool one_of(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// Gives the first index at or after `from` whose character fails p, or s.size(). When the very
// first character fails it returns `from` unchanged, so a loop that moves on by this result must
// start on a character p accepts.
template <typename P>
std::size_t run(std::u32string_view s, std::size_t from, P p) {
  while (from < s.size() && p(s[from])) ++from;
  return from;
}

// A string from the quote at t to the next unescaped equal quote, or to the end.
std::size_t quoted(std::u32string_view s, std::size_t t) {
  const char32_t q = s[t];
  for (std::size_t i = t + 1; i < s.size(); ++i) {
    // A backslash takes the next character with it, whatever it is. In `"a\"b"` the quote at
    // column 3 is skipped and the one at column 5 closes, giving 6. A backslash at the very end
    // pushes i past the size, and the loop then falls through to s.size().
    if (s[i] == U'\\') {
      ++i;
      continue;
    }
    if (s[i] == q) return i + 1;
  }
  return s.size();
}

// Skips U' ' but not tabs; nullopt means that nothing but spaces was left.
std::optional<char32_t> after_spaces(std::u32string_view s, std::size_t from) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] != U' ') return s[i];
  }
  return std::nullopt;
}

std::optional<std::size_t> find_u32(std::u32string_view s, std::size_t from, std::u32string_view needle) {
  // An empty needle would match at once and give callers a closer of no width, so it counts as not
  // found.
  if (needle.empty() || from > s.size()) return std::nullopt;
  const std::size_t p = s.find(needle, from);
  return p == std::u32string_view::npos ? std::nullopt : std::optional<std::size_t>(p);
}

// One line's searches for closers, each closer remembering the column from
// which it was last looked for in vain: it is found from no later column
// either, so a run of openers without their closer costs one scan of the
// line, not one per opener.
class LineSearch {
 public:
  explicit LineSearch(std::u32string_view s) : s_(s) {}

  std::optional<std::size_t> find(std::size_t from, std::u32string_view needle) {
    Miss* miss = nullptr;
    for (Miss& m : misses_) {
      if (m.needle == needle) miss = &m;
    }
    // A miss holds for its own column and those after it. A search from an earlier column runs
    // again, and if that fails too the stored column moves down to it. The pointer stays valid
    // because misses_ grows just when miss is null.
    if (miss && from >= miss->from) return std::nullopt;
    const std::optional<std::size_t> p = find_u32(s_, from, needle);
    if (!p) {
      if (miss) {
        miss->from = from;
      } else {
        // The needle is copied since callers may pass a temporary, as markdown does with its
        // delimiter string.
        misses_.push_back({std::u32string(needle), from});
      }
    }
    return p;
  }

 private:
  struct Miss {
    std::u32string needle;
    std::size_t from;
  };
  // A view: the line's characters must outlive the search object.
  std::u32string_view s_;
  std::vector<Miss> misses_;
};

// A comment from j to the end of `closer`, or to the line end when it stays
// open; gives the column after it.
std::size_t comment_until(std::u32string_view s, std::size_t j, std::u32string_view closer, bool& open,
                          std::vector<Span>& out) {
  // The search starts at j itself. When a comment begins on this line j still stands on its
  // opener, so the span covers the opener too; on later lines j is 0 and the whole line may be
  // comment.
  const auto p = find_u32(s, j, closer);
  const std::size_t e = p ? *p + closer.size() : s.size();
  out.push_back({j, e, TokenClass::Comment});
  // `open` is the caller's own flag, so a comment without its closer carries over to the next
  // line.
  open = !p;
  return e;
}

// Runs `line` over every line of the text and completes each with fill_gaps.
template <typename F>
highlight::Lines each_line(std::string_view text, F line) {
  // Lines are visited in text order and each starts with an empty span list. Whatever must survive
  // a line break has to live in variables that `line` captures by reference, as the fence, comment
  // and tag flags do.
  highlight::Lines out;
  for (std::string_view l : highlight::iterate_lines(text)) {
    const std::u32string s = chars_of(l);
    std::vector<Span> spans;
    line(std::u32string_view(s), spans);
    out.push_back(highlight::fill_gaps(spans, s.size()));
  }
  return out;
}

}  // namespace

// Lexes the value part of a line from column `from`, but gives columns of the whole line, so toml
// can append the result as it is. For `k = 12 # x` and from 3 it yields a Constant at [4, 6) and a
// Comment at [7, 10).
std::vector<Span> valor_toml(std::u32string_view s, std::size_t from) {
  std::vector<Span> out;
  std::size_t t = from;
  while (t < s.size()) {
    const char32_t c = s[t];
    if (c == U'"' || c == U'\'') {
      const std::size_t e = quoted(s, t);
      out.push_back({t, e, TokenClass::String});
      t = e;
    } else if (c == U'#') {
      out.push_back({t, s.size(), TokenClass::Comment});
      break;
    } else if (digit(c)) {
      // Letters, signs, dots and colons join the run so that a date and time such as
      // 1979-05-27T07:32:00 is one Constant. A run must begin with a digit, so a leading minus is
      // passed over and gets no span here.
      const std::size_t e = run(s, t, [](char32_t x) { return digit(x) || ascii_alpha(x) || one_of(x, U"+-.:"); });
      out.push_back({t, e, TokenClass::Constant});
      t = e;
    } else if (letter(c)) {
      const std::size_t e = run(s, t, [](char32_t x) { return alnum(x) || x == U'_' || x == U'-'; });
      const std::u32string_view w = s.substr(t, e - t);
      // The whole word is compared, hyphens included: `true` is a Constant, `true-ish` an
      // Identifier.
      out.push_back({t, e, w == U"true" || w == U"false" ? TokenClass::Constant : TokenClass::Identifier});
      t = e;
    } else {
      if (one_of(c, U"[]{},")) out.push_back({t, t + 1, TokenClass::Punctuation});
      ++t;
    }
  }
  return out;
}

highlight::Lines toml(std::string_view text, highlight::Language mode) {
  const bool ini = mode == highlight::Language::Ini;
  return each_line(text, [ini](std::u32string_view s, std::vector<Span>& out) {
    const std::size_t i = run(s, 0, ws);
    if (i == s.size()) return;
    // Hands the remainder of the line to valor_toml; called with s.size() it adds nothing.
    const auto rest = [&](std::size_t from) {
      const std::vector<Span> v = valor_toml(s, from);
      out.insert(out.end(), v.begin(), v.end());
    };
    // The comment test comes before the search for an equals sign, or `# a = 1` would be split
    // into key and value. A semicolon opens a comment in INI mode alone.
    if (s[i] == U'#' || (ini && s[i] == U';')) {
      out.push_back({i, s.size(), TokenClass::Comment});
    } else if (s[i] == U'[') {
      const std::optional<std::size_t> close = find_u32(s, i, U"]");
      // A header without its bracket takes the whole line. Otherwise what follows the bracket,
      // such as a trailing comment, still goes through rest.
      const std::size_t e = close ? *close + 1 : s.size();
      out.push_back({i, e, TokenClass::Type});
      rest(e);
    } else if (const auto eq = find_u32(s, 0, U"=")) {
      // The key span runs from column 0 to the first equals sign, blanks included: `a = 1` gives
      // Function [0, 2) and Operator [2, 3). Later equals signs belong to the value.
      out.push_back({0, *eq, TokenClass::Function});
      out.push_back({*eq, *eq + 1, TokenClass::Operator});
      rest(*eq + 1);
    } else {
      // No key on this line, as inside an array spread over several lines, so all of it is read as
      // values.
      rest(0);
    }
  });
}

highlight::Lines yaml(std::string_view text) {
  return each_line(text, [](std::u32string_view s, std::vector<Span>& out) {
    const std::size_t n = s.size();
    std::size_t i = run(s, 0, ws);
    if (i == n) return;
    if (s[i] == U'#') {
      out.push_back({i, n, TokenClass::Comment});
      return;
    }
    // A dash marks a list entry when a space or the line end follows, so `- - a` gives two marks
    // while `-5` and `---` give none. That is what leaves `---` whole for the document marker test
    // below.
    while (i < n && s[i] == U'-' && (i + 1 == n || s[i + 1] == U' ')) {
      out.push_back({i, i + 1, TokenClass::Punctuation});
      i = run(s, i + 1, [](char32_t c) { return c == U' '; });
    }
    if (s.substr(i).starts_with(U"---") || s.substr(i).starts_with(U"...")) {
      out.push_back({i, n, TokenClass::Punctuation});
      return;
    }
    if (i < n) {
      for (std::size_t k = i; k < n; ++k) {
        if (s[k] == U':' && (k + 1 == n || s[k + 1] == U' ' || s[k + 1] == U'\t')) {
          out.push_back({i, k, TokenClass::Function});
          out.push_back({k, k + 1, TokenClass::Operator});
          i = k + 1;
          break;
        }
      }
    }
    for (std::size_t t = i; t < n;) {
      const char32_t c = s[t];
      const auto word_like = [](char32_t x) { return alnum(x) || x == U'_' || x == U'-'; };
      if (c == U'"' || c == U'\'') {
        const std::size_t e = quoted(s, t);
        out.push_back({t, e, TokenClass::String});
        t = e;
      } else if (c == U'#' && (t == 0 || ws(s[t - 1]))) {
        out.push_back({t, n, TokenClass::Comment});
        break;
      } else if ((c == U'&' || c == U'*') && t + 1 < n && word_like(s[t + 1])) {
        // The mark and its name share one span, as in `&base` or `*base`. A mark with no name
        // after it falls through to the branches below and is skipped.
        const std::size_t e = run(s, t + 1, word_like);
        out.push_back({t, e, TokenClass::Type});
        t = e;
      } else if (digit(c)) {
        const std::size_t e = run(s, t, [](char32_t x) { return digit(x) || ascii_alpha(x) || one_of(x, U"-.:"); });
        out.push_back({t, e, TokenClass::Constant});
        t = e;
      } else if (letter(c)) {
        // Dots and hyphens belong to the word, so `no-cache` is compared whole and is not taken
        // for the constant `no`. The comparison respects case.
        const std::size_t e = run(s, t, [](char32_t x) { return alnum(x) || one_of(x, U"-._"); });
        const std::u32string_view w = s.substr(t, e - t);
        static constexpr std::u32string_view kWords[] = {U"no", U"on", U"yes", U"off", U"true", U"null", U"false"};
        const bool constant = std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
        out.push_back({t, e, constant ? TokenClass::Constant : TokenClass::Plain});
        t = e;
      } else {
        ++t;
      }
    }
  });
}

highlight::Lines markdown(std::string_view text) {
  // Lives outside the line callback because a fenced block spans lines; a fence never closed
  // colours the rest of the text as String.
  bool fence = false;
  return each_line(text, [&fence](std::u32string_view s, std::vector<Span>& out) {
    const std::size_t n = s.size();
    const std::size_t v = run(s, 0, ws);
    const std::u32string_view from_v = s.substr(v);
    // Tested before everything else, since inside a fence no other Markdown rule may apply. The
    // fence lines themselves are Comment, the lines between them String.
    if (from_v.starts_with(U"```") || from_v.starts_with(U"~~~")) {
      out.push_back({0, n, TokenClass::Comment});
      fence = !fence;
      return;
    }
    if (fence) {
      out.push_back({0, n, TokenClass::String});
      return;
    }
    if (v == n) return;
    const char32_t c = s[v];
    if (c == U'>' || c == U'#') {
      out.push_back({0, n, c == U'>' ? TokenClass::Comment : TokenClass::Keyword});
      return;
    }
    // Must come before the list test, or the rule `* * *` would be read as a bullet.
    if (n - v >= 3 && one_of(c, U"*-=_") &&
        std::all_of(s.begin() + static_cast<std::ptrdiff_t>(v), s.end(), [c](char32_t x) { return x == c || ws(x); })) {
      out.push_back({0, n, TokenClass::Punctuation});
      return;
    }
    std::size_t t = v;
    // Made anew for each line, because the columns it remembers mean nothing on another one.
    LineSearch search(s);
    // The space after the mark tells a bullet from emphasis: `*a*` starts the inline scan at its
    // first star.
    if (one_of(c, U"*+-") && v + 1 < n && s[v + 1] == U' ') {
      out.push_back({v, v + 1, TokenClass::Punctuation});
      t = v + 1;
    } else if (digit(c)) {
      const std::size_t e = run(s, v, digit);
      // `12. item` gives a mark at [0, 3) and the scan goes on from column 3. In `12 items` t
      // stays at v and the digits pass through the inline scan without a span.
      if (e < n && (s[e] == U'.' || s[e] == U')')) {
        out.push_back({v, e + 1, TokenClass::Punctuation});
        t = e + 1;
      }
    }
    while (t < n) {
      const char32_t x = s[t];
      if (x == U'*' || x == U'_') {
        // A doubled character asks for a doubled closer: `**a**` searches from column 2, finds 3
        // and gives [0, 5). With no closer the scan moves one column, so the second star gets its
        // own try: `**a*` ends up as Type [1, 4).
        const std::size_t len = t + 1 < n && s[t + 1] == x ? 2 : 1;
        const std::u32string delim(len, x);
        if (const auto p = search.find(t + len, delim)) {
          out.push_back({t, *p + len, TokenClass::Type});
          t = *p + len;
        } else {
          ++t;
        }
      } else if (x == U'[') {
        const auto p = search.find(t + 1, U"]");
        if (!p) {
          ++t;
          continue;
        }
        out.push_back({t, *p + 1, TokenClass::Function});
        t = *p + 1;
        // The target must touch the bracket: `[a](b)` gives Function [0, 3) and String [3, 6). A
        // parenthesis left open runs to the line end.
        if (t < n && s[t] == U'(') {
          const auto q = search.find(t + 1, U")");
          const std::size_t e = q ? *q + 1 : n;
          out.push_back({t, e, TokenClass::String});
          t = e;
        }
      } else if (x == U'`') {
        const auto q = search.find(t + 1, U"`");
        // Unlike emphasis, an unclosed backtick colours the rest of the line, which also ends the
        // scan.
        const std::size_t e = q ? *q + 1 : n;
        out.push_back({t, e, TokenClass::String});
        t = e;
      } else {
        if (x == U'|') out.push_back({t, t + 1, TokenClass::Punctuation});
        ++t;
      }
    }
  });
}

highlight::Lines marcado(std::string_view text) {
  // Both flags outlive a line, so a comment or a tag with its attributes may spread over several.
  // The comment test comes first in the loop, so nothing inside a comment is read as markup.
  bool comment = false, tag = false;
  return each_line(text, [&](std::u32string_view s, std::vector<Span>& out) {
    const std::size_t n = s.size();
    const auto name_char = [](char32_t c) { return alnum(c) || one_of(c, U"-:_"); };
    for (std::size_t j = 0; j < n;) {
      const char32_t c = s[j];
      if (comment) {
        j = comment_until(s, j, U"-->", comment, out);
      } else if (tag) {
        if (c == U'"' || c == U'\'') {
          const std::size_t e = quoted(s, j);
          out.push_back({j, e, TokenClass::String});
          j = e;
        } else if (c == U'/' || c == U'=') {
          out.push_back({j, j + 1, TokenClass::Operator});
          ++j;
        } else if (c == U'>') {
          out.push_back({j, j + 1, TokenClass::Punctuation});
          // A greater-than sign inside a quoted value does not get here, because the String branch
          // has already consumed the whole value.
          tag = false;
          ++j;
        } else if (letter(c) || c == U'_') {
          const std::size_t e = run(s, j, name_char);
          out.push_back({j, e, TokenClass::Function});
          j = e;
        } else {
          ++j;
        }
      } else if (c == U'&') {
        std::optional<std::size_t> semi;
        // The semicolon must lie within 11 columns, which leaves at most 10 characters for the
        // name: `&amp;` gives [0, 5). The limit keeps a bare ampersand in prose from reaching for
        // a distant semicolon.
        for (std::size_t k = j + 1; k < n && k <= j + 11; ++k) {
          if (s[k] == U';') {
            semi = k;
            break;
          }
        }
        if (semi) {
          out.push_back({j, *semi + 1, TokenClass::Constant});
          j = *semi + 1;
        } else {
          ++j;
        }
      } else if (c == U'<' && s.substr(j + 1).starts_with(U"!--")) {
        // j stays on the opener, and the next round enters the comment branch from there. This
        // test must precede the plain `<` one, which would take `<!` for the start of a tag.
        comment = true;
      } else if (c == U'<') {
        // `</`, `<?` and `<!` count as one mark of two columns, so `</div` gives Punctuation [0,
        // 2) and Keyword [2, 5).
        const std::size_t open = j + 1 < n && one_of(s[j + 1], U"/?!") ? 2 : 1;
        out.push_back({j, j + open, TokenClass::Punctuation});
        const std::size_t e = run(s, j + open, name_char);
        if (e > j + open) out.push_back({j + open, e, TokenClass::Keyword});
        tag = true;
        j = e;
      } else {
        ++j;
      }
    }
  });
}

highlight::Lines css(std::string_view text) {
  bool comment = false, block = false;
  return each_line(text, [&](std::u32string_view s, std::vector<Span>& out) {
    const std::size_t n = s.size();
    for (std::size_t j = 0; j < n;) {
      const char32_t c = s[j];
      // Zero stands for no next character; it matches none of the tests below, so they need no
      // bounds check of their own.
      const char32_t next = j + 1 < n ? s[j + 1] : 0;
      if (comment) {
        j = comment_until(s, j, U"*/", comment, out);
      } else if (c == U'/' && next == U'*') {
        // As in marcado, j does not move, so that the comment span includes its opener.
        comment = true;
      } else if (c == U'/' && next == U'/') {
        out.push_back({j, n, TokenClass::Comment});
        j = n;
      } else if (c == U'"' || c == U'\'') {
        const std::size_t e = quoted(s, j);
        out.push_back({j, e, TokenClass::String});
        j = e;
      } else if (c == U'#' && block && hex(next)) {
        // Colours are looked for inside a block. Outside one, `#add` is a selector and must reach
        // the word branch, though its letters are all hex digits.
        const std::size_t e = run(s, j + 1, hex);
        out.push_back({j, e, TokenClass::Constant});
        j = e;
      } else if (c == U'@') {
        const std::size_t e = run(s, j + 1, [](char32_t x) { return alnum(x) || x == U'-'; });
        out.push_back({j, e, TokenClass::Keyword});
        j = e;
      } else if (c == U'{' || c == U'}') {
        out.push_back({j, j + 1, TokenClass::Punctuation});
        // Decides how the words that follow are read: as selectors outside a block, as properties
        // and values inside.
        block = c == U'{';
        ++j;
      } else if (digit(c)) {
        // The unit stays with its number, so `1.5em` and `50%` are each one Constant.
        const std::size_t e = run(s, j, [](char32_t x) { return digit(x) || ascii_alpha(x) || x == U'%' || x == U'.'; });
        out.push_back({j, e, TokenClass::Constant});
        j = e;
      } else if (letter(c) || one_of(c, U"#$-.")) {
        // Every character that can start a word is also accepted by the run, so e is past j and
        // the loop advances.
        const std::size_t e = run(s, j, [](char32_t x) { return alnum(x) || one_of(x, U"#$-._"); });
        TokenClass k = TokenClass::Type;
        // Inside a block a colon after the word, with or without spaces between, makes it a
        // property: in `color : red` color is Function and red is Identifier. The colon has to be
        // on the same line.
        if (block) k = e < n && after_spaces(s, e) == U':' ? TokenClass::Function : TokenClass::Identifier;
        out.push_back({j, e, k});
        j = e;
      } else {
        if (one_of(c, U":;,")) out.push_back({j, j + 1, TokenClass::Punctuation});
        ++j;
      }
    }
  });
}

highlight::Lines diff(std::string_view text) {
  highlight::Lines out;
  for (std::string_view l : highlight::iterate_lines(text)) {
    TokenClass k = TokenClass::Plain;
    // The longer prefixes go first, or the file header lines `+++` and `---` would be coloured as
    // an added and a removed line.
    if (l.starts_with("+++") || l.starts_with("---")) {
      k = TokenClass::Keyword;
    } else if (l.starts_with("@@")) {
      k = TokenClass::Function;
    } else if (l.starts_with("+")) {
      k = TokenClass::String;
    } else if (l.starts_with("-")) {
      k = TokenClass::Constant;
    } else if (l.starts_with("diff ") || l.starts_with("index ")) {
      k = TokenClass::Type;
    }
    // One span covers the whole line, so there are no gaps to fill; its end is counted in scalars,
    // as in the other lexers.
    out.push_back({Span{0, platform_unicode::scalar_count(l), k}});
  }
  return out;
}

}  // namespace fendrix_widget_text_editor_core::sintaxis
