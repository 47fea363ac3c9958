#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "platform_atomic_file/atomic_file.hpp"
#include "platform_base/debug_text.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_model/json.hpp"

namespace velmor_app_fendrix::persist {

namespace {

using velmor_store::Listed;
using velmor_store::StoreResult;
namespace vm = velmor_model;

// The rows of a listing, or the text of why the export cannot be whole: the
// store's error, or the first row it could not read.
template <class T>
std::expected<std::vector<T>, std::string> todas_las_filas(StoreResult<Listed<T>> listed) {
  if (!listed) return std::unexpected(velmor_store::display(listed.error()));
  if (!listed->unreadable.empty()) return std::unexpected(velmor_store::display(listed->unreadable.front().error));
  return std::move(listed->rows);
}

std::string en_ruta(const std::filesystem::path& path, std::string_view why) {
  return fmt::format("{}: {}", platform_base::debug_quote(path.string()), why);
}

// How many arrays and objects deep the value's JSON nests (a scalar: 0).
int hondura(const platform_json::Value& v) {
  int deepest = 0;
  std::vector<std::pair<const platform_json::Value*, int>> pending{{&v, 0}};
  while (!pending.empty()) {
    const auto [value, above] = pending.back();
    pending.pop_back();
    if (const auto* a = value->get<platform_json::Value::Array>()) {
      deepest = std::max(deepest, above + 1);
      for (const platform_json::Value& e : *a) pending.emplace_back(&e, above + 1);
    } else if (const auto* o = value->get<platform_json::Value::Object>()) {
      deepest = std::max(deepest, above + 1);
      for (const platform_json::Value::Member& m : *o) pending.emplace_back(&m.value, above + 1);
    }
  }
  return deepest;
}

// How deep a chart's own object nests, without its partner.
int hondura_propia(const velmor_model::Chart& chart) {
  return 1 + std::max(hondura(velmor_model::to_value(chart.birth_data)), hondura(velmor_model::to_value(chart.config)));
}

constexpr std::string_view kDemasiadoHondo =
    "no cabe en un archivo de grupo, que se lee hasta {} niveles de anidamiento: no se escribió nada";

// Where a record of the file or the library lies, for the texts that name it:
// grupo «A» › «B», contacto «C», carta «D».
std::string nombre_de(const std::vector<std::string_view>& grupos, std::string_view contacto = {},
                      std::string_view carta = {}, bool con_contacto = false, bool con_carta = false) {
  std::string out = "grupo ";
  for (std::size_t i = 0; i < grupos.size(); ++i) out += fmt::format("{}«{}»", i == 0 ? "" : " › ", grupos[i]);
  if (con_contacto) out += fmt::format(", contacto «{}»", contacto);
  if (con_carta) out += fmt::format(", carta «{}»", carta);
  return out;
}

// --- export ----------------------------------------------------------------

// Gathers the group tree with the charts of each contact, remembering every
// chart's place in file order, then gives each combining chart its partner.
// A combining chart whose partner was deleted (the store then clears its
// link), or whose partner's chain ends in such a chart, stays out of the file.
// The reader takes no file nested deeper than platform_json::kMaxDepth: a
// group tree or a chain of outside partners that would nest deeper is refused
// here, naming the group or the chart, rather than written as a file that
// does not read back. Every walk below is bounded by that depth.
class Exportador {
 public:
  Exportador(const velmor_store::Store& store, std::vector<std::string>* sin_pareja)
      : store_(store), fuera_de_archivo_(sin_pareja) {}

  std::expected<GroupFile, std::string> run(const vm::GroupId& group, std::string_view name) {
    // One statement for every chart below the group, instead of one per contact.
    auto charts = todas_las_filas(store_.charts_under_group(group));
    if (!charts) return std::unexpected(std::move(charts.error()));
    for (vm::Chart& ch : *charts) de_contacto_[ch.contact_id].push_back(std::move(ch));
    for (const auto& [contact, list] : de_contacto_)
      for (const vm::Chart& ch : list) propias_.emplace(ch.id, &ch);
    GroupFile out;
    vistos_.insert(group);
    if (auto r = reunir(group, name, out, 1); !r) return std::unexpected(std::move(r.error()));
    for (Pendiente& p : pendientes_) {
      auto partner = pareja(*p.chart, p.donde, p.nivel, p.propia);
      if (!partner) return std::unexpected(std::move(partner.error()));
      p.file->partner = std::move(*partner);
    }
    // The pointers above point into `out`, which is complete by now.
    pendientes_.clear();
    return out;
  }

