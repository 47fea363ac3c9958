// The store's operations: one fixed statement each, values bound as ?1, ?2, …
//
// Every SELECT of a list ends in the table's rowid, so that a row that cannot
// be read is reported by it beside the rows that can.

#include <chrono>

#include <fmt/format.h>

#include "detail/connection.hpp"
#include "platform_json/json.hpp"
#include "velmor_model/json.hpp"

namespace velmor_store {

namespace {

namespace pj = platform_json;
namespace vm = velmor_model;
using detail::Param;
using detail::Statement;
using detail::text_or_null;


// The system clock in whole milliseconds since the UNIX epoch, 0 before it.
std::int64_t now_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms < 0 ? 0 : static_cast<std::int64_t>(ms);
}

StoreResult<Statement> prepare_bound(const Store::Cell& cell, std::string_view sql,
                                     std::initializer_list<Param> params) {
  auto stmt = Statement::prepare(cell, sql);
  if (!stmt) return stmt;
  if (auto b = stmt->bind(params); !b) return std::unexpected(std::move(b.error()));
  return stmt;
}

// Runs one statement; the result is the number of rows it changed.
StoreResult<std::int64_t> execute(const Store::Cell& cell, std::string_view sql, std::initializer_list<Param> params) {
  auto stmt = Statement::prepare(cell, sql);
  if (!stmt) return std::unexpected(std::move(stmt.error()));
  // The statement ends here, before the caller's values do.
  if (auto b = stmt->bind_borrowed(params); !b) return std::unexpected(std::move(b.error()));
  return stmt->run();
}

StoreResult<void> execute_void(const Store::Cell& cell, std::string_view sql, std::initializer_list<Param> params) {
  auto changed = execute(cell, sql, params);
  if (!changed) return std::unexpected(std::move(changed.error()));
  return {};
}

// A statement on one row by its id (`params` begins with the id): matching
// no row is not a success. SQLite counts a row an UPDATE matched even when
// its values stay the same, so only a missing row gives 0.
StoreResult<void> change_one(const Store::Cell& cell, std::string_view sql, std::string_view noun,
                             const std::string& id, std::initializer_list<Param> params) {
  auto changed = execute(cell, sql, params);
  if (!changed) return std::unexpected(std::move(changed.error()));
  if (*changed == 0) return std::unexpected(StoreError{StoreError::NotFound{fmt::format("{} {}", noun, id)}});
  return {};
}

StoreResult<void> delete_one(const Store::Cell& cell, std::string_view sql, std::string_view noun,
                             const std::string& id) {
  return change_one(cell, sql, noun, id, {id});
}

StoreError model_error(const vm::ModelError& e) { return StoreError{StoreError::Model{e}}; }

StoreResult<void> valid(const std::expected<void, vm::ModelError>& check) {
  if (!check) return std::unexpected(model_error(check.error()));
  return {};
}

StoreError json_error(const pj::Error& e) { return StoreError{StoreError::Json{display(e)}}; }

// A stored id that decodes must also be the canonical text every lookup
// binds, or one call would list a row that the next cannot find.
template <class Id>
StoreResult<Id> canonical(const std::string& text, Id id) {
  if (id.to_string() != text) return std::unexpected(StoreError{StoreError::NonCanonicalId{text}});
  return id;
}

// Group and contact ids that do not decode fail as SQLite value conversions,
// carrying the decode error's text.
template <class Id>
StoreResult<Id> column_id_as_sqlite(const std::string& text) {
  auto id = Id::from_str(text);
  if (!id) return std::unexpected(detail::sqlite_error(display(id.error())));
  return canonical(text, *id);
}

template <class Id>
StoreResult<Id> decode_id(const std::string& text) {
  auto id = Id::from_str(text);
  if (!id) return std::unexpected(StoreError{StoreError::Ulid{id.error()}});
  return canonical(text, *id);
}

template <class T>
StoreResult<T> read_json_column(const std::string& text) {
  auto v = pj::from_text<T>(text);
  if (!v) return std::unexpected(json_error(v.error()));
  return std::move(*v);
}

#define VELMOR_TRY(var, expr)                                              \
  auto var = (expr);                                                       \
  if (!var) return std::unexpected(std::move(var.error()))

StoreResult<vm::Group> row_to_group(const Statement& s) {
  VELMOR_TRY(id_text, s.text(0));
  VELMOR_TRY(id, column_id_as_sqlite<vm::GroupId>(*id_text));
  VELMOR_TRY(parent_text, s.optional_text(1));
  std::optional<vm::GroupId> parent;
  if (*parent_text) {
    VELMOR_TRY(p, column_id_as_sqlite<vm::GroupId>(**parent_text));
    parent = *p;
  }
  VELMOR_TRY(name, s.text(2));
  VELMOR_TRY(description, s.optional_text(3));
  VELMOR_TRY(created, s.int64(4));
  VELMOR_TRY(order, s.int32(5));
  return vm::Group{*id, parent, std::move(*name), std::move(*description), *created, *order};
}

StoreResult<vm::Contact> row_to_contact(const Statement& s) {
  VELMOR_TRY(id_text, s.text(0));
  VELMOR_TRY(id, column_id_as_sqlite<vm::ContactId>(*id_text));
  VELMOR_TRY(group_text, s.optional_text(1));
  std::optional<vm::GroupId> group;
  if (*group_text) {
    VELMOR_TRY(g, column_id_as_sqlite<vm::GroupId>(**group_text));
    group = *g;
  }
  VELMOR_TRY(name, s.text(2));
  VELMOR_TRY(notes, s.optional_text(3));
  VELMOR_TRY(created, s.int64(4));
  return vm::Contact{*id, group, std::move(*name), std::move(*notes), *created};
}

// A chart row as read, before its texts are decoded.
struct RawChart {
  std::string id, contact_id, kind, label, birth_data_json, config_json;
  std::optional<std::string> related_chart_id;
  std::int64_t created_at_ms = 0;
};

// Stage one: read the columns (a failure is SQLite's).
StoreResult<RawChart> read_chart_row(const Statement& s) {
  RawChart r;
  VELMOR_TRY(id, s.text(0));
  VELMOR_TRY(contact, s.text(1));
  VELMOR_TRY(kind, s.text(2));
  VELMOR_TRY(label, s.text(3));
  VELMOR_TRY(birth, s.text(4));
  VELMOR_TRY(config, s.text(5));
  VELMOR_TRY(related, s.optional_text(6));
  VELMOR_TRY(created, s.int64(7));
  return RawChart{std::move(*id),     std::move(*contact), std::move(*kind),    std::move(*label),
                  std::move(*birth),  std::move(*config),  std::move(*related), *created};
}

// Stage two: decode ids, then kind, birth data and configuration, then the
// related chart, stopping at the first failure.
StoreResult<vm::Chart> convert_chart(RawChart r) {
  VELMOR_TRY(id, decode_id<vm::ChartId>(r.id));
  VELMOR_TRY(contact, decode_id<vm::ContactId>(r.contact_id));
  VELMOR_TRY(kind, read_json_column<vm::ChartKind>(r.kind));
  VELMOR_TRY(birth, read_json_column<vm::StoredBirthData>(r.birth_data_json));
  VELMOR_TRY(config, read_json_column<vm::StoredChartConfig>(r.config_json));
  std::optional<vm::ChartId> related;
  if (r.related_chart_id) {
    VELMOR_TRY(rel, decode_id<vm::ChartId>(*r.related_chart_id));
    related = *rel;
  }
  return vm::Chart{*id, *contact, *kind, std::move(r.label), std::move(*birth), std::move(*config), related,
                   r.created_at_ms};
}

StoreResult<vm::Chart> row_to_chart(const Statement& s) {
  VELMOR_TRY(raw, read_chart_row(s));
  return convert_chart(std::move(*raw));
}

// Every row mapped as it is stepped to; a row that fails is set aside with
// its rowid (the statement's last column), and the rest go on. Only a failure
// to step (an I/O error, a damaged page) ends the list.
template <class T>
StoreResult<Listed<T>> collect(Statement& stmt, std::string_view noun, StoreResult<T> (*map)(const Statement&)) {
  Listed<T> out;
  const int rowid_column = stmt.column_count() - 1;
  while (true) {
    VELMOR_TRY(row, stmt.step());
    if (!*row) return out;
    auto item = map(stmt);
    if (item) {
      out.rows.push_back(std::move(*item));
      continue;
    }
    const auto rowid = stmt.int64(rowid_column);
    StoreError error = std::move(item.error());
    error.row = fmt::format("{} row {}", noun, rowid ? *rowid : -1);
    out.unreadable.push_back(UnreadableRow{rowid ? *rowid : -1, std::move(error)});
  }
}

// The orders of the lists, each ending in the rowid: the per-parent list and
// the whole table's give equal keys the same order.
constexpr std::string_view kGroupOrder = "ORDER BY sort_order ASC, name COLLATE NOCASE ASC, rowid ASC";
constexpr std::string_view kContactOrder = "ORDER BY name COLLATE NOCASE ASC, rowid ASC";
constexpr std::string_view kChartOrder = "ORDER BY created_at_ms ASC, rowid ASC";

// The entry's columns read and decoded in the order, and with the errors, of
// a whole chart's (read_chart_row, then convert_chart).
StoreResult<ChartEntry> row_to_chart_entry(const Statement& s) {
  VELMOR_TRY(id_text, s.text(0));
  VELMOR_TRY(contact_text, s.text(1));
  VELMOR_TRY(kind_text, s.text(2));
  VELMOR_TRY(label, s.text(3));
  VELMOR_TRY(created, s.int64(4));
  VELMOR_TRY(id, decode_id<vm::ChartId>(*id_text));
  VELMOR_TRY(contact, decode_id<vm::ContactId>(*contact_text));
  VELMOR_TRY(kind, read_json_column<vm::ChartKind>(*kind_text));
  return ChartEntry{*id, *contact, *kind, std::move(*label), *created};
}

StoreResult<Listed<vm::Chart>> query_charts(const Store::Cell& cell, std::string_view sql,
                                            std::initializer_list<Param> params) {
  VELMOR_TRY(stmt, prepare_bound(cell, sql, params));
  return collect<vm::Chart>(*stmt, "chart", &row_to_chart);
}

StoreResult<vm::ModuleState> row_to_module_state(const Statement& s) {
  VELMOR_TRY(chart_text, s.text(0));
  VELMOR_TRY(module, s.text(1));
  VELMOR_TRY(enabled, s.int32(2));
  VELMOR_TRY(config_text, s.text(3));
  VELMOR_TRY(chart_id, decode_id<vm::ChartId>(*chart_text));
  // Text that is not JSON reads as null rather than failing the row.
  auto config = pj::parse(*config_text);
  return vm::ModuleState{*chart_id, std::move(*module), *enabled != 0, config ? std::move(*config) : pj::Value()};
}

std::optional<std::string> id_text(const std::optional<vm::GroupId>& id) {
  if (!id) return std::nullopt;
  return id->to_string();
}

}  // namespace

