#pragma once
// A list of handlers called in order, like an engine's C#-style events:
//   int id = state.Complete += [](TrackEntry& e) { ... };   state.Complete -= id;
// A handler tied to an object (a component) is dropped once that object is destroyed, so a
// subscriber never has to unsubscribe on its way out.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace noctel {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler handler, const Object* owner = nullptr) {
    auto slot = std::make_shared<Slot>();
    slot->id = ++nextId_;
    slot->handler = std::move(handler);
    if (owner) {
      slot->owned = true;
      slot->owner = owner->lifeToken();
    }
    slots_.push_back(std::move(slot));
    return nextId_;
  }
  int operator+=(Handler handler) { return Add(std::move(handler)); }
  void Remove(int id) {
    for (auto& s : slots_)
      if (s->id == id) s->removed = true;
    std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return s->removed; });
  }
  void operator-=(int id) { Remove(id); }
  void Clear() {
    for (auto& s : slots_) s->removed = true;
    slots_.clear();
  }
  size_t size() const { return slots_.size(); }

  // Handlers added while it runs wait for the next call; handlers removed while it runs are
  // skipped.
  void Invoke(Args... args) {
    std::erase_if(slots_,
                  [](const std::shared_ptr<Slot>& s) { return s->owned && s->owner.expired(); });
    auto now = slots_;
    for (auto& s : now)
      if (!s->removed && !(s->owned && s->owner.expired())) s->handler(args...);
  }

 private:
  struct Slot {
    int id = 0;
    Handler handler;
    bool owned = false;
    bool removed = false;
    std::weak_ptr<LifeToken> owner;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  int nextId_ = 0;
};

}  // namespace noctel
