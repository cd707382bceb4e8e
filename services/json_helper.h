#pragma once
// JSON arrays of records, carried as the one member "Items" of an object:
//   {"Items": [{...}, {...}]}
// The records' field names are their JSON member names (see engine/json.h).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json.h"

class JsonHelper {
 public:
  JsonHelper() = delete;

  template <class T>
  struct Wrapper {
    std::vector<T> Items;
    // Reading: false when "Items" is missing or is not an array.
    bool fields(engine::JsonFields& f) { return f.records("Items", Items); }
  };

  // The records of `json` read as a Wrapper, in order. Text that is not JSON, whose top level is
  // not an object, or that has no "Items" array gives no records, and `error` (when given) says
  // why; otherwise `error` is left as it was. Elements of "Items" that are not objects read as
  // empty records.
  template <class T>
  static std::vector<T> FromJson(std::string_view json, std::string* error = nullptr) {
    Wrapper<T> wrapper;
    bool has_items = false;
    Reader<T> reader{&wrapper, &has_items};
    if (!engine::from_json(json, reader, error)) return {};
    if (!has_items) {
      if (error) *error = "no \"Items\" array";
      return {};
    }
    return std::move(wrapper.Items);
  }

  // `array` in a new Wrapper, as compact JSON text, or indented when `prettyPrint` is true.
  template <class T>
  static std::string ToJson(const std::vector<T>& array) {
    return ToJson(array, false);
  }
  template <class T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
    Wrapper<T> wrapper{array};
    return engine::to_json(wrapper, prettyPrint);
  }

 private:
  // Reads the wrapper and keeps whether "Items" was there (engine::from_json reads a copy of
  // the record it is given, so the findings go through pointers).
  template <class T>
  struct Reader {
    Wrapper<T>* wrapper;
    bool* has_items;
    void fields(engine::JsonFields& f) { *has_items = wrapper->fields(f); }
  };
};