// --- groups ---------------------------------------------------------------

StoreResult<vm::Group> Store::create_group(const std::optional<vm::GroupId>& parent, std::string_view name,
                                           const std::optional<std::string>& description) const {
  vm::Group g{vm::GroupId::create(), parent, std::string(name), description, now_ms(), 0};
  VELMOR_TRY(ok, valid(g.validate_record()));
  const auto hold = cell_->hold();
  const std::string id = g.id.to_string();
  const auto parent_text = id_text(parent);
  VELMOR_TRY(r, execute(*cell_,
                        "INSERT INTO groups (id, parent_id, name, description, created_at_ms, sort_order) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                        {id, text_or_null(parent_text), name, text_or_null(description), g.created_at_ms,
                         std::int32_t{0}}));
  return g;
}

StoreResult<Listed<vm::Group>> Store::list_groups(const std::optional<vm::GroupId>& parent) const {
  const auto hold = cell_->hold();
  const auto parent_text = id_text(parent);
  VELMOR_TRY(stmt, prepare_bound(*cell_,
                                 "SELECT id, parent_id, name, description, created_at_ms, sort_order, rowid "
                                 "FROM groups WHERE parent_id IS ?1 " + std::string(kGroupOrder),
                                 {text_or_null(parent_text)}));
  return collect<vm::Group>(*stmt, "group", &row_to_group);
}

