// Lines: breaking at UAX #14 opportunities, visual order, metrics,
// alignment, and the caret and selection geometry that follows from them.

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform_paragraph/layout.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_paragraph::detail {

namespace pg = platform_geometry;

namespace {

// Byte offsets after which a line may break, with whether it must
// (ICU's line iterator; mandatory after hard breaks).
struct Opportunity {
  std::uint32_t byte;
  bool mandatory;
};

std::vector<Opportunity> opportunities(std::string_view text) {
  std::vector<Opportunity> out;
  icu::UnicodeString u16;
  std::vector<std::uint32_t> byte_of_unit;
  for (std::size_t i = 0; i < text.size();) {
    const auto d = platform_unicode::decode_utf8(text, i);
    const int before = u16.length();
    u16.append(static_cast<UChar32>(d.scalar));
    for (int k = before; k < u16.length(); ++k) byte_of_unit.push_back(static_cast<std::uint32_t>(i));
    i += d.length;
  }
  byte_of_unit.push_back(static_cast<std::uint32_t>(text.size()));
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), err));
  if (U_FAILURE(err)) {
    out.push_back({static_cast<std::uint32_t>(text.size()), true});
    return out;
  }
  it->setText(u16);
  for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) {
    const bool hard = it->getRuleStatus() >= UBRK_LINE_HARD && it->getRuleStatus() < UBRK_LINE_HARD_LIMIT;
    out.push_back({byte_of_unit[static_cast<std::size_t>(b)], hard});
  }
  return out;
}

float line_height_of(const ResolvedStyle& s, const RunMetrics& m) {
  switch (s.line_height.kind) {
    case LineHeight::Kind::Absolute: return s.line_height.value;
    case LineHeight::Kind::FontSizeRelative: return s.line_height.value * s.font_size;
    case LineHeight::Kind::MetricsRelative: return s.line_height.value * (m.ascent + m.descent + m.leading);
  }
  return m.ascent + m.descent;
}

// Clusters [c0, c1) of the logical text make one line: cut the runs, put
// them in visual order (UAX #9 rule L2), place them, and measure.
Line make_line(const LayoutData& d, std::size_t c0, std::size_t c1) {
  Line line;
  const auto& cl = d.clusters;
  line.text_start = c0 < cl.size() ? cl[c0].text_start : static_cast<std::uint32_t>(d.text.size());
  line.text_end = c1 > c0 ? cl[c1 - 1].text_end : line.text_start;
  line.ends_in_hard_break = c1 > c0 && cl[c1 - 1].hard_break;
  line.cluster_begin = static_cast<std::uint32_t>(c0);
  line.cluster_end = static_cast<std::uint32_t>(c1);
  // Runs of the line in logical order.
  std::vector<LineRun> runs;
  for (std::size_t c = c0; c < c1;) {
    const std::uint32_t r = cl[c].run;
    std::size_t e = c;
    while (e < c1 && cl[e].run == r) ++e;
    LineRun lr;
    lr.run = r;
    lr.text_start = cl[c].text_start;
    lr.text_end = cl[e - 1].text_end;
    for (const ShapedGlyph& g : d.runs[r].glyphs)
      if (g.cluster_start >= lr.text_start && g.cluster_start < lr.text_end) lr.glyphs.push_back(g);
    runs.push_back(std::move(lr));
    c = e;
  }
  // Visual order: from the highest level down to the lowest odd one, reverse
  // every maximal sequence of runs at that level or above.
  int highest = 0, lowest_odd = 255;
  for (const LineRun& lr : runs) {
    const int lv = d.runs[lr.run].bidi_level;
    highest = std::max(highest, lv);
    if (lv % 2 == 1) lowest_odd = std::min(lowest_odd, lv);
  }
  for (int lv = highest; lv >= lowest_odd && lv > 0; --lv)
    for (std::size_t i = 0; i < runs.size();) {
      if (d.runs[runs[i].run].bidi_level < lv) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < runs.size() && d.runs[runs[j].run].bidi_level >= lv) ++j;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  line.runs = std::move(runs);
  // Trailing white space (logical end) hangs: it counts in the full advance only.
  std::size_t body_end = c1;
  while (body_end > c0 && cl[body_end - 1].whitespace) --body_end;
  // Metrics: each run's ascent and descent with half its leading (CSS line
  // height: half the difference above, half below).
  float above = 0.0f, below = 0.0f, leading = 0.0f;
  bool any = false;
  // As in CSS, a run set in a fallback face takes the metrics of its style's
  // primary face: a fixed line height stays fixed however the fonts mix.
  const auto metrics_of = [&](const ShapedRun& r) -> const RunMetrics& {
    for (const ShapedRun& p : d.runs)
      if (p.style == r.style && p.primary) return p.metrics;
    return r.metrics;
  };
  for (const LineRun& lr : line.runs) {
    const ShapedRun& r = d.runs[lr.run];
    const RunMetrics& m = metrics_of(r);
    const float lh = line_height_of(d.styles[r.style], m);
    const float half = (lh - (m.ascent + m.descent)) / 2.0f;
    above = any ? std::max(above, m.ascent + half) : m.ascent + half;
    below = any ? std::max(below, m.descent + half) : m.descent + half;
    leading = std::max(leading, m.leading);
    any = true;
  }
  if (d.quantize) {
    above = std::round(above);
    below = std::round(below);
  }
  line.ascent = above;
  line.descent = below;
  line.leading = leading;
  line.height = above + below;
  // Summed, not subtracted, so a line's width is the same with or without
  // the white space that trails it.
  float body = 0.0f;
  for (std::size_t c = c0; c < body_end; ++c) body += cl[c].advance;
  float full = body;
  for (std::size_t c = body_end; c < c1; ++c) full += cl[c].advance;
  line.full_advance = full;
  line.advance = body;
  return line;
}

