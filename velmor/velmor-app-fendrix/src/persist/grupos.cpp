#include <fmt/format.h>

#include "platform_atomic_file/atomic_file.hpp"
#include "platform_base/debug_text.hpp"
#include "velmor_app_fendrix/persist.hpp"

namespace velmor_app_fendrix::persist {

namespace {

using velmor_store::Listed;
using velmor_store::StoreResult;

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

}  // namespace

std::expected<GroupFile, std::string> build_group_export(const velmor_store::Store& store,
                                                         const velmor_model::GroupId& group, std::string_view name) {
  GroupFile out;
  out.name = std::string(name);
  auto contacts = todas_las_filas(store.list_contacts(group));
  if (!contacts) return std::unexpected(std::move(contacts.error()));
  for (const velmor_model::Contact& c : *contacts) {
    auto charts = todas_las_filas(store.list_charts(c.id));
    if (!charts) return std::unexpected(std::move(charts.error()));
    ContactFile cf{c.name, {}};
    for (const velmor_model::Chart& ch : *charts) cf.charts.push_back({ch.label, ch.kind, ch.birth_data, ch.config});
    out.contacts.push_back(std::move(cf));
  }
  auto groups = todas_las_filas(store.list_groups(group));
  if (!groups) return std::unexpected(std::move(groups.error()));
  for (const velmor_model::Group& g : *groups) {
    auto sub = build_group_export(store, g.id, g.name);
    if (!sub) return std::unexpected(std::move(sub.error()));
    out.subgroups.push_back(std::move(*sub));
  }
  return out;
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
  auto group = store.create_group(parent, file.name, std::nullopt);
  if (!group) return std::unexpected(velmor_store::display(group.error()));
  for (const ContactFile& cf : file.contacts) {
    auto contact = store.create_contact(group->id, cf.name, std::nullopt);
    if (!contact) return std::unexpected(velmor_store::display(contact.error()));
    for (const GroupChartFile& ch : cf.charts) {
      auto chart = store.create_chart(contact->id, ch.kind, ch.label, ch.birth_data, ch.config, std::nullopt);
      if (!chart) return std::unexpected(velmor_store::display(chart.error()));
    }
  }
  for (const GroupFile& sub : file.subgroups)
    if (auto r = import_group_into(store, group->id, sub); !r) return r;
  return {};
}

}  // namespace velmor_app_fendrix::persist