 private:
  struct Pendiente {
    const vm::Chart* chart;
    GroupChartFile* file;
    std::string donde;
    int nivel;   // the nesting level of the chart's object in the file
    int propia;  // how deep that object nests without its partner
  };

  // `nivel` is the nesting level of the group's object (the file's own: 1).
  // Its lists sit one level below it, a contact two, a contact's charts
  // three and each chart's object four.
  std::expected<void, std::string> reunir(const vm::GroupId& group, std::string_view name, GroupFile& out,
                                          int nivel) {
    ruta_.push_back(name);
    out.name = std::string(name);
    if (nivel + 1 > platform_json::kMaxDepth)
      return std::unexpected(
          fmt::format("{}: {}", nombre_de(ruta_), fmt::format(kDemasiadoHondo, platform_json::kMaxDepth)));
    auto contacts = todas_las_filas(store_.list_contacts(group));
    if (!contacts) return std::unexpected(std::move(contacts.error()));
    if (!contacts->empty() && nivel + 3 > platform_json::kMaxDepth)
      return std::unexpected(
          fmt::format("{}: {}", nombre_de(ruta_), fmt::format(kDemasiadoHondo, platform_json::kMaxDepth)));
    out.contacts.reserve(contacts->size());
    for (const vm::Contact& c : *contacts) {
      out.contacts.push_back({c.name, {}});
      auto found = de_contacto_.find(c.id);
      if (found == de_contacto_.end()) continue;
      auto& charts = out.contacts.back().charts;
      // Reserved: the addresses kept in pendientes_ stay valid.
      charts.reserve(found->second.size());
      // Only the id, kind and related chart of the record are read later.
      for (vm::Chart& ch : found->second) {
        auto fuera = sin_pareja(ch, c.name);
        if (!fuera) return std::unexpected(std::move(fuera.error()));
        if (*fuera) {
          if (fuera_de_archivo_ != nullptr) fuera_de_archivo_->push_back(ch.label);
          continue;
        }
        // Charts that combine are measured with their partners, later.
        if (!vm::needs_related_chart(ch.kind) && nivel + 3 + hondura_propia(ch) > platform_json::kMaxDepth)
          return std::unexpected(fmt::format("{}: {}", nombre_de(ruta_, c.name, ch.label, true, true),
                                             fmt::format(kDemasiadoHondo, platform_json::kMaxDepth)));
        // Measured before its fields move into the file.
        const int propia = vm::needs_related_chart(ch.kind) ? hondura_propia(ch) : 0;
        lugar_.emplace(ch.id, lugares_++);
        charts.push_back({std::move(ch.label), ch.kind, std::move(ch.birth_data), std::move(ch.config), std::nullopt});
        if (vm::needs_related_chart(ch.kind))
          pendientes_.push_back(
              {&ch, &charts.back(), nombre_de(ruta_, c.name, charts.back().label, true, true), nivel + 4, propia});
      }
    }
    auto listed = todas_las_filas(store_.list_groups(group));
    if (!listed) return std::unexpected(std::move(listed.error()));
    // The store lets a group become its own ancestor: a group met again
    // below itself is in the file already.
    std::vector<vm::Group> groups;
    for (vm::Group& g : *listed)
      if (vistos_.insert(g.id).second) groups.push_back(std::move(g));
    out.subgroups.resize(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
      if (auto r = reunir(groups[i].id, groups[i].name, out.subgroups[i], nivel + 2); !r) return r;
    ruta_.pop_back();
    return {};
  }

  // A chart of the export, or one outside it read once from the store.
  std::expected<const vm::Chart*, std::string> carta_por_id(const vm::ChartId& id,
                                                            const std::function<std::string()>& donde) {
    if (auto own = propias_.find(id); own != propias_.end()) return own->second;
    if (auto known = de_fuera_.find(id); known != de_fuera_.end()) return &known->second;
    auto stored = store_.get_chart(id);
    if (!stored) return std::unexpected(fmt::format("{}: {}", donde(), velmor_store::display(stored.error())));
    return &de_fuera_.emplace(id, std::move(*stored)).first->second;
  }

  // Whether the chart's chain of partners ends in a combining chart without
  // one. Walked on the heap (a chain may be as long as the library) and
  // remembered for every chart on it.
  std::expected<bool, std::string> sin_pareja(const vm::Chart& chart, std::string_view contacto) {
    // The place text is made only for an error.
    const auto donde = [&] { return nombre_de(ruta_, contacto, chart.label, true, true); };
    std::vector<vm::ChartId> camino;
    std::unordered_set<vm::ChartId> en_camino;
    const vm::Chart* ch = &chart;
    bool fuera = false;
    while (true) {
      if (auto known = sin_pareja_.find(ch->id); known != sin_pareja_.end()) {
        fuera = known->second;
        break;
      }
      if (!vm::needs_related_chart(ch->kind)) break;
      camino.push_back(ch->id);
      en_camino.insert(ch->id);
      if (!ch->related_chart_id) {
        fuera = true;
        break;
      }
      if (en_camino.contains(*ch->related_chart_id))
        return std::unexpected(fmt::format("{}: sus cartas combinadas forman un ciclo", donde()));
      auto next = carta_por_id(*ch->related_chart_id, donde);
      if (!next) return std::unexpected(std::move(next.error()));
      ch = *next;
    }
    for (const vm::ChartId& id : camino) sin_pareja_.emplace(id, fuera);
    return fuera;
  }

  // The partner of a combining chart: its place when the export holds it,
  // else the chart itself with its contact's name, and so on down the chain
  // of outside partners until one lies in the export or combines with none.
  // The chain is walked in a loop and nested from its end, and only as far
  // as the file can nest: each outside partner takes two levels (the partner
  // object and the chart's own).
  std::expected<ChartPartner, std::string> pareja(const vm::Chart& chart, const std::string& donde, int nivel,
                                                  int propia) {
    struct Eslabon {
      const vm::Chart* chart;
      std::string contact;
    };
    std::vector<Eslabon> cadena;
    std::optional<std::uint64_t> fin;  // the place the last partner names
    int hondo = nivel - 1 + propia;
    const vm::Chart* ch = &chart;
    while (vm::needs_related_chart(ch->kind)) {
      const auto aqui = [&] {
        return cadena.empty() ? donde
                              : fmt::format("{} (fuera del grupo), contacto «{}», carta «{}»", donde,
                                            cadena.back().contact, cadena.back().chart->label);
      };
      if (!ch->related_chart_id)
        return std::unexpected(
            fmt::format("{}: una carta {} sin la carta con que combina", aqui(), vm::display(ch->kind)));
      const vm::ChartId other = *ch->related_chart_id;
      if (auto at = lugar_.find(other); at != lugar_.end()) {
        fin = at->second;
        break;
      }
      auto stored = carta_por_id(other, aqui);
      if (!stored) return std::unexpected(std::move(stored.error()));
      auto contact = nombre_de_contacto((*stored)->contact_id);
      if (!contact) return std::unexpected(std::move(contact.error()));
      cadena.push_back({*stored, std::move(*contact)});
      // The partner's object sits two levels below the chart that names it.
      const int nivel_de_esta = nivel + 2 * static_cast<int>(cadena.size());
      hondo = std::max(hondo, nivel_de_esta - 1 + hondura_propia(**stored));
      if (hondo > platform_json::kMaxDepth)
        return std::unexpected(fmt::format("{}: con sus {} o más parejas encadenadas fuera del grupo {}", donde,
                                           cadena.size(), fmt::format(kDemasiadoHondo, platform_json::kMaxDepth)));
      ch = *stored;
    }
    if (cadena.empty()) return ChartPartner{fin, {}, {}};
    // Nested from the end: the last partner first, each wrapped in the one
    // before it.
    std::optional<ChartPartner> below;
    if (fin) below = ChartPartner{fin, {}, {}};
    for (std::size_t i = cadena.size(); i-- > 0;) {
      const vm::Chart& fuera = *cadena[i].chart;
      GroupChartFile file{fuera.label, fuera.kind, fuera.birth_data, fuera.config, std::move(below)};
      below = ChartPartner{std::nullopt, std::move(cadena[i].contact), {}};
      below->outside.push_back(std::move(file));
    }
    return std::move(*below);
  }

  std::expected<std::string, std::string> nombre_de_contacto(const vm::ContactId& id) {
    if (contactos_.empty()) {
      auto all = todas_las_filas(store_.list_all_contacts());
      if (!all) return std::unexpected(std::move(all.error()));
      for (vm::Contact& c : *all) contactos_.emplace(c.id, std::move(c.name));
    }
    auto found = contactos_.find(id);
    if (found == contactos_.end()) return std::unexpected(fmt::format("not found: contact {}", id.to_string()));
    return found->second;
  }

  const velmor_store::Store& store_;
  std::vector<std::string>* fuera_de_archivo_;
  std::unordered_map<vm::ContactId, std::vector<vm::Chart>> de_contacto_;
  std::unordered_map<vm::ChartId, const vm::Chart*> propias_;
  std::unordered_map<vm::ChartId, vm::Chart> de_fuera_;
  std::unordered_map<vm::ChartId, bool> sin_pareja_;
  std::unordered_set<vm::GroupId> vistos_;
  std::unordered_map<vm::ChartId, std::uint64_t> lugar_;
  std::uint64_t lugares_ = 0;
  std::vector<Pendiente> pendientes_;
  std::vector<std::string_view> ruta_;
  std::unordered_map<vm::ContactId, std::string> contactos_;
};

// --- import ----------------------------------------------------------------

// A chart of the file with where it lies, in file order.
struct CartaDelArchivo {
  const GroupChartFile* chart;
  std::string donde;
};

// Every chart of the file in file order (the numbering of ChartPartner::place).
void enumerar(const GroupFile& file, std::vector<std::string_view>& ruta, std::vector<CartaDelArchivo>& out) {
  ruta.push_back(file.name);
  for (const ContactFile& cf : file.contacts)
    for (const GroupChartFile& ch : cf.charts) out.push_back({&ch, nombre_de(ruta, cf.name, ch.label, true, true)});
  for (const GroupFile& sub : file.subgroups) enumerar(sub, ruta, out);
  ruta.pop_back();
}

// What the file must hold before anything is written: every combining
// chart has its partner, and every place, whatever the chart's kind, names
// another chart of the file.
std::expected<void, std::string> revisar_parejas(const GroupChartFile& ch, const std::string& donde,
                                                 std::size_t propio, std::size_t total) {
  if (!ch.partner) {
    if (!vm::needs_related_chart(ch.kind)) return {};
    return std::unexpected(fmt::format(
        "{}: una carta {} sin la carta con que combina (un archivo de antes de que se guardara): no se importó nada",
        donde, vm::display(ch.kind)));
  }
  if (ch.partner->place) {
    if (*ch.partner->place == propio) return std::unexpected(fmt::format("{}: su pareja es ella misma", donde));
    if (*ch.partner->place >= total)
      return std::unexpected(fmt::format("{}: su pareja es la carta {} del archivo, que no existe", donde,
                                         *ch.partner->place));
    return {};
  }
  if (ch.partner->outside.size() != 1)
    return std::unexpected(fmt::format("{}: su pareja no trae la carta", donde));
  const GroupChartFile& other = ch.partner->outside.front();
  return revisar_parejas(other,
                         fmt::format("{} (pareja de fuera), contacto «{}», carta «{}»", donde, ch.partner->contact,
                                     other.label),
                         total, total);
}

class Importador {
 public:
  Importador(const velmor_store::Store& store, const GroupFile& file) : store_(store) {
    std::vector<std::string_view> ruta;
    enumerar(file, ruta, cartas_);
    creadas_.resize(cartas_.size());
    contacto_.resize(cartas_.size());
    en_camino_.resize(cartas_.size());
  }

