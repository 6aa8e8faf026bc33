/*
 * Keeps per-type component lists in step as components come and go. KindOf remembers which lists
 * take each exact class, so Added and Removed touch only those. Removals near a list's end happen
 * at once; deeper ones wait in forgotten_ until the next Flush.
 */
#include "platform/ComponentsByType.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace noctel {

ComponentsByType::Kind& ComponentsByType::KindOf(Component* c) {
  // typeid needs the full object, so Removed must be called before c's destruction begins.
  Kind& kind = kinds_[&typeid(*c)];
  if (!kind.takersKnown) {
    kind.takers.clear();
    // Takers are indexes, not pointers, so they stay right when lists_ grows and moves its
    // elements.
    for (size_t i = 0; i < lists_.size(); ++i)
      if (lists_[i].second.cast(c)) kind.takers.push_back(i);
    kind.takersKnown = true;
  }
  return kind;
}

void ComponentsByType::Fill(List& list) {
  std::vector<Component*> taken;
  for (auto& [type, kind] : kinds_)
    if (!kind.members.empty() && list.cast(*kind.members.begin()))
      taken.insert(taken.end(), kind.members.begin(), kind.members.end());
  std::sort(taken.begin(), taken.end(), [](const Component* a, const Component* b) {
    return a->creationRank() < b->creationRank();
  });
  list.items.reserve(taken.size());
  list.owners.reserve(taken.size());
  for (Component* c : taken) list.Offer(c);
}

void ComponentsByType::Added(Component* c) {
  Flush();  // c may stand where one of them stood
  Kind& kind = KindOf(c);
  kind.members.insert(c);
  for (size_t i : kind.takers) lists_[i].second.Offer(c);
}

void ComponentsByType::Removed(Component* c) {
  Kind& kind = KindOf(c);
  kind.members.erase(c);
  bool deep = false;
  // The |= does not short-circuit: the remaining lists are still searched after one has failed.
  for (size_t i : kind.takers) deep |= !lists_[i].second.ForgetRecent(c);
  if (deep) forgotten_.push_back(c);
}

bool ComponentsByType::List::ForgetRecent(Component* c) {
  // Recent objects go first (waves, footprints): a few from the back.
  constexpr size_t kRecent = 32;
  // In a list of 100 this looks at indexes 99 down to 68.
  for (size_t i = owners.size(), seen = 0; i-- > 0 && seen < kRecent; ++seen)
    if (owners[i] == c) {
      owners.erase(owners.begin() + static_cast<std::ptrdiff_t>(i));
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  return false;
}

void ComponentsByType::FlushForgotten() {
  // From here the pointers are only compared, never followed, since the components may already be
  // destroyed.
  std::sort(forgotten_.begin(), forgotten_.end());
  for (auto& [kind, list] : lists_) {
    size_t kept = 0;
    for (size_t i = 0; i < list.owners.size(); ++i) {
      if (std::binary_search(forgotten_.begin(), forgotten_.end(), list.owners[i])) continue;
      // Survivors slide forward in place, which keeps creation order and the pairing of owners
      // with items.
      list.owners[kept] = list.owners[i];
      list.items[kept] = list.items[i];
      ++kept;
    }
    list.owners.resize(kept);
    list.items.resize(kept);
  }
  forgotten_.clear();
}

}  // namespace noctel
