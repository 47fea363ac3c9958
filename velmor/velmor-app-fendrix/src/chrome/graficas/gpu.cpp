/*
 * Builds two 3D canvases, a sphere and a relief sheet, as nodes with a GPU painter below and a
 * label painter over it. The builders compute geometry and label data up front and hand them to
 * the two closures with the orientation; at paint time both closures use the same quaternion and
 * camera distance, which keeps the labels on the geometry. Labels go from points in space through
 * projection to Rotulo values, which pintar_rotulos draws; the sheet's labels also pass a
 * placement step that keeps them apart. Both canvases read their orientation from m.sphere_orient
 * and send SphereDrag when dragged.
 */
#include "velmor_app_fendrix/chrome/graficas/gpu.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <span>

#include "fendrix_layout/style.hpp"
#include "fendrix_text/draw.hpp"
#include "platform_base/stop.hpp"
#include "platform_unicode/utf8.hpp"
#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_canvas_fendrix/canvas.hpp"
#include "velmor_engine/corpus_inputs.hpp"
#include "velmor_render/colocar.hpp"
#include "velmor_render/glyphs.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::chrome::graficas {

namespace fl = fendrix_layout;
namespace fc = fendrix_compositor;
namespace m3 = sphere_gpu::m3;

namespace {

m3::Quat gg_quat(const model::Quat& q) { return {q.x, q.y, q.z, q.w}; }

// The node both canvases are: the whole of its column, the canvas ground
// under the GPU image, and a drag that turns the orientation.
Vista gg_nodo(const model::Model& m) {
  Vista v;
  v.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  // A zero minimum lets the column make the canvas smaller than its content.
  v.style.min_size = {fl::Dimension::length(0.0f), fl::Dimension::length(0.0f)};
  v.background = canvas_background(m);
  return std::move(v).draggable_at([](fc::DragPhase fase, float dx, float dy, float, float) -> std::optional<Msg> {
    if (fase != fc::DragPhase::Move) return std::nullopt;
    return model::msg::SphereDrag{dx, dy};
  });
}

// A failure inside a frame's GPU recording leaves the frame half made; the
// process stops as for any broken invariant.
template <class F>
void gg_sin_excepcion(const char* que, F&& f) {
  // A std::exception has a text to add to que; the second handler makes the process stop for
  // thrown values of other types too.
  try {
    f();
  } catch (const std::exception& e) {
    platform_base::stop(std::string(que) + ": " + e.what());
  } catch (...) {
    platform_base::stop(std::string(que) + ": unknown exception");
  }
}

velmor_render::draw::Rgba gg_rgba(const m3::Vec4& c) { return {c.x, c.y, c.z, c.w}; }

}  // namespace

Vista sphere_canvas(const model::Model& m, const velmor_render::RenderModel& render) {
  const auto palette = graphics_palette(m);
  // The painters run after this call has returned, so they hold what they use: geometry and labels
  // through shared pointers to const, orientation and distance by value. Neither captures m or
  // render.
  auto geom = std::make_shared<const sphere_gpu::SphereGeom>(sphere_gpu::sphere_geometry(render, palette));
  auto labels = std::make_shared<const std::vector<sphere_gpu::SphereLabel>>(sphere_gpu::sphere_labels(render, palette));
  const m3::Quat q = gg_quat(m.sphere_orient);
  const float d = detail::sphere_distance(m.zoom);
  return gg_nodo(m)
      .gpu_paint_with([slot = m.sphere_gpu, geom = std::move(geom), q, d](const fc::GpuTarget& t, fc::PaintRect r,
                                                                       std::uint32_t w, std::uint32_t h) {
        // Without a device, queue, encoder and view there is nothing to record into, so the GPU
        // image is skipped; the call below dereferences all four.
        if (!t.device || !t.queue || !t.encoder || !t.view) return;
        gg_sin_excepcion("velmor-esfera3d", [&] {
          sphere_gpu::paint(slot, *t.device, *t.queue, *t.encoder, *t.view, w, h, r, *geom, q, d);
        });
      })
      .paint_over([labels = std::move(labels), q, d](platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts,
                                                     fc::PaintRect r) {
        // Projected at paint time, because the rectangle is known only then.
        detail::pintar_rotulos(scene, ts, detail::sphere_rotulos(*labels, r, q, d));
      });
}