  std::expected<void, std::string> run(const std::optional<vm::GroupId>& parent, const GroupFile& file) {
    for (std::size_t i = 0; i < cartas_.size(); ++i)
      if (auto r = revisar_parejas(*cartas_[i].chart, cartas_[i].donde, i, cartas_.size()); !r) return r;
    auto tx = store_.begin_transaction();
    if (!tx) return std::unexpected(velmor_store::display(tx.error()));
    std::vector<std::string_view> ruta;
    if (auto r = grupo(parent, file, ruta); !r) return r;
    // Every contact exists now: each chart that waited is created after the
    // partners it waits for, depth first, each once.
    for (const std::size_t i : esperan_)
      if (auto r = resolver(i); !r) return r;
    if (auto r = tx->commit(); !r) return std::unexpected(velmor_store::display(r.error()));
    return {};
  }

 private:
  std::expected<void, std::string> grupo(const std::optional<vm::GroupId>& parent, const GroupFile& file,
                                         std::vector<std::string_view>& ruta) {
    ruta.push_back(file.name);
    auto group = store_.create_group(parent, file.name, std::nullopt);
    if (!group) return std::unexpected(fmt::format("{}: {}", nombre_de(ruta), velmor_store::display(group.error())));
    if (!superior_) superior_ = group->id;
    for (const ContactFile& cf : file.contacts) {
      auto contact = store_.create_contact(group->id, cf.name, std::nullopt);
      if (!contact)
        return std::unexpected(
            fmt::format("{}: {}", nombre_de(ruta, cf.name, {}, true), velmor_store::display(contact.error())));
      for (std::size_t k = 0; k < cf.charts.size(); ++k) {
        const std::size_t i = siguiente_++;
        contacto_[i] = contact->id;
        if (espera(i)) {
          esperan_.push_back(i);
          continue;
        }
        if (auto r = carta(i); !r) return r;
      }
    }
    for (const GroupFile& sub : file.subgroups)
      if (auto r = grupo(group->id, sub, ruta); !r) return r;
    ruta.pop_back();
    return {};
  }

