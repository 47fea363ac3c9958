// SVG path data, read byte by byte.
//
// Grammar (SVG 1.1 §8.3.9, with SVG 2's leniency on separators): commands
// M L H V C S Q T A Z in either case, each followed by its argument groups;
// a group repeated without its letter repeats the command (after M: L).
// Numbers are sign? (digits ('.' digits?)? | '.' digits) (('e'|'E') sign? digits)?,
// so "1.5.5" is 1.5 then .5. Arc flags are the single bytes 0 and 1 and need
// no separator. Anything else is an error at its byte; nothing is returned
// of a path that fails.

#include <array>
#include <charconv>
#include <string>

#include "platform_geometry/bez_path.hpp"

namespace platform_geometry {

namespace {

// Indexed by the value of Kind, so the texts must keep the enum's order.
constexpr std::array<std::string_view, 4> kErrorTexts = {
    "expected a number",
    "expected an arc flag (0 or 1)",
    "path data must start with a move-to",
    "unknown command",
};
// Checks the number of texts against the last kind, not their order.
static_assert(kErrorTexts.size() == static_cast<std::size_t>(SvgParseError::Kind::UnknownCommand) + 1);

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Looks at one byte only, so a lone "-" passes here and fails later in number.
bool starts_number(char c) { return is_digit(c) || c == '.' || c == '-' || c == '+'; }

// Expects a letter already folded by lower. The result -1 means "not a command", which is how run
// tells a new command from a repeated group.
int arg_count(char lower) {
  switch (lower) {
    case 'm':
    case 'l':
    case 't': return 2;
    case 'h':
    case 'v': return 1;
    case 'c': return 6;
    case 's':
    case 'q': return 4;
    case 'a': return 7;
    case 'z': return 0;
    default: return -1;
  }
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads the text once, from left to right. run finds the command and gathers its arguments, apply
// turns them into absolute points and moves the pen, and draw appends to the path. pos_ is the
// next unread byte and also the offset that fail reports.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  std::expected<BezPath, SvgParseError> run() {
    skip_separators();
    // Empty or blank text is a valid, empty path.
    if (at_end()) return BezPath{};
    // Only looks at the letter; the loop reads it again as an ordinary command.
    if (lower(s_[pos_]) != 'm') return fail(SvgParseError::Kind::ExpectedMoveTo);
    char cmd = 0;
    while (true) {
      skip_separators();
      if (at_end()) break;
      const char c = s_[pos_];
      // A number after Z is refused below: Z takes no arguments, so repeating it would never
      // advance pos_.
      if (arg_count(lower(c)) >= 0) {
        cmd = c;
        ++pos_;
      } else if (cmd != 0 && lower(cmd) != 'z' && starts_number(c)) {
        // Implicit repetition; a move-to repeats as a line-to.
        if (cmd == 'M') cmd = 'L';
        if (cmd == 'm') cmd = 'l';
      } else {
        return fail(SvgParseError::Kind::UnknownCommand);
      }
      // Seven fits the largest group, the arc's. Entries past n stay unset, and apply does not
      // read them.
      double a[7];
      const int n = arg_count(lower(cmd));
      for (int i = 0; i < n; ++i) {
        skip_separators();
        // With one byte for each flag, "a5 5 0 0110 10" reads as flags 0 and 1 and the endpoint
        // offset 10, 10.
        const bool flag = lower(cmd) == 'a' && (i == 3 || i == 4);
        if (flag) {
          if (at_end() || (s_[pos_] != '0' && s_[pos_] != '1')) return fail(SvgParseError::Kind::ExpectedFlag);
          a[i] = s_[pos_] == '1' ? 1.0 : 0.0;
          ++pos_;
        } else if (!number(a[i])) {
          return fail(SvgParseError::Kind::ExpectedNumber);
        }
      }
      apply(cmd, a);
    }
    // A member is not moved implicitly on return, so this avoids copying the path.
    return std::move(path_);
  }

 private:
  bool at_end() const { return pos_ >= s_.size(); }
  std::unexpected<SvgParseError> fail(SvgParseError::Kind k) const { return std::unexpected(SvgParseError{k, pos_}); }

  void skip_separators() {
    while (!at_end() && (is_space(s_[pos_]) || s_[pos_] == ',')) ++pos_;
  }