// The relief and its labels take their distance from the rectangle they are
// painted in: both painters work it out the same way, so the labels stay on
// the edges they name.
Vista sabana_canvas(const model::Model& m, std::shared_ptr<const velmor_corpus::sabana::Sabana> sheet,
                    std::shared_ptr<const sabana_gpu::Malla> mesh, const fendrix_theme::Theme& theme) {
  const m3::Quat q = gg_quat(m.sphere_orient);
  // The painters capture zoom rather than a finished distance, since the fit also needs the
  // rectangle they are given.
  const float zoom = m.zoom;
  // The camera fits what is drawn: the relief's vertices and the labels' points.
  auto bordes = std::make_shared<const std::vector<m3::Vec3>>(detail::sabana_bordes(*mesh));
  Color tinta = theme.fg_muted;
  tinta.a = 1.0f;
  // bordes has to be taken from *mesh before this chain, because the first capture moves mesh
  // away.
  return gg_nodo(m)
      .gpu_paint_with([slot = m.sabana_gpu, mesh = std::move(mesh), q, zoom, bordes](
                          const fc::GpuTarget& t, fc::PaintRect r, std::uint32_t w, std::uint32_t h) {
        if (!t.device || !t.queue || !t.encoder || !t.view) return;
        const float d = detail::sabana_fit_distance(q, r, zoom, *bordes);
        gg_sin_excepcion("velmor-sabana", [&] {
          sabana_gpu::paint(slot, *t.device, *t.queue, *t.encoder, *t.view, w, h, r, *mesh, q, d);
        });
      })
      .paint_over([sheet = std::move(sheet), q, zoom, bordes, tinta](platform_vector_scene::Scene& scene,
                                                                     fendrix_text::Typesetter& ts, fc::PaintRect r) {
        const float d = detail::sabana_fit_distance(q, r, zoom, *bordes);
        std::vector<detail::Rotulo> rotulos;
        // Labels are projected first and placed second, as placement works on screen positions. It
        // can drop some, so fewer may be drawn than the sheet has.
        for (auto& t : detail::sabana_colocados(detail::sabana_rotulos(*sheet, r, q, d, tinta), r, ts))
          rotulos.emplace_back(std::move(t));
        detail::pintar_rotulos(scene, ts, rotulos);
      });
}

// Builds the sheet, then its mesh, then the canvas with a summary line under it. When the sheet
// has no values, two lines of explanation are returned instead and no mesh is made.
Vista sabana_view(const model::Model& m, const velmor_render::RenderModel& render, const fendrix_theme::Theme& theme) {
  const auto colocaciones = velmor_engine::corpus_inputs(render).first;
  const auto aspectos = sabana_gpu::aspectos_con_orbe(render);
  auto hoja = std::make_shared<const velmor_corpus::sabana::Sabana>(
      velmor_corpus::sabana::sabana(m.corpus.arquetipos, colocaciones, aspectos));
  if (hoja->valores.empty()) {
    std::vector<Vista> lineas;
    lineas.push_back(view::line_wrap<Msg>(volka_localize::t("velmor-sabana-sin-corpus"), 12.0f, theme.fg_text));
    lineas.push_back(view::line_wrap<Msg>(volka_localize::t("velmor-sabana-sin-corpus-hint"), 10.5f, theme.fg_muted));
    return view::tile_container<Msg>(std::move(lineas));
  }
  const auto paleta = graphics_palette(m);
  auto malla = std::make_shared<const sabana_gpu::Malla>(
      sabana_gpu::sombreada(sabana_gpu::malla(*hoja, paleta), hoja->ejes.size(), paleta));
  // Read before hoja is moved into sabana_canvas; after that move the pointer here is empty.
  std::string resumen = sabana_gpu::resumen(*hoja);
  Vista col = Vista{}.with_children({});
  col.children.push_back(sabana_canvas(m, std::move(hoja), std::move(malla), theme));
  col.children.push_back(view::line<Msg>(std::move(resumen), 10.5f, theme.fg_muted));
  col.style.flex_direction = fl::FlexDirection::Column;
  col.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  col.style.min_size = {fl::Dimension::length(0.0f), fl::Dimension::length(0.0f)};
  return col;
}

