#pragma once
// The world's lists of components by type: every component that is a T, in creation order, kept
// up to date as components come and go, so that finding objects by type each frame costs no
// cast per component.
#include <cstddef>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace noctel {

class Component;

class ComponentsByType {
 public:
  // Every component of `all` (creation order, null where destroyed) that is a T, cast to void*
  // from T*. The list is made on the first request and follows Added and Removed afterwards.
  template <class T>
  const std::vector<void*>& Of(const std::vector<Component*>& all) {
    // A handful of types are asked for: a short list searched by the type's identity beats a
    // map ordered by type names.
    const std::type_info* key = &typeid(T);
    Flush();
    for (auto& [k, list] : lists_)
      if (k == key) return list.items;
    List list;
    list.cast = [](Component* c) -> void* { return static_cast<void*>(dynamic_cast<T*>(c)); };
    for (Component* c : all)
      if (c) list.Offer(c);
    lists_.emplace_back(key, std::move(list));
    takers_.clear();  // every kind of component may be taken by the new list
    return lists_.back().second.items;
  }

  void Added(Component* c);
  void Removed(Component* c);
  // Takes the components gone deep in the lists out, in one pass (a level's teardown).
  void Flush() {
    if (!forgotten_.empty()) FlushForgotten();
  }

 private:
  struct List {
    void* (*cast)(Component*) = nullptr;
    std::vector<void*> items;
    std::vector<Component*> owners;  // the component behind each item
    void Offer(Component* c) {
      if (void* p = cast(c)) {
        items.push_back(p);
        owners.push_back(c);
      }
    }
    bool ForgetRecent(Component* c);  // false when it lies deeper than the latest few
  };
  // Components gone that still stand deep in the lists: a level's teardown takes them out in one
  // pass, before the lists are read or grow.
  std::vector<Component*> forgotten_;
  void FlushForgotten();
  std::vector<std::pair<const std::type_info*, List>> lists_;
  // For each kind of component made so far, the lists above that take it: waves and footprints
  // come and go every frame, and most lists take none of their parts.
  std::unordered_map<const std::type_info*, std::vector<size_t>> takers_;
  const std::vector<size_t>& TakersOf(Component* c);
};

}  // namespace noctel