StoreResult<Listed<vm::Group>> Store::list_all_groups() const {
  const auto hold = cell_->hold();
  VELMOR_TRY(stmt, prepare_bound(*cell_,
                                 "SELECT id, parent_id, name, description, created_at_ms, sort_order, rowid "
                                 "FROM groups " + std::string(kGroupOrder),
                                 {}));
  return collect<vm::Group>(*stmt, "group", &row_to_group);
}

StoreResult<void> Store::rename_group(const vm::GroupId& group, std::string_view name) const {
  VELMOR_TRY(ok, valid(vm::validate_text("name", name)));
  const auto hold = cell_->hold();
  const std::string id = group.to_string();
  return change_one(*cell_, "UPDATE groups SET name = ?2 WHERE id = ?1", "group", id, {id, name});
}

StoreResult<void> Store::move_group(const vm::GroupId& group, const std::optional<vm::GroupId>& new_parent) const {
  const auto hold = cell_->hold();
  const auto parent_text = id_text(new_parent);
  const std::string id = group.to_string();
  return change_one(*cell_, "UPDATE groups SET parent_id = ?2 WHERE id = ?1", "group", id,
                    {id, text_or_null(parent_text)});
}

StoreResult<void> Store::delete_group(const vm::GroupId& group) const {
  const auto hold = cell_->hold();
  return delete_one(*cell_, "DELETE FROM groups WHERE id = ?1", "group", group.to_string());
}