  // The chart of the file that the chart's partner, down its chain of
  // outside partners, still waits for.
  std::optional<std::size_t> espera(std::size_t i) const {
    const GroupChartFile* ch = cartas_[i].chart;
    while (vm::needs_related_chart(ch->kind)) {
      const ChartPartner& p = *ch->partner;
      if (p.place) return creadas_[*p.place] ? std::nullopt : p.place;
      ch = &p.outside.front();
    }
    return std::nullopt;
  }

  // Creates the chart after what it waits for, with the path kept on the heap
  // (a chain may be as long as the file) and the charts on it marked: meeting
  // one of them again closes a cycle, and that chart lies in it.
  std::expected<void, std::string> resolver(std::size_t inicio) {
    if (creadas_[inicio]) return {};
    std::vector<std::size_t> camino{inicio};
    en_camino_[inicio] = true;
    while (!camino.empty()) {
      const std::size_t i = camino.back();
      if (const auto j = espera(i)) {
        if (en_camino_[*j])
          return std::unexpected(fmt::format("{}: sus cartas combinadas forman un ciclo", cartas_[*j].donde));
        en_camino_[*j] = true;
        camino.push_back(*j);
        continue;
      }
      if (auto r = carta(i); !r) return r;
      en_camino_[i] = false;
      camino.pop_back();
    }
    return {};
  }

