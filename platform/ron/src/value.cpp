/*
 * Builds Value trees in code, compares them, and formats errors for display. Each factory sets the
 * kind and fills only the members that kind uses: text for literals and names, items for children.
 */
#include "platform_ron/value.hpp"

namespace platform_ron {

std::string display(const Error& error) {
  if (error.position.line == 0) return error.reason;
  return std::to_string(error.position.line) + ":" + std::to_string(error.position.column) + ": " + error.reason;
}

Value Value::of_bool(bool b) {
  Value v;
  v.kind = Kind::Bool;
  v.boolean = b;
  return v;
}

Value Value::number(std::string literal) {
  Value v;
  v.kind = Kind::Number;
  v.text = std::move(literal);
  return v;
}

Value Value::string(std::string content) {
  Value v;
  v.kind = Kind::String;
  v.text = std::move(content);
  return v;
}

Value Value::none() {
  Value v;
  v.kind = Kind::None;
  return v;
}

Value Value::some(Value inner) {
  Value v;
  v.kind = Kind::Some;
  v.items.push_back(std::move(inner));
  return v;
}

Value Value::ident(std::string name) {
  Value v;
  v.kind = Kind::Ident;
  v.text = std::move(name);
  return v;
}

Value Value::list(std::vector<Value> elements) {
  Value v;
  v.kind = Kind::List;
  v.items = std::move(elements);
  return v;
}

// Keys and values alternate in one flat list: {a: 1, b: 2} is stored as a, 1, b, 2.
Value Value::map(std::vector<Value> keys_and_values) {
  Value v;
  v.kind = Kind::Map;
  v.items = std::move(keys_and_values);
  return v;
}

Value Value::tuple(std::vector<Value> elements) {
  Value v;
  v.kind = Kind::Tuple;
  v.items = std::move(elements);
  return v;
}

// Names and values are matched by index, so both vectors need the same order and length.
Value Value::record(std::string name, std::vector<std::string> field_names, std::vector<Value> values) {
  Value v;
  v.kind = Kind::Struct;
  v.text = std::move(name);
  for (std::string& f : field_names) v.fields.push_back(Name{std::move(f), false, {}});
  v.items = std::move(values);
  return v;
}

// Positions and raw_name play no part. Numbers compare as text, so 1.0 and 1.00 differ, and map
// entries must come in the same order.
bool same_value(const Value& a, const Value& b) {
  if (a.kind != b.kind || a.boolean != b.boolean || a.character != b.character || a.text != b.text ||
      a.items.size() != b.items.size() || a.fields.size() != b.fields.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.fields.size(); ++i) {
    if (a.fields[i].text != b.fields[i].text) return false;
  }
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    if (!same_value(a.items[i], b.items[i])) return false;
  }
  return true;
}

}  // namespace platform_ron