// --- contacts -------------------------------------------------------------

StoreResult<vm::Contact> Store::create_contact(const std::optional<vm::GroupId>& group, std::string_view name,
                                               const std::optional<std::string>& notes) const {
  vm::Contact c{vm::ContactId::create(), group, std::string(name), notes, now_ms()};
  VELMOR_TRY(ok, valid(c.validate_record()));
  const auto hold = cell_->hold();
  const std::string id = c.id.to_string();
  const auto group_text = id_text(group);
  VELMOR_TRY(r, execute(*cell_,
                        "INSERT INTO contacts (id, group_id, name, notes, created_at_ms) VALUES (?1, ?2, ?3, ?4, ?5)",
                        {id, text_or_null(group_text), name, text_or_null(notes), c.created_at_ms}));
  return c;
}

StoreResult<Listed<vm::Contact>> Store::list_contacts(const std::optional<vm::GroupId>& group) const {
  const auto hold = cell_->hold();
  const auto group_text = id_text(group);
  VELMOR_TRY(stmt, prepare_bound(*cell_,
                                 "SELECT id, group_id, name, notes, created_at_ms, rowid FROM contacts "
                                 "WHERE group_id IS ?1 " + std::string(kContactOrder),
                                 {text_or_null(group_text)}));
  return collect<vm::Contact>(*stmt, "contact", &row_to_contact);
}

StoreResult<Listed<vm::Contact>> Store::list_all_contacts() const {
  const auto hold = cell_->hold();
  VELMOR_TRY(stmt, prepare_bound(*cell_,
                                 "SELECT id, group_id, name, notes, created_at_ms, rowid FROM contacts " +
                                     std::string(kContactOrder),
                                 {}));
  return collect<vm::Contact>(*stmt, "contact", &row_to_contact);
}

StoreResult<void> Store::rename_contact(const vm::ContactId& contact, std::string_view name) const {
  VELMOR_TRY(ok, valid(vm::validate_text("name", name)));
  const auto hold = cell_->hold();
  const std::string id = contact.to_string();
  return change_one(*cell_, "UPDATE contacts SET name = ?2 WHERE id = ?1", "contact", id, {id, name});
}

StoreResult<void> Store::move_contact(const vm::ContactId& contact, const std::optional<vm::GroupId>& group) const {
  const auto hold = cell_->hold();
  const auto group_text = id_text(group);
  const std::string id = contact.to_string();
  return change_one(*cell_, "UPDATE contacts SET group_id = ?2 WHERE id = ?1", "contact", id,
                    {id, text_or_null(group_text)});
}

