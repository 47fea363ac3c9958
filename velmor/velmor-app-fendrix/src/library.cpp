/*
 * Builds the navigation tree from the store, maps the tree's keys to identifiers and back, and
 * opens, seeds and prunes the library. The tree is a flat list in display order, where a node
 * names its parent by key and carries its depth. Keys begin with "g:", "c:" or "h:" for group,
 * contact and chart; the places of "Hoy" borrow the chart prefix but have no row in the store. For
 * a tree, the tables are first read whole into one Fichero and then walked in memory. Store errors
 * go to stderr or back to the caller.
 */
#include "velmor_app_fendrix/library.hpp"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include <fmt/format.h>

#include "mivo_config/layers.hpp"
#include "platform_base/debug_text.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::library {

namespace fs = std::filesystem;
using velmor_model::ChartKind;
using velmor_store::Listed;
using velmor_store::StoreResult;

namespace {

// With the position between them these form keys such as "h:__hoy_loc_3__". hoy_loc_key writes
// them and parse_hoy_loc_key reads them, so both depend on these two texts.
constexpr std::string_view kHoyLocPrefix = "h:__hoy_loc_";
constexpr std::string_view kHoyLocSuffix = "__";

// The rows of a list in the store's order; none when the call failed. The
// tree names every row it leaves out for being unreadable.
template <class T>
std::vector<T> filas_para_arbol(StoreResult<Listed<T>> listed) {
  // A list that could not be read looks like an empty one, so the tree is still built from the
  // other tables.
  if (!listed) return {};
  for (const auto& u : listed->unreadable) fmt::print(stderr, "velmor · store: {}\n", velmor_store::display(u.error));
  return std::move(listed->rows);
}

// The library read whole, one statement per table, and filed by the text of
// the parent's identifier ("" for none) in the store's order. The tree is
// rebuilt on the main thread after every change: a statement per group and
// per contact, each chart's birth data and configuration decoded, took more
// than a frame (27–40 ms for 200 contacts with five charts each).
struct Fichero {
  std::unordered_map<std::string, std::vector<velmor_model::Group>> grupos;
  std::unordered_map<std::string, std::vector<velmor_model::Contact>> contactos;
  std::unordered_map<std::string, std::vector<velmor_store::ChartEntry>> cartas;
  // Counts the rows of the three tables, so that snapshot can reserve its list in one go.
  std::size_t filas = 0;
};

// No parent becomes "", the map key for the top level.
std::string texto_de(const std::optional<velmor_model::GroupId>& id) { return id ? id->to_string() : std::string(); }

// Rows are appended as the store lists them, so the children of one parent keep the store's order
// without sorting.
Fichero leer_fichero(const velmor_store::Store& store) {
  Fichero f;
  for (velmor_model::Group& g : filas_para_arbol(store.list_all_groups())) {
    ++f.filas;
    f.grupos[texto_de(g.parent_id)].push_back(std::move(g));
  }
  for (velmor_model::Contact& c : filas_para_arbol(store.list_all_contacts())) {
    ++f.filas;
    f.contactos[texto_de(c.group_id)].push_back(std::move(c));
  }
  for (velmor_store::ChartEntry& ch : filas_para_arbol(store.list_chart_entries())) {
    ++f.filas;
    f.cartas[ch.contact_id.to_string()].push_back(std::move(ch));
  }
  return f;
}

// Null when the parent has no children. The pointer leads into the Fichero, which must outlive its
// use and not change meanwhile.
template <class T>
const std::vector<T>* hijos(const std::unordered_map<std::string, std::vector<T>>& por_padre, const std::string& id) {
  const auto it = por_padre.find(id);
  return it == por_padre.end() ? nullptr : &it->second;
}

// Writes a contact directly followed by its charts one level deeper, which is the order the flat
// list needs. `grupo` is the bare identifier used for the lookup; `parent_key` is the prefixed key
// written into the nodes, with none at the top level.
void anadir_contactos(const Fichero& f, const std::string& grupo, const std::optional<std::string>& parent_key,
                      std::size_t depth, std::vector<NavNode>& out) {
  const auto* contactos = hijos(f.contactos, grupo);
  if (contactos == nullptr) return;
  for (const velmor_model::Contact& c : *contactos) {
    std::string id = c.id.to_string();
    std::string key = "c:" + id;
    out.push_back({key, c.name, parent_key, std::nullopt, depth, NavKind::Contact, std::nullopt});
    const auto* cartas = hijos(f.cartas, id);
    if (cartas == nullptr) continue;
    for (const velmor_store::ChartEntry& ch : *cartas) {
      std::string chart = ch.id.to_string();
      // The members of a braced list are evaluated from left to right, so "h:" + chart has copied
      // the text before it is moved into the chart field. Swapping those two would leave the key
      // with no identifier.
      out.push_back({"h:" + chart, ch.label, key, std::move(chart), depth + 1, NavKind::Chart, ch.kind});
    }
  }
}

// Depth first: a group, its subgroups with all they hold, then its own contacts. A row whose
// parent is never reached from the starting point does not appear.
void caminar_grupos(const Fichero& f, const std::string& padre, const std::optional<std::string>& parent_key,
                    std::size_t depth, std::vector<NavNode>& out) {
  const auto* grupos = hijos(f.grupos, padre);
  if (grupos == nullptr) return;
  for (const velmor_model::Group& g : *grupos) {
    std::string id = g.id.to_string();
    std::optional<std::string> key = "g:" + id;
    out.push_back({*key, g.name, parent_key, std::nullopt, depth, NavKind::Group, std::nullopt});
    caminar_grupos(f, id, key, depth + 1, out);
    anadir_contactos(f, id, key, depth + 1, out);
  }
}

template <class Id>
std::optional<Id> parse_library_key(std::string_view key, std::string_view prefix) {
  if (key.size() < 2 || !key.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = key.substr(prefix.size());
  // A bare prefix such as "g:" names nothing. Beyond that, the identifier type's own parser
  // decides whether the text is valid.
  if (rest.empty()) return std::nullopt;
  auto id = Id::from_str(rest);
  if (!id) return std::nullopt;
  return *id;
}

}  // namespace

// Three levels that exist only in the tree: the ephemerides at depth 0, "Hoy" at 1 and its places
// at 2. They use the kinds Group, Contact and Chart like stored rows, but the chart identifier
// stays empty since there is nothing in the store to load.
std::vector<NavNode> hoy_nodes(const std::optional<std::string>& user_location_label,
                               std::span<const model::GeoLoc> hoy_locations) {
  std::vector<NavNode> out;
  out.push_back({std::string(kEfemeridesKey), volka_localize::t("velmor-ephemerides"), std::nullopt, std::nullopt, 0,
                 NavKind::Group, std::nullopt});
  out.push_back({std::string(kHoyKey), "Hoy", std::string(kEfemeridesKey), std::nullopt, 1, NavKind::Contact,
                 std::nullopt});
  out.push_back({std::string(kHoyUserKey),
                 user_location_label ? *user_location_label : volka_localize::t("velmor-where-am-i"),
                 std::string(kHoyKey), std::nullopt, 2, NavKind::Chart, ChartKind::Mundane});
  // The key holds the position in `hoy_locations`, so it is good for this order of the list; after
  // a removal or a reorder the same key means another place.
  for (std::size_t n = 0; n < hoy_locations.size(); ++n)
    out.push_back({hoy_loc_key(n), hoy_locations[n].label, std::string(kHoyKey), std::nullopt, 2, NavKind::Chart,
                   ChartKind::Mundane});
  return out;
}

// Reads the whole library on each call, as add_contacts does. For a complete tree use snapshot,
// which reads it once for both walks.
void walk_groups(const velmor_store::Store& store, const std::optional<velmor_model::GroupId>& parent,
                 const std::optional<std::string>& parent_key, std::size_t depth, std::vector<NavNode>& out) {
  caminar_grupos(leer_fichero(store), texto_de(parent), parent_key, depth, out);
}

void add_contacts(const velmor_store::Store& store, const std::optional<velmor_model::GroupId>& group,
                  const std::optional<std::string>& parent_key, std::size_t depth, std::vector<NavNode>& out) {
  anadir_contactos(leer_fichero(store), texto_de(group), parent_key, depth, out);
}

// Top-level groups with their contents come first, then the contacts that belong to no group. The
// nodes of "Hoy" are not included; hoy_nodes makes those.
std::vector<NavNode> snapshot(const velmor_store::Store& store) {
  const Fichero f = leer_fichero(store);
  std::vector<NavNode> out;
  out.reserve(f.filas);
  caminar_grupos(f, std::string(), std::nullopt, 0, out);
  anadir_contactos(f, std::string(), std::nullopt, 0, out);
  return out;
}

// Groups and contacts can hold other nodes and charts cannot, so whatever is not a chart counts as
// a container, whether or not it has children now.
std::vector<std::string> container_keys(std::span<const NavNode> nodes) {
  std::vector<std::string> keys;
  for (const NavNode& n : nodes)
    if (n.kind != NavKind::Chart) keys.push_back(n.key);
  return keys;
}

std::string hoy_loc_key(std::size_t n) { return fmt::format("{}{}{}", kHoyLocPrefix, n, kHoyLocSuffix); }

std::optional<velmor_model::GroupId> parse_group_key(std::string_view key) {
  return parse_library_key<velmor_model::GroupId>(key, "g:");
}
std::optional<velmor_model::ContactId> parse_contact_key(std::string_view key) {
  return parse_library_key<velmor_model::ContactId>(key, "c:");
}
std::optional<velmor_model::ChartId> parse_chart_key(std::string_view key) {
  return parse_library_key<velmor_model::ChartId>(key, "h:");
}

// The inverse of hoy_loc_key: "h:__hoy_loc_12__" gives 12. A single leading "+" is accepted as
// well; a minus sign, other characters or an empty middle give none.
std::optional<std::size_t> parse_hoy_loc_key(std::string_view key) {
  // The length test comes first because prefix and suffix can overlap: "h:__hoy_loc__" has 13
  // characters, passes both text tests and would make the subtraction below wrap around.
  if (key.size() < kHoyLocPrefix.size() + kHoyLocSuffix.size() || !key.starts_with(kHoyLocPrefix) ||
      !key.ends_with(kHoyLocSuffix))
    return std::nullopt;
  std::string_view digits = key.substr(kHoyLocPrefix.size(), key.size() - kHoyLocPrefix.size() - kHoyLocSuffix.size());
  if (digits.starts_with('+')) digits.remove_prefix(1);  // from_chars takes no sign
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The characters are known to be digits by now, so what this catches is a number too large for
  // std::size_t.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

// Tells the places of "Hoy" from stored charts, whose keys begin with "h:" too.
bool is_hoy_chart_key(std::string_view key) { return key == kHoyUserKey || parse_hoy_loc_key(key).has_value(); }

// Three outcomes: a store; no store and a reason to show; or neither, when there is no
// configuration directory.
StoreAbierto open_store() {
  const auto dir = mivo_config::config_dir();
  if (!dir) return {};
  // The overload with an error code does not throw, so an existing or unwritable directory does
  // not stop the start here.
  std::error_code ec;
  fs::create_directories(*dir, ec);  // a failure shows in the opening below
  const fs::path path = *dir / "velmor.db";
  auto store = velmor_store::Store::open(path);
  if (!store) {
    std::string why =
        fmt::format("no se pudo abrir {}: {}", platform_base::debug_quote(path.string()), velmor_store::display(store.error()));
    fmt::print(stderr, "velmor · store: {}\n", why);
    return {std::nullopt, std::move(why)};
  }
  return {std::move(*store), std::nullopt};
}

// Fills a library not yet in use with a group, a contact inside it and the saved cards as natal
// charts. Once the group exists, later calls return at the first test, so the cards are not
// imported twice.
void ensure_seed(const velmor_store::Store& store, const velmor_model::Chart& current) {
  // A library with any top-level group or any chart is in use; a row the
  // store cannot read still counts as one.
  auto in_use = [](const auto& listed) { return listed && (!listed->rows.empty() || !listed->unreadable.empty()); };
  if (in_use(store.list_groups(std::nullopt))) return;
  // Catches a library without groups whose charts hang from ungrouped contacts.
  if (in_use(store.list_all_charts())) return;
  auto group = store.create_group(std::nullopt, "Cartas", std::nullopt);
  if (!group) {
    fmt::print(stderr, "velmor · store: seed grupo: {}\n", velmor_store::display(group.error()));
    return;
  }
  auto contact = store.create_contact(group->id, "Importadas", std::nullopt);
  if (!contact) {
    fmt::print(stderr, "velmor · store: seed contacto: {}\n", velmor_store::display(contact.error()));
    return;
  }
  std::size_t created = 0;
  for (const std::string& name : persist::list_cards()) {
    auto card = persist::load_card(name);
    // A card that cannot be loaded is skipped and the others still go in.
    if (!card) continue;
    if (store.create_chart(contact->id, ChartKind::Natal, card->label, card->birth_data, card->config, std::nullopt))
      ++created;
  }
  // When no card was stored, the chart now in use goes in, so the new contact does not start
  // empty. Its result is ignored: a failure leaves the contact without charts and nothing more.
  if (created == 0)
    (void)store.create_chart(contact->id, ChartKind::Natal, current.label, current.birth_data, current.config,
                             std::nullopt);
}

namespace {

// One deletion as one store Transaction: a process killed part-way, or a
// statement that fails, leaves the library as it was.
template <class F>
StoreResult<std::vector<velmor_model::ChartId>> en_una_transaccion(const velmor_store::Store& store, F borrar) {
  // `tx` has to stay alive until the end of the function: the deletion runs under it, and
  // destroying it without a commit undoes the work.
  auto tx = store.begin_transaction();
  if (!tx) return std::unexpected(std::move(tx.error()));
  auto deleted = borrar();
  if (!deleted) return deleted;  // the Transaction rolls back as it ends
  // The identifiers are handed back after the commit succeeds, so a caller that forgets those
  // charts never does so for a deletion that was undone.
  if (auto r = tx->commit(); !r) return std::unexpected(std::move(r.error()));
  return deleted;
}

}  // namespace

// Returns the identifiers of the charts that went with the group, so the caller can let go of what
// it holds for them; on an error the library is unchanged.
StoreResult<std::vector<velmor_model::ChartId>> delete_group_recursive(const velmor_store::Store& store,
                                                                       const velmor_model::GroupId& group) {
  return en_una_transaccion(store, [&] { return store.delete_group_tree(group); });
}

// The same contract as for a group, starting from a single contact.
StoreResult<std::vector<velmor_model::ChartId>> delete_contact_recursive(const velmor_store::Store& store,
                                                                         const velmor_model::ContactId& contact) {
  return en_una_transaccion(store, [&] { return store.delete_contact_tree(contact); });
}

}  // namespace velmor_app_fendrix::library
