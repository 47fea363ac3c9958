/*
 * Paints finished layouts into a scene and measures text. The drawing functions all end in
 * draw_lines, which walks lines, runs and glyphs; they differ only in the transform and in how a
 * run gets its brush. Measuring goes through a Typesetter, either the caller's or one kept per
 * thread for text_width. The glyph buffer, the current recorder and the measuring typesetter are
 * thread-local, so threads share just the atomic creation counter.
 */
#include "fendrix_text/draw.hpp"
#include "fendrix_text/trazos.hpp"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>

namespace fendrix_text {

namespace pg = platform_geometry;
namespace pp = platform_paragraph;
namespace vs = platform_vector_scene;

namespace {

// Glyphs of one run, reused across draws so drawing allocates no layout and,
// once warm, nothing at all on this side.
thread_local std::vector<vs::Glyph> t_glyphs;

// The innermost living recorder of this thread, or null. Only the constructor and destructor of
// TrazosDibujados change it.
thread_local TrazosDibujados* t_trazos = nullptr;

template <class Brush>
void anotar_linea(const pp::Layout<Brush>& layout, const pp::Line& line, const pg::Affine& xf) {
  // The negated comparison also turns away a NaN advance, which `<= 0` would let through.
  if (line.runs.empty() || !(line.advance > 0.0f)) return;
  float ascent = 0.0f, descent = 0.0f, size = 0.0f;
  for (const pp::LineRun& lr : line.runs) {
    // A line run holds an index into the layout's shaped runs; font metrics and size live there,
    // position and advance on the line run.
    const pp::ShapedRun& run = layout.runs()[lr.run];
    ascent = std::max(ascent, run.metrics.ascent);
    descent = std::max(descent, run.metrics.descent);
    size = std::max(size, run.font_size);
  }
  const std::string_view text = layout.text();
  // Both ends are clamped to the text, since substr throws when its start lies past the end.
  const std::size_t start = std::min<std::size_t>(line.text_start, text.size());
  std::string_view shown = text.substr(start, std::min<std::size_t>(line.text_end, text.size()) - start);
  while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\n' || shown.back() == '\t' || shown.back() == '\r'))
    shown.remove_suffix(1);
  // y grows downwards, so the ascent is subtracted. Offset 3, advance 50, baseline 20, ascent 15
  // and descent 4 give x from 3 to 53 and y from 5 to 24.
  const pg::Rect box{line.offset, double(line.baseline) - ascent, double(line.offset) + line.advance,
                     double(line.baseline) + descent};
  TrazosDibujados::anotar({std::string(shown), xf.transform_rect_bbox(box), size});
}

// Shared by plain and coloured layouts: brush_of receives the shaped run and is asked once per
// line run, so the glyphs and their decoration bars get the same brush.
template <class Brush, class BrushOf>
void draw_lines(vs::Scene& scene, const pp::Layout<Brush>& layout, const pg::Affine& xf, BrushOf&& brush_of) {
  for (const pp::Line& line : layout.lines()) {
    if (t_trazos) anotar_linea(layout, line, xf);
    for (const pp::LineRun& lr : line.runs) {
      const pp::ShapedRun& run = layout.runs()[lr.run];
      const vs::Brush brush = brush_of(run);
      // Clearing keeps the capacity, which is what lets later draws reuse the buffer.
      t_glyphs.clear();
      // The pen starts at the run's own offset and moves by advances only; x_offset and y_offset
      // shift a single glyph. From 10, advances of 8 and 6 place glyphs without offsets at 10 and
      // 18.
      float pen = lr.offset;
      for (const pp::ShapedGlyph& g : lr.glyphs) {
        t_glyphs.push_back(vs::Glyph{g.id, pen + g.x_offset, line.baseline + g.y_offset});
        pen += g.advance;
      }
      scene.draw_glyphs(run.font).font_size(run.font_size).brush(brush).transform(xf).draw(vs::Fill::NonZero, t_glyphs);
      const pp::ResolvedStyle& style = layout.style(run);
      const auto bar = [&](const pp::Decoration& d, float font_offset, float font_size) {
        if (!d.on) return;
        // A decoration's own offset and size win over the font's metrics, each independently of
        // the other.
        const double offset = d.offset.value_or(font_offset), size = d.size.value_or(font_size);
        // Offsets are measured upwards from the baseline: with baseline 20, offset -2 and size 1
        // the bar covers y from 22 to 23.
        const double top = line.baseline - offset;
        scene.fill(vs::Fill::NonZero, xf, brush, std::nullopt,
                   pg::Rect{lr.offset, top, static_cast<double>(lr.offset) + lr.advance, top + size});
      };
      // Both bars come after the glyphs, so a strikethrough lies over them.
      bar(style.underline, run.metrics.underline_offset, run.metrics.underline_size);
      bar(style.strikethrough, run.metrics.strikethrough_offset, run.metrics.strikethrough_size);
    }
  }
}

// Written by each thread's first text_width; read by tests and diagnostics.
std::atomic<std::uint64_t> g_measure_created{0};

// Creation is put off to the first get(), because constructing a Typesetter registers fonts. The
// counter orders no other data, so relaxed atomics are enough.
struct MeasureCell {
  std::optional<Typesetter> ts;
  Typesetter& get() {
    if (!ts) {
      ts.emplace();
      g_measure_created.fetch_add(1, std::memory_order_relaxed);
    }
    return *ts;
  }
};
// MEASURE_TS: this thread's typesetter, created on its first measurement and
// dropped with the thread.
thread_local MeasureCell MEASURE_TS;

}  // namespace

// Recorders form a stack through anterior_: with A alive, a new B receives the lines, and when B
// ends A receives them again. They must therefore end in reverse order of creation, on the thread
// that made them.
TrazosDibujados::TrazosDibujados() : anterior_(t_trazos) { t_trazos = this; }
TrazosDibujados::~TrazosDibujados() { t_trazos = anterior_; }
void TrazosDibujados::anotar(TrazoDibujado t) {
  if (t_trazos) t_trazos->trazos_.push_back(std::move(t));
}

void draw_layout_brush_xf(vs::Scene& scene, const PlainLayout& layout, const vs::Brush& brush, const pg::Affine& xf) {
  draw_lines(scene, layout, xf, [&](const pp::ShapedRun&) -> const vs::Brush& { return brush; });
}

void draw_layout_xf(vs::Scene& scene, const PlainLayout& layout, Color color, const pg::Affine& xf) {
  draw_layout_brush_xf(scene, layout, color, xf);
}

void draw_layout(vs::Scene& scene, const PlainLayout& layout, Color color, double x, double y) {
  draw_layout_xf(scene, layout, color, pg::Affine::translate(x, y));
}

// Needs no colour argument, as each run's brush is read back from the layout itself.
void draw_layout_runs_xf(vs::Scene& scene, const ColoredLayout& layout, const pg::Affine& xf) {
  draw_lines(scene, layout, xf, [&](const pp::ShapedRun& r) { return vs::Brush(layout.brush(r).color); });
}

void draw_layout_runs(vs::Scene& scene, const ColoredLayout& layout, double x, double y) {
  draw_layout_runs_xf(scene, layout, pg::Affine::translate(x, y));
}

// Goes through the cached path, so measuring a block and then drawing it shapes it once while the
// entry lives. The block's colour is not passed on: blocks that differ only in colour share one
// layout.
PlainLayout layout_block(Typesetter& ts, const TextBlock& b) {
  return ts.layout(b.text, b.size, b.max_width, b.align, b.line_height, b.italic,
                   b.family ? std::optional<std::string_view>(*b.family) : std::nullopt, 400.0f, false, false, 0.0f,
                   0.0f);
}

void draw_block(vs::Scene& scene, Typesetter& ts, const TextBlock& b) {
  draw_layout(scene, layout_block(ts, b), b.color, b.origin.x, b.origin.y);
}

std::pair<float, float> measure(Typesetter& ts, const TextBlock& b) {
  const PlainLayout l = layout_block(ts, b);
  return {l.width(), l.height()};
}

// No maximum width is given, so the text is not wrapped to fit anything.
float text_width_with(Typesetter& ts, std::string_view text, float size) {
  if (text.empty()) return 0.0f;
  return ts.layout(text, size, std::nullopt, TextAlign::Start, 1.2f, false, std::nullopt, 400.0f, false, false, 0.0f, 0.0f)
      .width();
}

float text_width(std::string_view text, float size) {
  if (text.empty()) return 0.0f;  // before the cell is touched
  return text_width_with(MEASURE_TS.get(), text, size);
}

std::uint64_t measure_typesetters_created() { return g_measure_created.load(std::memory_order_relaxed); }

namespace medir {

Medida medir_peticion(Typesetter& ts, std::string_view text, const fendrix_wire_escena::texto::TextoWire& w,
                      std::optional<float> max_width) {
  // A view into w's string, not a copy, so w has to stay alive until the layout is built.
  const auto family = w.familia ? std::optional<std::string_view>(*w.familia) : std::nullopt;
  // Styled ranges need the coloured path, which is shaped anew on each call; a request without
  // ranges takes the cached one. The black colour is a filler, as only sizes are returned, and the
  // spans leave their colour unset.
  if (!w.rangos.empty()) {
    std::vector<TextSpan> spans;
    for (const auto& r : w.rangos) {
      TextSpan s;
      s.start = r.inicio;
      s.end = r.fin;
      s.family = r.familia;
      s.size = r.tamano;
      s.weight = r.peso;
      s.italic = r.cursiva;
      s.underline = r.subrayado;
      s.strikethrough = r.tachado;
      spans.push_back(std::move(s));
    }
    const ColoredLayout l = ts.layout_spans(text, w.tamano, Color{0, 0, 0, 1}, w.peso, w.interlineado, w.cursiva,
                                            family, w.subrayado, w.tachado, spans, max_width, w.alineacion);
    return {l.width(), l.full_width(), l.height()};
  }
  LayoutRequest r;
  r.text = text;
  r.size = w.tamano;
  r.max_width = max_width;
  r.align = w.alineacion;
  r.line_height = w.interlineado;
  r.italic = w.cursiva;
  r.family = family;
  r.weight = w.peso;
  r.underline = w.subrayado;
  r.strikethrough = w.tachado;
  r.letter_spacing = w.espaciado_letras;
  r.word_spacing = w.espaciado_palabras;
  r.wrap_anywhere = w.cortar_en_cualquier_punto;
  r.features = w.rasgos;
  r.variations = w.variaciones;
  r.font_width = w.ancho_fuente;
  // max_lineas and elipsis apply here, so the sizes returned are those of the text after any cut.
  const PlainLayout l = ts.layout_clamped(r, w.max_lineas, w.elipsis);
  return {l.width(), l.full_width(), l.height()};
}

}  // namespace medir

}  // namespace fendrix_text