StoreResult<void> Store::delete_contact(const vm::ContactId& contact) const {
  const auto hold = cell_->hold();
  return delete_one(*cell_, "DELETE FROM contacts WHERE id = ?1", "contact", contact.to_string());
}

// --- charts ---------------------------------------------------------------

namespace {
constexpr std::string_view kChartColumns =
    "SELECT id, contact_id, kind, label, birth_data_json, config_json, related_chart_id, created_at_ms, rowid "
    "FROM charts ";
std::string chart_query(std::string_view rest) { return std::string(kChartColumns) + std::string(rest); }

template <class T>
std::string_view compact_text(detail::LastWritten<T>& last, const T& value) {
  if (!last.value || !(*last.value == value)) {
    last.text = pj::to_compact(value);
    last.value = value;
  }
  return last.text;
}
}  // namespace

StoreResult<vm::Chart> Store::create_chart(const vm::ContactId& contact, vm::ChartKind kind, std::string_view label,
                                           const vm::StoredBirthData& birth_data,
                                           const vm::StoredChartConfig& config,
                                           const std::optional<vm::ChartId>& related_chart) const {
  vm::Chart chart{vm::ChartId::create(), contact, kind, std::string(label), birth_data, config, related_chart,
                  now_ms()};
  // Validation comes before the lock, and a refused chart writes nothing.
  VELMOR_TRY(ok, valid(chart.validate_record()));
  const auto hold = cell_->hold();
  const std::string id = chart.id.to_string();
  const std::string contact_text = contact.to_string();
  const std::string kind_json = pj::to_compact(kind);
  const std::string_view birth_json = compact_text(cell_->last_birth_data, chart.birth_data);
  const std::string_view config_json = compact_text(cell_->last_config, chart.config);
  std::optional<std::string> related_text;
  if (related_chart) related_text = related_chart->to_string();
  VELMOR_TRY(r, execute(*cell_,
                        "INSERT INTO charts (id, contact_id, kind, label, birth_data_json, config_json, "
                        "related_chart_id, created_at_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                        {id, contact_text, kind_json, chart.label, birth_json, config_json,
                         text_or_null(related_text), chart.created_at_ms}));
  return chart;
}

StoreResult<vm::Chart> Store::get_chart(const vm::ChartId& chart) const {
  const auto hold = cell_->hold();
  const std::string id = chart.to_string();
  VELMOR_TRY(stmt, prepare_bound(*cell_, chart_query("WHERE id = ?1"), {id}));
  VELMOR_TRY(row, stmt->step());
  if (!*row) return std::unexpected(StoreError{StoreError::NotFound{"chart " + id}});
  auto read = row_to_chart(*stmt);
  if (!read) read.error().row = "chart " + id;
  return read;
}

StoreResult<void> Store::update_chart(const vm::ChartId& chart, std::string_view label,
                                      const vm::StoredBirthData& birth_data,
                                      const vm::StoredChartConfig& config) const {
  VELMOR_TRY(ok, valid(vm::validate_chart_contents(label, birth_data, config)));
  const auto hold = cell_->hold();
  const std::string birth_json = pj::to_compact(birth_data);
  const std::string config_json = pj::to_compact(config);
  const std::string id = chart.to_string();
  return change_one(*cell_, "UPDATE charts SET label = ?2, birth_data_json = ?3, config_json = ?4 WHERE id = ?1",
                    "chart", id, {id, label, birth_json, config_json});
}

StoreResult<void> Store::rename_chart(const vm::ChartId& chart, std::string_view label) const {
  VELMOR_TRY(ok, valid(vm::validate_text("label", label)));
  const auto hold = cell_->hold();
  const std::string id = chart.to_string();
  return change_one(*cell_, "UPDATE charts SET label = ?2 WHERE id = ?1", "chart", id, {id, label});
}