namespace detail {

// Zoom 1 gives 3; zoom 2 would give 1.5 and is held at 1.7; zoom 0.25 or less would give 12 and is
// held at 9. The floor on zoom also keeps a zero out of the division.
float sphere_distance(float zoom) { return std::min(9.0f, std::max(1.7f, 3.0f / std::max(zoom, 0.25f))); }
// Zoom 1 gives 3.2, the number sabana_fit_distance divides by to get a plain factor: 1 at zoom 1,
// 2 at zoom 0.5, and 0.5625 at zoom 2, where the floor of 1.8 holds.
float sabana_distance(float zoom) { return std::min(9.0f, std::max(1.8f, 3.2f / std::max(zoom, 0.25f))); }

// The points the camera has to keep in view: the vertices and the two ends of each line of labels.
// sabana_puntos lays its labels along those lines, so a change to its 1.12 has to be made here as
// well.
std::vector<m3::Vec3> sabana_bordes(const sabana_gpu::Malla& mesh) {
  std::vector<m3::Vec3> out;
  out.reserve(mesh.vertices.size() + 4);
  for (const auto& v : mesh.vertices) out.push_back(v.pos);
  // The edge labels' points beyond the left and the front edges.
  for (const m3::Vec3 p : {m3::Vec3{-1.12f, 0, -1}, m3::Vec3{-1.12f, 0, 1}, m3::Vec3{-1, 0, 1.12f}, m3::Vec3{1, 0, 1.12f}})
    out.push_back(p);
  return out;
}

// Searches for the nearest distance at which the points stay within the margin, then applies zoom
// as a factor. With a fit of 4, zoom 1 gives 4 and zoom 0.5 gives 8; above 1 the camera comes
// closer than the fit, so edges may leave the view. A search projects the points about 17 times at
// most, and both painters run it, so its cost grows with the mesh.
float sabana_fit_distance(const m3::Quat& q, const fc::PaintRect& rect, float zoom, std::span<const m3::Vec3> puntos) {
  // Written as a negated >= so that a NaN side is caught along with a side below 1. The distance
  // then depends on zoom alone.
  if (!(rect.w >= 1.0f) || !(rect.h >= 1.0f) || puntos.empty()) return sabana_distance(zoom);
  const float aspecto = rect.w / rect.h;
  std::vector<m3::Vec3> esquinas;
  esquinas.reserve(puntos.size());
  // Done once here, since the search below goes over the same points again and again.
  for (const m3::Vec3& p : puntos) esquinas.push_back(sabana_gpu::al_escenario(p));
  const auto cabe = [&](float d) {
    const m3::Mat4 vp = sphere_gpu::camera_from_orient(q, d).view_proj(aspecto);
    for (const m3::Vec3& p : esquinas) {
      const m3::Vec4 c = vp * m3::Vec4{p.x, p.y, p.z, 1.0f};
      // A point level with the camera or behind it has w near or below 0, where dividing by w
      // gives no usable position, so the distance counts as not fitting.
      if (!(c.w > 0.001f)) return false;
      if (std::abs(c.x / c.w) > kSabanaMargenNdc || std::abs(c.y / c.w) > kSabanaMargenNdc) return false;
    }
    return true;
  };
  // Farther always fits better for a camera outside the box: halve the
  // interval between a distance that does not fit and one that does.
  float cerca = 1.0f, lejos = 60.0f;
  // The loop relies on lejos being a distance that fits, so it is tested first; if 60 does not
  // fit, 60 times the zoom factor is used. The near end, 1, is taken as not fitting without a
  // test.
  if (!cabe(lejos)) return sabana_distance(zoom) / 3.2f * lejos;
  // The interval of 59 falls under 0.001 after 16 halvings; 32 is only an upper bound.
  for (int i = 0; i < 32 && lejos - cerca > 1e-3f; ++i) {
    const float medio = 0.5f * (cerca + lejos);
    (cabe(medio) ? lejos : cerca) = medio;
  }
  // lejos is the end of the interval known to fit, so at zoom 1 the points lie within the margin.
  return lejos * sabana_distance(zoom) / 3.2f;
}

// Projects the labels, then turns signs and bodies into glyph commands and texts into boxes. A
// label for which project_label gives no point is left out, so the result can be shorter than the
// input.
std::vector<Rotulo> sphere_rotulos(const std::vector<sphere_gpu::SphereLabel>& labels, const fc::PaintRect& rect,
                                   const m3::Quat& q, float distance) {
  namespace gl = velmor_render::glyphs;
  std::vector<Rotulo> out;
  for (const auto& l : labels) {
    const auto p = sphere_gpu::project_label(l.position, rect, q, distance);
    if (!p) continue;
    const auto [x, y] = *p;
    // The stroke grows with the size but is held to at least 1: size 10 would give 0.9.
    const float s = l.size, trazo = std::max(0.09f * s, 1.0f);
    if (const auto* signo = std::get_if<sphere_gpu::Sign>(&l.kind)) {
      out.emplace_back(gl::sign_commands(signo->key, x, y, s, gg_rgba(l.colour), trazo));
    } else if (const auto* cuerpo = std::get_if<sphere_gpu::Body>(&l.kind)) {
      out.emplace_back(gl::planet_commands(cuerpo->key, x, y, s, gg_rgba(l.colour), trazo));
    } else if (const auto* texto = std::get_if<sphere_gpu::Text>(&l.kind)) {
      // Allows one full size of width per character, counted in code points, not bytes. Two
      // characters at size 10 get a box 20 wide that starts at x - 10, y - 5, centred on the
      // projected point.
      const double n = static_cast<double>(platform_unicode::scalar_count(texto->text));
      const double sd = s;
      out.emplace_back(TextoRotulo{texto->text, s, static_cast<float>(n * sd), x - n * sd / 2.0, y - sd / 2.0,
                                   {l.colour.x, l.colour.y, l.colour.z, l.colour.w}});
    }
  }
  return out;
}

// Rows are spread by z along the left edge and axes by x along the front edge, both just outside
// the sheet's range of -1 to 1.
std::vector<std::pair<std::string, m3::Vec3>> sabana_puntos(const velmor_corpus::sabana::Sabana& sheet) {
  // Spreads n entries evenly from -1 to 1: of five, number 1 gets (1/4 - 0.5) * 2 = -0.5. Taking n
  // as at least 2 keeps a single entry from dividing by zero; it lands at -1.
  const auto v = [](std::size_t k, std::size_t n) {
    return (static_cast<float>(k) / static_cast<float>(std::max<std::size_t>(n, 2) - 1) - 0.5f) * 2.0f;
  };
  std::vector<std::pair<std::string, m3::Vec3>> out;
  out.reserve(sheet.filas.size() + sheet.ejes.size());
  for (std::size_t i = 0; i < sheet.filas.size(); ++i)
    out.emplace_back(sheet.filas[i], m3::Vec3{-1.12f, 0.0f, v(i, sheet.filas.size())});
  for (std::size_t k = 0; k < sheet.ejes.size(); ++k)
    out.emplace_back(sheet.ejes[k], m3::Vec3{v(k, sheet.ejes.size()), 0.0f, 1.12f});
  return out;
}

// Gives the texts first positions, in boxes 52 wide and 10 high centred on their points, hence the
// 26 and 5 taken off; sabana_colocados then moves them.
std::vector<TextoRotulo> sabana_rotulos(const velmor_corpus::sabana::Sabana& sheet, const fc::PaintRect& rect,
                                        const m3::Quat& q, float distance, platform_vector_scene::Color colour) {
  std::vector<TextoRotulo> out;
  // The list is a fresh one that lives as long as the loop, so its strings can be moved out below.
  for (auto& [texto, punto] : sabana_puntos(sheet)) {
    const auto p = sabana_gpu::project_label(punto, rect, q, distance);
    if (!p) continue;
    out.push_back({std::move(texto), 10.0f, 52.0f, static_cast<double>(p->first) - 26.0,
                   static_cast<double>(p->second) - 5.0, colour});
  }
  return out;
}

// Measures the texts, lets colocar_cajas place their boxes in rect and keeps those that got a
// place. Boxes and results are matched by index, so cajas needs one entry for each label in the
// same order.
std::vector<TextoRotulo> sabana_colocados(std::vector<TextoRotulo> rotulos, const fc::PaintRect& rect,
                                          fendrix_text::Typesetter& ts) {
  std::vector<velmor_render::colocar::Caja> cajas;
  cajas.reserve(rotulos.size());
  for (const TextoRotulo& t : rotulos) {
    // Text, size, line height, width and alignment have to match the block in pintar_rotulos, or
    // the box placed is not that of the text drawn.
    fendrix_text::TextBlock b;
    b.text = t.texto;
    b.size = t.size;
    b.line_height = 1.0f;
    b.max_width = t.max_width;
    b.align = fendrix_text::TextAlign::Start;
    const auto [w, h] = fendrix_text::measure(ts, b);
    // The floor of 1 gives a text that measures nothing a box with some area.
    cajas.push_back({t.x, t.y, std::max(1.0, static_cast<double>(w)), std::max(1.0, static_cast<double>(h))});
  }
  const auto puestas = velmor_render::colocar::colocar_cajas(cajas, {rect.x, rect.y, rect.w, rect.h}, 2.0);
  std::vector<TextoRotulo> out;
  out.reserve(rotulos.size());
  for (std::size_t i = 0; i < rotulos.size(); ++i) {
    if (!puestas[i]) continue;
    rotulos[i].x = puestas[i]->x;
    rotulos[i].y = puestas[i]->y;
    out.push_back(std::move(rotulos[i]));
  }
  return out;
}

// Draws in list order, so a later label lies over an earlier one. Glyph labels already carry their
// positions inside their commands; a text is laid out here and drawn at its x and y.
void pintar_rotulos(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts,
                    const std::vector<Rotulo>& rotulos) {
  for (const auto& r : rotulos) {
    if (const auto* cmds = std::get_if<std::vector<velmor_render::draw::DrawCommand>>(&r)) {
      velmor_canvas_fendrix::paint_commands(scene, ts, *cmds);
    } else if (const auto* t = std::get_if<TextoRotulo>(&r)) {
      fendrix_text::TextBlock b;
      b.text = t->texto;
      b.size = t->size;
      b.line_height = 1.0f;
      b.color = t->color;
      b.max_width = t->max_width;
      b.align = fendrix_text::TextAlign::Start;
      fendrix_text::draw_layout(scene, fendrix_text::layout_block(ts, b), t->color, t->x, t->y);
    }
  }
}

}  // namespace detail

}  // namespace velmor_app_fendrix::chrome::graficas