  // On failure pos_ is left at the start of the bad number.
  bool number(double& out) {
    // The scan advances i alone; pos_ moves only once the number is accepted.
    const std::size_t start = pos_;
    std::size_t i = pos_;
    if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s_.size() && is_digit(s_[i])) ++i, ++digits;
    if (i < s_.size() && s_[i] == '.') {
      ++i;
      while (i < s_.size() && is_digit(s_[i])) ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass but "." does not.
    if (digits == 0) return false;
    if (i < s_.size() && (s_[i] == 'e' || s_[i] == 'E')) {
      ++i;
      if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) ++i;
      std::size_t exp_digits = 0;
      while (i < s_.size() && is_digit(s_[i])) ++i, ++exp_digits;
      // An exponent without digits, as in "1e" or "1e+", makes the whole number an error.
      if (exp_digits == 0) return false;
    }
    // from_chars takes no '+': read from after it, then apply the sign.
    const std::size_t body = s_[start] == '+' || s_[start] == '-' ? start + 1 : start;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s_.data() + body, s_.data() + i, v);
    // The scanned text must be used up in full; a value outside double's range, such as 1e999,
    // fails here as well.
    if (ec != std::errc{} || end != s_.data() + i) return false;
    out = s_[start] == '-' ? -v : v;
    pos_ = i;
    return true;
  }

  // After a close, the next segment first gets a move-to at the closed subpath's start. Waiting
  // until something is drawn avoids empty subpaths: "M0 0 H5 Z L3 3" gets a second move to 0 0
  // before the L, while a path that ends in Z gets none.
  void draw(const PathEl& el) {
    if (need_move_) {
      path_.move_to(start_);
      need_move_ = false;
    }
    path_.push(el);
  }

  void apply(char cmd, const double* a) {
    // Lower-case letters come after upper-case ones in ASCII, and only command letters reach this
    // point.
    const bool rel = cmd >= 'a';
    // Taken before cur_ changes, so every point of a group is offset from the same pen position.
    const Vec2 o = rel ? cur_.to_vec2() : Vec2{};
    const auto P = [&](int i) { return Point{a[i], a[i + 1]} + o; };
    const char kind = lower(cmd);
    switch (kind) {
      case 'm':
        cur_ = start_ = P(0);
        path_.move_to(cur_);
        need_move_ = false;
        break;
      case 'l':
        cur_ = P(0);
        draw(PathEl::line_to(cur_));
        break;
      case 'h':
        cur_ = Point{a[0] + o.x, cur_.y};
        draw(PathEl::line_to(cur_));
        break;
      case 'v':
        cur_ = Point{cur_.x, a[0] + o.y};
        draw(PathEl::line_to(cur_));
        break;
      case 'c':
        ctrl_ = P(2);
        cur_ = P(4);
        draw(PathEl::curve_to(P(0), ctrl_, cur_));
        break;
      case 's': {
        // Mirrors the previous second control point through the pen, but only after another cubic:
        // control (8, 2) and pen (10, 0) give (12, -2). This must come before ctrl_ and cur_ are
        // overwritten.
        const Point c1 = last_ == 'c' || last_ == 's' ? cur_ + (cur_ - ctrl_) : cur_;
        ctrl_ = P(0);
        cur_ = P(2);
        draw(PathEl::curve_to(c1, ctrl_, cur_));
        break;
      }
      case 'q':
        ctrl_ = P(0);
        cur_ = P(2);
        draw(PathEl::quad_to(ctrl_, cur_));
        break;
      case 't':
        // The mirrored point is stored as ctrl_, so a run of T commands keeps mirroring from one
        // to the next.
        ctrl_ = last_ == 'q' || last_ == 't' ? cur_ + (cur_ - ctrl_) : cur_;
        cur_ = P(0);
        draw(PathEl::quad_to(ctrl_, cur_));
        break;
      case 'a': {
        const Point to = P(5);
        if (to != cur_) {
          // Passes the arc's cubics through draw, so an arc straight after a close gets its
          // move-to as well.
          struct Sink final : PathSink {
            Parser* self;
            void element(const PathEl& el) override { self->draw(el); }
          } sink;
          sink.self = this;
          arc_to_cubics(cur_, a[0], a[1], a[2], a[3] != 0.0, a[4] != 0.0, to, sink);
        }
        cur_ = to;
        break;
      }
      case 'z':
        // A second Z in a row adds nothing, as no subpath is open.
        if (!need_move_) path_.close_path();
        cur_ = start_;
        need_move_ = true;
        break;
    }
    // Set after every command, so a line or a move between two curves stops the mirroring.
    last_ = kind;
  }

  // Only a view: the text must outlive the parser.
  std::string_view s_;
  std::size_t pos_ = 0;
  BezPath path_;
  // The pen, the start of the current subpath, and the latest curve control, which is used only
  // when last_ names a matching curve.
  Point cur_, start_, ctrl_;
  char last_ = 0;
  bool need_move_ = false;
};

}  // namespace

std::string_view describe(SvgParseError::Kind kind) { return kErrorTexts[static_cast<std::size_t>(kind)]; }

std::string display(const SvgParseError& e) {
  return "invalid SVG path data at byte " + std::to_string(e.offset) + ": " + std::string(describe(e.kind));
}

std::expected<BezPath, SvgParseError> BezPath::from_svg(std::string_view text) { return Parser(text).run(); }

}  // namespace platform_geometry