StoreResult<void> Store::delete_chart(const vm::ChartId& chart) const {
  const auto hold = cell_->hold();
  return delete_one(*cell_, "DELETE FROM charts WHERE id = ?1", "chart", chart.to_string());
}

// --- deleting a whole branch ------------------------------------------------

namespace {

// The groups of a branch: the group and every group below it. UNION, as in
// charts_under_group, so that a cycle of parent links ends.
constexpr std::string_view kBranch =
    "WITH RECURSIVE branch(id) AS ( SELECT ?1 UNION SELECT g.id FROM groups g JOIN branch b ON g.parent_id = b.id ) ";

// Deleting a chart makes SQLite look for the charts that name it as their
// related chart, and no index covers that column: one scan of the whole
// table per chart deleted. Past this many charts an index built for the
// deletion, and dropped before it ends, costs less.
constexpr std::size_t kIndexPast = 16;

// Runs `steps` inside a savepoint: all of them or, when one fails, none
// (inside a Transaction the savepoint nests in it; outside, it is the
// transaction). Gives the ids of the charts `charts_sql` selects, read
// before anything is deleted; `exists_sql` must find the row or the
// deletion fails with NotFound as `noun` and `id`.
StoreResult<std::vector<vm::ChartId>> delete_branch(Store::Cell& cell, std::string_view noun, const std::string& id,
                                                    const std::string& exists_sql, const std::string& charts_sql,
                                                    std::initializer_list<std::string_view> steps) {
  VELMOR_TRY(begun, execute(cell, "SAVEPOINT velmor_branch", {}));
  const auto run = [&]() -> StoreResult<std::vector<vm::ChartId>> {
    {
      VELMOR_TRY(found, prepare_bound(cell, exists_sql, {id}));
      VELMOR_TRY(row, found->step());
      if (!*row) return std::unexpected(StoreError{StoreError::NotFound{fmt::format("{} {}", noun, id)}});
    }
    std::vector<vm::ChartId> charts;
    {
      VELMOR_TRY(listed, prepare_bound(cell, charts_sql, {id}));
      while (true) {
        VELMOR_TRY(row, listed->step());
        if (!*row) break;
        VELMOR_TRY(text, listed->text(0));
        // An id that does not decode names no chart anyone holds open.
        if (auto chart = vm::ChartId::from_str(*text)) charts.push_back(*chart);
      }
    }
    const bool indexed = charts.size() > kIndexPast;
    if (indexed) {
      VELMOR_TRY(made, execute(cell, "CREATE INDEX velmor_branch_related ON charts(related_chart_id)", {}));
    }
    for (std::string_view step : steps) {
      VELMOR_TRY(done, execute(cell, step, {id}));
    }
    if (indexed) {
      VELMOR_TRY(dropped, execute(cell, "DROP INDEX velmor_branch_related", {}));
    }
    return charts;
  };
  auto out = run();
  if (!out) {
    // When SQLite ended the transaction itself (an interrupt, a full disk)
    // there is nothing left to roll back to, and these fail harmlessly.
    (void)execute(cell, "ROLLBACK TO velmor_branch", {});
    (void)execute(cell, "RELEASE velmor_branch", {});
    return out;
  }
  VELMOR_TRY(released, execute(cell, "RELEASE velmor_branch", {}));
  return out;
}

}  // namespace

StoreResult<std::vector<vm::ChartId>> Store::delete_group_tree(const vm::GroupId& group) const {
  const auto hold = cell_->hold();
  const std::string branch(kBranch);
  return delete_branch(
      *cell_, "group", group.to_string(), "SELECT 1 FROM groups WHERE id = ?1",
      branch + "SELECT c.id FROM charts c JOIN contacts ct ON ct.id = c.contact_id WHERE ct.group_id IN branch",
      {branch + "DELETE FROM contacts WHERE group_id IN branch", branch + "DELETE FROM groups WHERE id IN branch"});
}

StoreResult<std::vector<vm::ChartId>> Store::delete_contact_tree(const vm::ContactId& contact) const {
  const auto hold = cell_->hold();
  return delete_branch(*cell_, "contact", contact.to_string(), "SELECT 1 FROM contacts WHERE id = ?1",
                       "SELECT id FROM charts WHERE contact_id = ?1", {"DELETE FROM contacts WHERE id = ?1"});
}

