#pragma once
// Weak handles to scene objects and components. A handle reads as empty once its target has
// been destroyed (at the end of the frame that asked for it), so game code can keep references
// across frames and test them instead of crashing on a dangling pointer.

#include <memory>

namespace engine {

// Base of everything a Ref can point at. The token dies with the object; Refs watch the token.
class Tracked {
 public:
  Tracked() : token_(std::make_shared<char>(0)) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() = default;

  std::weak_ptr<char> token() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) token_ = target->token();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.get()) {
    if (ptr_) token_ = ptr_->token();
  }

  // The target, or nullptr once it is gone (or never was).
  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace engine
