#pragma once
// Process-wide values: the fields the game keeps for the whole run of the app (statics, in its
// design). One record of each type T, made on first use and owned by the world, so a new World
// starts from the values of a fresh process. Each game layer keeps the fields of its own classes
// in a record of its own (progress/process_state.h, services/services_process_state.h, ...), so
// no layer names a class above it.

#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {

class ProcessRecords {
 public:
  template <class T>
  T& get() {
    for (auto& r : records_)
      if (*r.type == typeid(T)) return static_cast<RecordOf<T>&>(*r.record).value;
    auto owned = std::make_unique<RecordOf<T>>();
    T& value = owned->value;
    records_.push_back({&typeid(T), std::move(owned)});
    return value;
  }

 private:
  struct Record {
    virtual ~Record() = default;
  };
  template <class T>
  struct RecordOf : Record {
    T value{};
  };
  struct Slot {
    const std::type_info* type;
    std::unique_ptr<Record> record;
  };
  std::vector<Slot> records_;
};

}  // namespace engine
