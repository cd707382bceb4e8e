#pragma once
// JSON for plain records: a struct lists its fields once, by name, and is read from or written
// to JSON text through that list.
//
//   struct Game {
//     std::string name, link;
//     void fields(engine::JsonFields& f) { f.field("name", name); f.field("link", link); }
//   };
//   Game g;
//   std::string error;
//   if (engine::from_json(text, g, &error)) ...
//   std::string text = engine::to_json(g);
//
// Reading: a member missing from the text, or of another type than the field, leaves the field
// as it was; unknown members are ignored. Text that is not JSON (a NUL byte anywhere in it
// included), or whose top level is not an object, is an error: the record is left as it was and
// `error` says why. Nothing throws.
// Writing: fields in the order listed; text fields that are not UTF-8 are written with U+FFFD.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonFields {
 public:
  struct Node;  // one JSON value; defined where the JSON library is included
  JsonFields(Node& node, bool reading) : node_(&node), reading_(reading) {}

  bool reading() const { return reading_; }

  void field(const char* name, std::string& value);
  void field(const char* name, int& value);
  void field(const char* name, float& value);
  void field(const char* name, double& value);
  void field(const char* name, bool& value);
  void field(const char* name, std::vector<std::string>& values);
  // An array of records, each with its own `fields(JsonFields&)`. Reading returns whether the
  // member is there as an array (an element that is not an object reads as an empty record).
  template <class R>
  bool records(const char* name, std::vector<R>& values) {
    if (reading_) {
      const std::size_t n = array_size(name);
      if (n == npos) return false;
      std::vector<R> read(n);
      for (std::size_t i = 0; i < n; ++i) {
        auto element = array_element(name, i);
        JsonFields sub(*element, true);
        read[i].fields(sub);
      }
      values = std::move(read);
    } else {
      begin_array(name);
      for (R& r : values) {
        auto element = append_element(name);
        JsonFields sub(*element, false);
        r.fields(sub);
      }
    }
    return true;
  }

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // For records(): the array member's length (npos when absent or not an array), one of its
  // elements as an object node (a non-object element reads as an empty one), and when writing,
  // an empty array and a new object at its end.
  std::size_t array_size(const char* name) const;
  std::shared_ptr<Node> array_element(const char* name, std::size_t i) const;
  void begin_array(const char* name);
  std::shared_ptr<Node> append_element(const char* name);

  Node* node_;
  bool reading_;
};

namespace json_detail {
struct Document;
std::shared_ptr<Document> parse(std::string_view text, std::string* error);
JsonFields::Node& root(Document& d);
std::shared_ptr<Document> empty_object();
std::string write(Document& d, bool pretty);
}  // namespace json_detail

template <class R>
bool from_json(std::string_view text, R& record, std::string* error = nullptr) {
  auto doc = json_detail::parse(text, error);
  if (!doc) return false;
  R read = record;  // fields missing from the text keep the record's values
  JsonFields f(json_detail::root(*doc), true);
  read.fields(f);
  record = std::move(read);
  return true;
}

template <class R>
std::string to_json(R& record, bool pretty = false) {
  auto doc = json_detail::empty_object();
  JsonFields f(json_detail::root(*doc), false);
  record.fields(f);
  return json_detail::write(*doc, pretty);
}

}  // namespace engine