// Positions of runs and clusters from the line's offset; `space_extra` is
// added to each space inside the line (justification).
void place(const LayoutData& d, Line& line, float space_extra) {
  const auto& cl = d.clusters;
  float pen = line.offset;
  line.clusters.clear();
  // Clusters of the line that take justification: spaces before the trailing white space.
  std::uint32_t content_end = line.text_start;
  for (std::uint32_t c = line.cluster_begin; c < line.cluster_end; ++c)
    if (!cl[c].whitespace) content_end = std::max(content_end, cl[c].text_end);
  const auto stretch = [&](const ClusterInfo& c) {
    return space_extra != 0.0f && c.whitespace && !c.hard_break && c.text_end <= content_end ? space_extra : 0.0f;
  };
  for (LineRun& lr : line.runs) {
    const ShapedRun& r = d.runs[lr.run];
    lr.offset = pen;
    // Clusters of this run on this line, logical order.
    std::vector<std::uint32_t> idx;
    for (std::uint32_t c = line.cluster_begin; c < line.cluster_end; ++c)
      if (cl[c].run == lr.run && cl[c].text_start >= lr.text_start && cl[c].text_start < lr.text_end) idx.push_back(c);
    if (r.is_rtl()) std::reverse(idx.begin(), idx.end());
    float x = pen;
    for (std::uint32_t c : idx) {
      const float w = cl[c].advance + stretch(cl[c]);
      line.clusters.push_back(LineCluster{c, x, x + w});
      x += w;
    }
    // Glyph advances take the same extra, on the last glyph of each spaced cluster.
    // A line's hard break takes room nowhere and draws nothing.
    const std::uint32_t hard_break_at =
        line.ends_in_hard_break ? cl[line.cluster_end - 1].text_start : static_cast<std::uint32_t>(-1);
    lr.glyphs.clear();
    for (const ShapedGlyph& g : r.glyphs)
      if (g.cluster_start >= lr.text_start && g.cluster_start < lr.text_end && g.cluster_start < hard_break_at)
        lr.glyphs.push_back(g);
    if (space_extra != 0.0f)
      for (std::size_t i = 0; i < lr.glyphs.size(); ++i) {
        const bool last = i + 1 == lr.glyphs.size() || lr.glyphs[i + 1].cluster_start != lr.glyphs[i].cluster_start;
        if (!last) continue;
        for (std::uint32_t c : idx)
          if (cl[c].text_start == lr.glyphs[i].cluster_start) lr.glyphs[i].advance += stretch(cl[c]);
      }
    lr.advance = x - pen;
    pen = x;
  }
}

}  // namespace