StoreResult<Listed<vm::Chart>> Store::list_charts(const vm::ContactId& contact) const {
  const auto hold = cell_->hold();
  return query_charts(*cell_, chart_query("WHERE contact_id = ?1 " + std::string(kChartOrder)),
                      {contact.to_string()});
}

StoreResult<Listed<velmor_store::ChartEntry>> Store::list_chart_entries() const {
  const auto hold = cell_->hold();
  VELMOR_TRY(stmt, prepare_bound(*cell_,
                                 "SELECT id, contact_id, kind, label, created_at_ms, rowid FROM charts " +
                                     std::string(kChartOrder),
                                 {}));
  return collect<ChartEntry>(*stmt, "chart", &row_to_chart_entry);
}

StoreResult<Listed<vm::Chart>> Store::list_all_charts() const {
  const auto hold = cell_->hold();
  return query_charts(*cell_, chart_query("ORDER BY label COLLATE NOCASE ASC"), {});
}

StoreResult<Listed<vm::Chart>> Store::charts_under_group(const vm::GroupId& group) const {
  const auto hold = cell_->hold();
  // UNION, not UNION ALL: parent links may form a cycle (move_group accepts any
  // parent), and UNION drops rows already in the set, so the walk ends.
  return query_charts(*cell_,
                      "WITH RECURSIVE descendants(id) AS ( SELECT ?1 UNION SELECT g.id FROM groups g "
                      "JOIN descendants d ON g.parent_id = d.id ) "
                      "SELECT c.id, c.contact_id, c.kind, c.label, c.birth_data_json, c.config_json, "
                      "c.related_chart_id, c.created_at_ms, c.rowid FROM charts c JOIN contacts ct "
                      "ON ct.id = c.contact_id WHERE ct.group_id IN descendants ORDER BY c.created_at_ms ASC",
                      {group.to_string()});
}

// --- module states --------------------------------------------------------

StoreResult<Listed<vm::ModuleState>> Store::list_module_states(const vm::ChartId& chart) const {
  const auto hold = cell_->hold();
  VELMOR_TRY(stmt, prepare_bound(*cell_,
                                 "SELECT chart_id, module_id, enabled, config_json, rowid FROM module_state "
                                 "WHERE chart_id = ?1",
                                 {chart.to_string()}));
  return collect<vm::ModuleState>(*stmt, "module state", &row_to_module_state);
}

StoreResult<void> Store::upsert_module_state(const vm::ModuleState& state) const {
  VELMOR_TRY(ok, valid(state.validate_record()));
  const auto hold = cell_->hold();
  const std::string config = pj::write_compact(state.config_json);
  return execute_void(*cell_,
                      "INSERT INTO module_state (chart_id, module_id, enabled, config_json) VALUES (?1, ?2, ?3, ?4) "
                      "ON CONFLICT(chart_id, module_id) DO UPDATE SET enabled = excluded.enabled, "
                      "config_json = excluded.config_json",
                      {state.chart_id.to_string(), state.module_id, std::int32_t{state.enabled ? 1 : 0}, config});
}

// --- settings -------------------------------------------------------------

StoreResult<std::optional<std::string>> Store::get_setting(std::string_view key) const {
  const auto hold = cell_->hold();
  VELMOR_TRY(stmt, prepare_bound(*cell_, "SELECT value FROM settings WHERE key = ?1", {key}));
  VELMOR_TRY(row, stmt->step());
  if (!*row) return std::optional<std::string>();
  VELMOR_TRY(value, stmt->text(0));
  return std::optional<std::string>(std::move(*value));
}

StoreResult<void> Store::set_setting(std::string_view key, std::string_view value) const {
  VELMOR_TRY(key_ok, valid(vm::validate_text("key", key)));
  VELMOR_TRY(value_ok, valid(vm::validate_text("value", value)));
  const auto hold = cell_->hold();
  return execute_void(*cell_,
                      "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                      "excluded.value",
                      {key, value});
}

}  // namespace velmor_store
