#pragma once
// The world's services (engine/service.h), one of each type, made on first use and kept in the
// order they were made, which is the order their frame hooks run in.

#include <cstddef>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/service.h"

namespace engine {

class World;

class ServiceRegistry {
 public:
  // The service of type T, made for `world` on first use.
  template <class T>
  T& get(World& world) {
    auto it = index_.find(std::type_index(typeid(T)));
    if (it != index_.end()) return static_cast<T&>(*services_[it->second]);
    auto owned = std::make_unique<T>(world);
    T& ref = *owned;
    index_.emplace(std::type_index(typeid(T)), services_.size());
    services_.push_back(std::move(owned));
    return ref;
  }
  // Null until it has been made.
  template <class T>
  T* find() const {
    auto it = index_.find(std::type_index(typeid(T)));
    return it == index_.end() ? nullptr : static_cast<T*>(services_[it->second].get());
  }
  // By index: a hook may make a service on first use (a trigger handler that plays a sound),
  // which grows the list; new services join from the next call.
  template <class Fn>
  void for_each(Fn&& fn) {
    const std::size_t n = services_.size();
    for (std::size_t i = 0; i < n; ++i) fn(*services_[i]);
  }

 private:
  std::vector<std::unique_ptr<Service>> services_;
  std::map<std::type_index, std::size_t> index_;
};

}  // namespace engine