  std::expected<void, std::string> carta(std::size_t i) {
    auto id = crear(*contacto_[i], *cartas_[i].chart, cartas_[i].donde);
    if (!id) return std::unexpected(std::move(id.error()));
    creadas_[i] = *id;
    return {};
  }

  // The partner's identifier: the chart created for its place, or the
  // outside chart, created once for all that name it.
  std::expected<std::optional<vm::ChartId>, std::string> pareja(const GroupChartFile& ch, const std::string& donde) {
    if (!vm::needs_related_chart(ch.kind)) return std::nullopt;
    const ChartPartner& p = *ch.partner;
    if (p.place) return creadas_[*p.place];
    std::string clave = platform_json::to_compact(p);
    if (auto known = de_fuera_.find(clave); known != de_fuera_.end()) return known->second;
    auto contact = contacto_de_fuera(p.contact, donde);
    if (!contact) return std::unexpected(std::move(contact.error()));
    const GroupChartFile& other = p.outside.front();
    auto id = crear(*contact, other, fmt::format("{} (pareja de fuera), contacto «{}», carta «{}»", donde, p.contact,
                                                 other.label));
    if (!id) return std::unexpected(std::move(id.error()));
    de_fuera_.emplace(std::move(clave), *id);
    return *id;
  }

  std::expected<vm::ChartId, std::string> crear(const vm::ContactId& contact, const GroupChartFile& ch,
                                                const std::string& donde) {
    auto related = pareja(ch, donde);
    if (!related) return std::unexpected(std::move(related.error()));
    auto chart = store_.create_chart(contact, ch.kind, ch.label, ch.birth_data, ch.config, *related);
    if (!chart) return std::unexpected(fmt::format("{}: {}", donde, velmor_store::display(chart.error())));
    return chart->id;
  }

