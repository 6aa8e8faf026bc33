#pragma once
// The world's lists of components by type: every component that is a T, in creation order, kept
// up to date as components come and go, so that finding objects by type each frame costs no
// cast per component. The components of each kind are kept too, so that a type asked for the
// first time is cast once per kind, not once per component (a level of 64,000 walls).
#include <cstddef>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace noctel {

class Component;

class ComponentsByType {
 public:
  // Every component of `all` (creation order, null where destroyed) that is a T, cast to void*
  // from T*. The list is made on the first request and follows Added and Removed afterwards.
  template <class T>
  const std::vector<void*>& Of() {
    // A handful of types are asked for: a short list searched by the type's identity beats a
    // map ordered by type names.
    const std::type_info* key = &typeid(T);
    Flush();
    for (auto& [k, list] : lists_)
      if (k == key) return list.items;
    List list;
    list.cast = [](Component* c) -> void* { return static_cast<void*>(dynamic_cast<T*>(c)); };
    Fill(list);
    lists_.emplace_back(key, std::move(list));
    for (auto& [kind, known] : kinds_) known.takersKnown = false;  // the new list may take any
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
  // For each kind of component made so far, its live components and the lists
  // above that take it: waves and footprints come and go every frame, and most lists take none
  // of their parts.
  struct Kind {
    std::unordered_set<Component*> members;  // any order: a new list sorts what it takes
    bool takersKnown = false;
    std::vector<size_t> takers;
  };
  std::unordered_map<const std::type_info*, Kind> kinds_;
  Kind& KindOf(Component* c);
  void Fill(List& list);  // a new list: every live component that it takes, in creation order
};

}  // namespace noctel
