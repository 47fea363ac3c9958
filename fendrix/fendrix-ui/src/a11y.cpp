/*
 * Turns widget semantics and embedded accessible trees into nodes of an accessibility update. Role
 * bytes become roles, semantic fields are copied onto nodes, and injertar_externo adds a foreign
 * tree under identifiers built from its owner and each node's index. a_pixeles rescales whatever
 * bounds the update already holds, so it runs after the nodes are in, and once, since a second run
 * would scale them again.
 */
#include "fendrix_ui/a11y.hpp"

#include <atomic>

namespace fendrix_ui::a11y {

namespace {
std::atomic<std::uint64_t> g_arboles_a11y{0};

// The bridge numbers its widget roles in role-byte order.
static_assert(static_cast<std::uint8_t>(pa::Role::Splitter) == 31);
static_assert(static_cast<std::uint8_t>(pa::Role::GenericContainer) == 32);
static_assert(static_cast<std::uint8_t>(fendrix_compositor::Role::Generic) == 32);
// Also the highest byte that rol_de casts, so it has to move together with the asserts above if
// roles are added.
constexpr std::uint8_t kRolGenericoA11y = 32;
}  // namespace

void a_pixeles(pa::TreeUpdate& update, double scale) {
  if (scale == 1.0) return;
  // At scale 1.5, bounds from (10, 20) to (30, 40) become (15, 30) to (45, 60).
  for (auto& [id, node] : update.nodes)
    if (node.bounds) *node.bounds = pa::Bounds{node.bounds->x0 * scale, node.bounds->y0 * scale,
                                               node.bounds->x1 * scale, node.bounds->y1 * scale};
}

pa::Role rol_de(std::uint8_t byte) {
  return byte <= kRolGenericoA11y ? static_cast<pa::Role>(byte) : pa::Role::GenericContainer;
}

// A missing byte, 32 and anything above it all give the generic container; 31 still gives
// Splitter.
pa::Role rol_externo(std::optional<std::uint8_t> byte) {
  return byte && *byte < kRolGenericoA11y ? static_cast<pa::Role>(*byte) : pa::Role::GenericContainer;
}

bool es_campo(bool tiene_rol, std::uint8_t byte) {
  return tiene_rol && (byte == static_cast<std::uint8_t>(fendrix_compositor::Role::TextInput) ||
                       byte == static_cast<std::uint8_t>(fendrix_compositor::Role::MultilineTextInput));
}

void apply_semantics(pa::Node& node, const fendrix_compositor::semantics::SemanticsSpec& s) {
  namespace sem = fendrix_compositor::semantics;
  // Label, description, value and expanded keep the node's earlier content when the spec lacks
  // them; the toggled state and the four flags are overwritten each time.
  if (s.label) node.label = *s.label;
  if (s.description) node.description = *s.description;
  if (s.value) node.value = *s.value;
  node.toggled = sem::toggled_state(s);
  if (s.expanded) node.expanded = s.expanded;
  node.disabled = sem::exported_flag(s.disabled);
  node.read_only = sem::exported_flag(s.read_only);
  node.required = sem::exported_flag(s.required);
  node.selected = sem::exported_flag(s.selected);
}

FocoExterno injertar_externo(pa::TreeUpdate& update, std::size_t owner,
                             const fendrix_wire_escena::accesible::ArbolAccesible& arbol, float x, float y,
                             bool tiene_accion_externa) {
  namespace we = fendrix_wire_escena::accesible;
  const we::Injerto injerto = we::injertar(arbol, x, y);
  FocoExterno foco;
  for (const we::NodoInjertado& g : injerto.nodos) {
    // Past 2^24 nodes an identifier would name the next owner's tree.
    if (g.indice >= kPorDueno) break;
    const we::NodoAccesible& e = arbol.nodos[g.indice];
    pa::Node node;
    node.role = rol_externo(e.rol);
    // Widening before the addition keeps small sizes at large offsets: in float, 16777216 + 1
    // stays 16777216 and the node would lose its width.
    node.bounds = pa::Bounds{g.x, g.y, double(g.x) + g.ancho, double(g.y) + g.alto};
    node.label = e.etiqueta;
    node.description = e.descripcion;
    node.value = e.valor;
    node.toggled = e.marcado;
    node.expanded = e.expandido;
    node.disabled = e.deshabilitado;
    node.read_only = e.solo_lectura;
    node.required = e.requerido;
    if (e.pulsable) node.add_action(pa::Action::Click);
    if (e.enfocable || (e.rol && es_campo(true, *e.rol))) node.add_action(pa::Action::Focus);
    // An open node offers Collapse and a closed one Expand; a node with no expanded state offers
    // neither.
    if (e.pulsable && e.expandido) node.add_action(*e.expandido ? pa::Action::Collapse : pa::Action::Expand);
    if (tiene_accion_externa) node.add_action(pa::Action::ScrollIntoView);
    // Children beyond the limit are dropped too, so the list can't name another owner's nodes.
    for (const std::uint32_t h : g.hijos)
      if (h < kPorDueno) node.children.push_back(id_externo(owner, h));
    update.nodes.emplace_back(id_externo(owner, g.indice), std::move(node));
  }
  if (injerto.foco && *injerto.foco < kPorDueno) foco = {true, id_externo(owner, *injerto.foco)};
  return foco;
}

std::uint64_t arboles_construidos() { return g_arboles_a11y.load(std::memory_order_relaxed); }

namespace detail {
void contar_arbol() { g_arboles_a11y.fetch_add(1, std::memory_order_relaxed); }
}  // namespace detail

}  // namespace fendrix_ui::a11y