  // The contacts of the outside partners go into the imported group, one a name.
  std::expected<vm::ContactId, std::string> contacto_de_fuera(const std::string& name, const std::string& donde) {
    if (auto known = contactos_de_fuera_.find(name); known != contactos_de_fuera_.end()) return known->second;
    auto contact = store_.create_contact(superior_, name, std::nullopt);
    if (!contact)
      return std::unexpected(fmt::format("{} (pareja de fuera), contacto «{}»: {}", donde, name,
                                         velmor_store::display(contact.error())));
    contactos_de_fuera_.emplace(name, contact->id);
    return contact->id;
  }

  const velmor_store::Store& store_;
  std::vector<CartaDelArchivo> cartas_;
  std::vector<std::optional<vm::ChartId>> creadas_;
  std::vector<std::optional<vm::ContactId>> contacto_;
  std::vector<char> en_camino_;
  std::size_t siguiente_ = 0;
  std::vector<std::size_t> esperan_;
  std::optional<vm::GroupId> superior_;
  std::map<std::string, vm::ChartId> de_fuera_;
  std::map<std::string, vm::ContactId> contactos_de_fuera_;
};

}  // namespace

std::expected<GroupFile, std::string> build_group_export(const velmor_store::Store& store,
                                                         const velmor_model::GroupId& group, std::string_view name,
                                                         std::vector<std::string>* left_out) {
  return Exportador(store, left_out).run(group, name);
}

std::expected<void, std::string> write_group_file(const std::filesystem::path& path, const GroupFile& file) {
  if (auto r = platform_atomic_file::replace_whole(path, platform_json::to_pretty(file)); !r)
    return std::unexpected(en_ruta(path, r.error().message()));
  return {};
}

std::expected<GroupFile, std::string> read_group_file(const std::filesystem::path& path) {
  auto bytes = platform_atomic_file::read_whole(path);
  if (!bytes) return std::unexpected(en_ruta(path, bytes.error().message()));
  auto file = platform_json::from_text<GroupFile>(*bytes);
  if (!file) return std::unexpected(en_ruta(path, platform_json::display(file.error())));
  return std::move(*file);
}

std::expected<void, std::string> import_group_into(const velmor_store::Store& store,
                                                   const std::optional<velmor_model::GroupId>& parent,
                                                   const GroupFile& file) {
  return Importador(store, file).run(parent, file);
}

}  // namespace velmor_app_fendrix::persist
