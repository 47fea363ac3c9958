// Scene "arbol": a tree of 60 nodes of depth 0 to 3 (the depths 0 1 2 3 3 2
// 3 1 2 3, six times; a node is expandable when the next one is deeper),
// flattened to its visible rows and drawn as the navigation tree draws
// itself: tree_view_con with rows of 26, indent 16, guides on, no decorator
// and no binding, inside a 400-high scroll_y at (100, 100), 300 wide. Node
// 2 is selected, node 5 shows a progress of 0.6, every seventh label is too
// long for its row. Every node starts expanded.
// Messages: "activar <label>", "plegar <label>" (applied: the node's
// branch is hidden or shown), "contexto <label>", "doble <label>", and the
// scroll's pixel delta ("+48", applied, clamped).
#include <array>
#include <set>
#include <string>

#include <fmt/format.h>

#include "fendrix_widget_scroll/scroll.hpp"
#include "fendrix_widget_tree/tree.hpp"
#include "vitrina.hpp"

namespace fendrix_widget_testing::vitrina::escena_arbol {

namespace fl = fendrix_layout;
namespace wt = fendrix_widget_tree;
namespace ws = fendrix_widget_scroll;
using fendrix_compositor::Color;

constexpr std::array<std::uint32_t, 10> kProfundidades{0, 1, 2, 3, 3, 2, 3, 1, 2, 3};
constexpr std::size_t kNodos = 60;
constexpr float kFila = 26, kVista = 400;

std::uint32_t profundidad(std::size_t i) { return kProfundidades[i % kProfundidades.size()]; }

std::string etiqueta(std::size_t i) {
  if (i % 7 == 6) return fmt::format("Nodo {} con un nombre demasiado largo para caber en su fila", i);
  return fmt::format("Nodo {}", i);
}

class EscenaArbol final : public Escena {
 public:
  explicit EscenaArbol(Argumentos) {}

  // The nodes shown: those whose every ancestor is expanded.
  std::vector<std::size_t> visibles() const {
    std::vector<std::size_t> out;
    std::uint32_t oculto_bajo = UINT32_MAX;  // depth of the collapsed node being skipped
    for (std::size_t i = 0; i < kNodos; ++i) {
      const std::uint32_t d = profundidad(i);
      if (d > oculto_bajo) continue;
      oculto_bajo = UINT32_MAX;
      if (expandible(i) && plegados_.contains(i)) oculto_bajo = d;
      out.push_back(i);
    }
    return out;
  }
  static bool expandible(std::size_t i) { return i + 1 < kNodos && profundidad(i + 1) > profundidad(i); }
  float contenido() const { return kFila * float(visibles().size()) + 8.0f; }  // the tree's padding 4 + 4

  Vista vista() const override {
    std::vector<wt::TreeRow<Mensaje>> filas;
    for (const std::size_t i : visibles()) {
      const std::string e = etiqueta(i);
      wt::TreeRow<Mensaje> f;
      f.label = e;
      f.depth = profundidad(i);
      f.expandable = expandible(i);
      f.expanded = expandible(i) && !plegados_.contains(i);
      f.selected = i == 2;
      f.on_activate = nota("activar " + e);
      f.on_toggle = con_paso<EscenaArbol>("plegar " + e, [i](EscenaArbol& s) {
        if (!s.plegados_.erase(i)) s.plegados_.insert(i);
        s.offset_ = ws::clamp_offset(s.offset_, s.contenido(), kVista);
      });
      f.on_context = nota("contexto " + e);
      f.on_double = nota("doble " + e);
      if (i == 5) f.progress = 0.6f;
      filas.push_back(std::move(f));
    }
    const float contenido = this->contenido();
    Vista arbol = wt::tree_view_con(wt::TreeSpec<Mensaje>{std::move(filas), wt::TreePalette{}, kFila, 16, true}, {}, {});
    arbol.style.size.height = fl::Dimension::length(contenido);

    Vista caja = Vista{}.with_children({});
    caja.style.position = fl::Position::Absolute;
    caja.style.inset.left = fl::Dimension::length(100.0f);
    caja.style.inset.top = fl::Dimension::length(100.0f);
    caja.style.size = {fl::Dimension::length(300.0f), fl::Dimension::length(kVista)};
    caja.children.push_back(ws::scroll_y(offset_, contenido, kVista, std::move(arbol), ws::ScrollPalette{},
                                         [contenido](float d) {
                                           return con_paso<EscenaArbol>(fmt::format("{:+g}", d), [d, contenido](EscenaArbol& s) {
                                             s.offset_ = ws::clamp_offset(s.offset_ + d, contenido, kVista);
                                           });
                                         }));
    Vista raiz = Vista{}.with_children({});
    raiz.children.push_back(std::move(caja));
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.background = Color::rgba8(14, 16, 22);
    return raiz;
  }

 private:
  std::set<std::size_t> plegados_;
  float offset_ = 0.0f;
};

VITRINA_ESCENA("arbol", EscenaArbol);

}  // namespace fendrix_widget_testing::vitrina::escena_arbol
