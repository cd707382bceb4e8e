#include "engine/json.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

// Elements handed out by array_element/append_element point into their parent array, which
// must not grow while they are used: records() finishes with one before it appends the next.
struct JsonFields::Node {
  nlohmann::ordered_json* value;
};

namespace json_detail {

// node points at this object's own value, so a copy would still refer to the original. Sharing it
// by pointer keeps one address.
struct Document {
  nlohmann::ordered_json value;
  JsonFields::Node node{&value};
};

std::shared_ptr<Document> parse(std::string_view text, std::string* error) {
  // The JSON library takes a NUL byte for the end of the text, so "{...}\0junk" would pass as
  // "{...}"; JSON text never holds one (inside a string it is written \u0000).
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    if (error) *error = "a NUL byte at " + std::to_string(nul) + " in the text";
    return nullptr;
  }
  auto doc = std::make_shared<Document>();
  doc->value = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
  if (doc->value.is_discarded()) {
    if (error) *error = "not JSON text";
    return nullptr;
  }
  if (!doc->value.is_object()) {
    if (error) *error = "the top level is not an object";
    return nullptr;
  }
  doc->node.value = &doc->value;
  return doc;
}

JsonFields::Node& root(Document& d) {
  return d.node;
}

std::shared_ptr<Document> empty_object() {
  auto doc = std::make_shared<Document>();
  // An explicit object: a default value is null, and a record that lists no fields would be
  // written as null instead of {}.
  doc->value = nlohmann::ordered_json::object();
  doc->node.value = &doc->value;
  return doc;
}

std::string write(Document& d, bool pretty) {
  return d.value.dump(pretty ? 4 : -1, ' ', false,
                      nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace json_detail

namespace {

const nlohmann::ordered_json* member(const JsonFields::Node* node, const char* name) {
  if (!node->value->is_object()) return nullptr;
  auto it = node->value->find(name);
  return it == node->value->end() ? nullptr : &*it;
}

}  // namespace

void JsonFields::field(const char* name, std::string& value) {
  if (!reading_) {
    (*node_->value)[name] = value;
    return;
  }
  if (auto* m = member(node_, name); m && m->is_string()) value = m->get<std::string>();
}

void JsonFields::field(const char* name, int& value) {
  if (!reading_) {
    (*node_->value)[name] = value;
    return;
  }
  auto* m = member(node_, name);
  if (!m || !m->is_number()) return;
  // Whole numbers in range only: a fraction or an overflow is not this field's value.
  const double d = m->get<double>();
  if (m->is_number_integer() || (std::floor(d) == d)) {
    // Checked before the cast, since converting an out-of-range double to int is undefined. 3.0
    // reads as 3 and 2147483647 passes, while 2147483648 leaves the field alone.
    if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
      value = static_cast<int>(d);
  }
}

void JsonFields::field(const char* name, float& value) {
  if (!reading_) {
    (*node_->value)[name] = value;
    return;
  }
  if (auto* m = member(node_, name); m && m->is_number()) value = m->get<float>();
}

void JsonFields::field(const char* name, double& value) {
  if (!reading_) {
    (*node_->value)[name] = value;
    return;
  }
  if (auto* m = member(node_, name); m && m->is_number()) value = m->get<double>();
}

void JsonFields::field(const char* name, bool& value) {
  if (!reading_) {
    (*node_->value)[name] = value;
    return;
  }
  if (auto* m = member(node_, name); m && m->is_boolean()) value = m->get<bool>();
}

void JsonFields::field(const char* name, std::vector<std::string>& values) {
  if (!reading_) {
    (*node_->value)[name] = values;
    return;
  }
  auto* m = member(node_, name);
  if (!m || !m->is_array()) return;
  // Elements that are not strings become empty ones, so positions hold: ["a", 5, "b"] reads as
  // "a", "", "b".
  std::vector<std::string> read;
  for (auto& e : *m) read.push_back(e.is_string() ? e.get<std::string>() : std::string());
  values = std::move(read);
}

// npos is kept apart from 0 so that records() empties the vector for [] but leaves it untouched
// for a missing member.
std::size_t JsonFields::array_size(const char* name) const {
  auto* m = member(node_, name);
  return m && m->is_array() ? m->size() : npos;
}

std::shared_ptr<JsonFields::Node> JsonFields::array_element(const char* name, std::size_t i) const {
  // Const access only: reading never changes the document.
  static const nlohmann::ordered_json kEmpty = nlohmann::ordered_json::object();
  auto* m = member(node_, name);
  const nlohmann::ordered_json* e = &kEmpty;
  if (m && m->is_array() && i < m->size() && (*m)[i].is_object()) e = &(*m)[i];
  // The cast only satisfies Node's pointer type. kEmpty is a const object shared by all calls, so
  // this node must not be written through.
  return std::make_shared<Node>(Node{const_cast<nlohmann::ordered_json*>(e)});
}

void JsonFields::begin_array(const char* name) {
  (*node_->value)[name] = nlohmann::ordered_json::array();
}

std::shared_ptr<JsonFields::Node> JsonFields::append_element(const char* name) {
  auto& arr = (*node_->value)[name];
  arr.push_back(nlohmann::ordered_json::object());
  return std::make_shared<Node>(Node{&arr.back()});
}

}  // namespace engine
