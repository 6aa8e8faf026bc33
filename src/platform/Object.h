#pragma once
// Every engine thing a game keeps a reference to (scene objects, components) is an Object; a
// Ref to one reads as null from the moment the object is really destroyed.
#include <cstdint>
#include <memory>
#include <string>

namespace noctel {

struct LifeToken {};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int64_t GetInstanceID() const { return id_; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

 private:
  int64_t id_;
  std::shared_ptr<LifeToken> life_;
};

// A handle that never dangles: once its object is destroyed it reads as null.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: null converts to an empty handle
  Ref(T* p) : ptr_(p) {   // NOLINT: a live pointer converts to a handle
    if (p) life_ = static_cast<const Object*>(p)->lifeToken();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
      : Ref(static_cast<T*>(o.get())) {}  // NOLINT

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> life_;
};

template <class T>
bool IsAlive(const Ref<T>& r) {
  return static_cast<bool>(r);
}

}  // namespace noctel