void break_all_lines(LayoutData& d, std::optional<float> max_width) {
  d.lines.clear();
  const auto& cl = d.clusters;
  if (cl.empty()) return;
  // Hard break characters take no room.
  for (ShapedRun& r : d.runs)
    for (ShapedGlyph& g : r.glyphs) {
      const auto c = platform_unicode::decode_utf8(d.text, g.cluster_start).scalar;
      if (c == '\n' || c == '\r' || c == 0x0b || c == 0x0c || c == 0x85 || c == 0x2028 || c == 0x2029) g.advance = 0.0f;
    }
  for (ClusterInfo& c : d.clusters)
    if (c.hard_break) c.advance = 0.0f;

  const auto ops = opportunities(d.text);
  // Segments: clusters between consecutive opportunities.
  struct Segment {
    std::size_t c0, c1;
    bool mandatory;
  };
  std::vector<Segment> segs;
  std::size_t c = 0;
  for (const Opportunity& o : ops) {
    const std::size_t start = c;
    while (c < cl.size() && cl[c].text_start < o.byte) ++c;
    if (c > start) segs.push_back({start, c, o.mandatory});
  }
  if (c < cl.size()) segs.push_back({c, cl.size(), true});

  const float limit = max_width.value_or(INFINITY);
  const auto width_of = [&](std::size_t a, std::size_t b) {
    float w = 0.0f;
    for (std::size_t i = a; i < b; ++i) w += cl[i].advance;
    return w;
  };
  const auto trailing_of = [&](std::size_t a, std::size_t b) {
    float w = 0.0f;
    for (std::size_t i = b; i > a && cl[i - 1].whitespace; --i) w += cl[i - 1].advance;
    return w;
  };
  std::size_t line_start = 0, line_end = 0;
  float line_full = 0.0f;
  const auto emit = [&](std::size_t a, std::size_t b) {
    d.lines.push_back(make_line(d, a, b));
    line_start = line_end = b;
    line_full = 0.0f;
  };
  for (const Segment& s : segs) {
    const float full = width_of(s.c0, s.c1);
    const float body = full - trailing_of(s.c0, s.c1);
    if (line_end > line_start && line_full + body > limit) emit(line_start, line_end);
    if (line_end == line_start && body > limit && d.styles[d.runs[cl[s.c0].run].style].overflow_wrap_anywhere) {
      // A word that fits nowhere breaks between graphemes.
      for (std::size_t i = s.c0; i < s.c1; ++i) {
        const bool ws = cl[i].whitespace;
        if (line_end > line_start && !ws && line_full + cl[i].advance > limit) emit(line_start, line_end);
        line_full += cl[i].advance;
        line_end = i + 1;
      }
    } else {
      line_full += full;
      line_end = s.c1;
    }
    if (s.mandatory && cl[s.c1 - 1].hard_break) emit(line_start, line_end);
  }
  if (line_end > line_start) emit(line_start, line_end);
  // After a final hard break the text has one more, empty line.
  if (cl.back().hard_break) {
    Line last = make_line(d, cl.size() - 1, cl.size());
    last.text_start = last.text_end = static_cast<std::uint32_t>(d.text.size());
    last.runs.clear();
    last.cluster_begin = last.cluster_end = static_cast<std::uint32_t>(cl.size());
    last.advance = last.full_advance = 0.0f;
    last.ends_in_hard_break = false;
    d.lines.push_back(std::move(last));
  }
  // Tops and baselines.
  float y = 0.0f;
  for (Line& line : d.lines) {
    line.top = d.quantize ? std::round(y) : y;
    line.baseline = line.top + line.ascent;
    y = line.top + line.height;
    place(d, line, 0.0f);
  }
  d.alignment_width = width(d);
}

void align(LayoutData& d, std::optional<float> width_opt, Alignment alignment, bool align_when_overflowing) {
  const float w = width_opt.value_or(width(d));
  d.alignment_width = w;
  const bool rtl = (d.base_level & 1) != 0;
  for (std::size_t i = 0; i < d.lines.size(); ++i) {
    Line& line = d.lines[i];
    const float free = w - line.advance;
    float extra = 0.0f;
    line.offset = 0.0f;
    if (free < 0.0f && !align_when_overflowing) {
      line.offset = rtl ? free : 0.0f;  // the start edge stays put
    } else {
      switch (alignment) {
        case Alignment::Start: line.offset = rtl ? free : 0.0f; break;
        case Alignment::End: line.offset = rtl ? 0.0f : free; break;
        case Alignment::Center: line.offset = free / 2.0f; break;
        case Alignment::Justify: {
          const bool last = i + 1 == d.lines.size() || (i + 2 == d.lines.size() && d.lines[i + 1].runs.empty());
          if (last || line.ends_in_hard_break || free <= 0.0f) {
            line.offset = rtl ? free : 0.0f;
            break;
          }
          // Spaces inside the line, trailing white space left out.
          std::size_t spaces = 0;
          std::uint32_t content_end = line.text_start;
          for (std::uint32_t c = line.cluster_begin; c < line.cluster_end; ++c)
            if (!d.clusters[c].whitespace) content_end = std::max(content_end, d.clusters[c].text_end);
          for (std::uint32_t c = line.cluster_begin; c < line.cluster_end; ++c) {
            const ClusterInfo& ci = d.clusters[c];
            if (ci.text_end <= content_end && ci.whitespace && !ci.hard_break) ++spaces;
          }
          if (spaces > 0) extra = free / static_cast<float>(spaces);
          else line.offset = rtl ? free : 0.0f;
          break;
        }
      }
    }
    place(d, line, extra);
    if (extra != 0.0f) line.advance += free;
  }
}

float width(const LayoutData& d) {
  float w = 0.0f;
  for (const Line& l : d.lines) w = std::max(w, l.advance);
  return w;
}

float full_width(const LayoutData& d) {
  float w = 0.0f;
  for (const Line& l : d.lines) w = std::max(w, l.full_advance);
  return w;
}

float height(const LayoutData& d) {
  float h = 0.0f;
  for (const Line& l : d.lines) h += l.height;
  return h;
}

Cursor hit_test(const LayoutData& d, float x, float y) {
  if (d.lines.empty()) return {};
  std::size_t li = 0;
  while (li + 1 < d.lines.size() && y >= d.lines[li].top + d.lines[li].height) ++li;
  const Line& line = d.lines[li];
  const bool last_line = li + 1 == d.lines.size();
  // The line's end for a caret: before its hard break; on a wrapped line the
  // boundary belongs upstream.
  const std::size_t end = line.ends_in_hard_break ? d.clusters[line.cluster_end - 1].text_start : line.text_end;
  const Affinity end_affinity = line.ends_in_hard_break || last_line ? Affinity::Downstream : Affinity::Upstream;
  if (line.clusters.empty()) return {line.text_start, Affinity::Downstream};
  for (const LineCluster& lc : line.clusters) {
    const ClusterInfo& c = d.clusters[lc.cluster];
    if (c.hard_break) continue;
    if (x < lc.x0 && &lc == &line.clusters.front()) break;
    if (x >= lc.x0 && x < lc.x1) {
      const bool rtl = d.runs[c.run].is_rtl();
      const bool left_half = x < (lc.x0 + lc.x1) / 2.0f;
      const std::size_t o = left_half != rtl ? c.text_start : c.text_end;
      if (o == line.text_end && !line.ends_in_hard_break && !last_line) return {o, Affinity::Upstream};
      return {o, Affinity::Downstream};
    }
  }
  // Left of everything: the visual start; right of everything: the visual end.
  const LineCluster& first = line.clusters.front();
  if (x < first.x0) {
    const ClusterInfo& c = d.clusters[first.cluster];
    return {d.runs[c.run].is_rtl() ? c.text_end : c.text_start, Affinity::Downstream};
  }
  return {end, end_affinity};
}

pg::Rect caret_rect(const LayoutData& d, Cursor cur) {
  if (d.lines.empty()) return {};
  // The line: the one holding the offset; at a wrap, upstream picks the line before.
  std::size_t li = 0;
  for (std::size_t i = 0; i < d.lines.size(); ++i) {
    const Line& l = d.lines[i];
    const bool inside = cur.offset >= l.text_start && cur.offset < l.text_end;
    const bool at_end = cur.offset == l.text_end &&
                        (i + 1 == d.lines.size() || (cur.affinity == Affinity::Upstream && !l.ends_in_hard_break));
    if (inside || at_end) {
      li = i;
      if (inside && cur.affinity == Affinity::Upstream && cur.offset == l.text_start && i > 0 &&
          !d.lines[i - 1].ends_in_hard_break)
        li = i - 1;
      break;
    }
    li = i;
  }
  const Line& line = d.lines[li];
  float x = line.offset;
  bool found = false;
  for (const LineCluster& lc : line.clusters) {
    const ClusterInfo& c = d.clusters[lc.cluster];
    const bool rtl = d.runs[c.run].is_rtl();
    if (c.text_start == cur.offset) {
      x = rtl ? lc.x1 : lc.x0;
      found = true;
      break;
    }
    if (c.text_end == cur.offset && !c.hard_break) {
      x = rtl ? lc.x0 : lc.x1;
      found = true;
    }
  }
  if (!found && !line.clusters.empty()) x = line.clusters.back().x1;
  return {x, line.top, x, line.top + line.height};
}

std::vector<pg::Rect> selection_rects(const LayoutData& d, std::size_t start, std::size_t end) {
  std::vector<pg::Rect> out;
  if (start > end) std::swap(start, end);
  for (const Line& line : d.lines) {
    double x0 = INFINITY, x1 = -INFINITY;
    for (const LineCluster& lc : line.clusters) {
      const ClusterInfo& c = d.clusters[lc.cluster];
      if (c.text_start >= start && c.text_end <= end) {
        x0 = std::min<double>(x0, lc.x0);
        x1 = std::max<double>(x1, lc.x1);
      }
    }
    if (x0 <= x1) out.push_back({x0, line.top, x1, line.top + line.height});
  }
  return out;
}

}  // namespace platform_paragraph::detail
