#include "platform/ComponentsByType.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace noctel {

const std::vector<size_t>& ComponentsByType::TakersOf(Component* c) {
  const std::type_info* kind = &typeid(*c);
  auto it = takers_.find(kind);
  if (it != takers_.end()) return it->second;
  std::vector<size_t> takers;
  for (size_t i = 0; i < lists_.size(); ++i)
    if (lists_[i].second.cast(c)) takers.push_back(i);
  return takers_.emplace(kind, std::move(takers)).first->second;
}

void ComponentsByType::Added(Component* c) {
  Flush();  // c may stand where one of them stood
  for (size_t i : TakersOf(c)) lists_[i].second.Offer(c);
}

void ComponentsByType::Removed(Component* c) {
  bool deep = false;
  for (size_t i : TakersOf(c)) deep |= !lists_[i].second.ForgetRecent(c);
  if (deep) forgotten_.push_back(c);
}

bool ComponentsByType::List::ForgetRecent(Component* c) {
  // Recent objects go first (waves, footprints): a few from the back.
  constexpr size_t kRecent = 32;
  for (size_t i = owners.size(), seen = 0; i-- > 0 && seen < kRecent; ++seen)
    if (owners[i] == c) {
      owners.erase(owners.begin() + static_cast<std::ptrdiff_t>(i));
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  return false;
}

void ComponentsByType::FlushForgotten() {
  std::sort(forgotten_.begin(), forgotten_.end());
  for (auto& [kind, list] : lists_) {
    size_t kept = 0;
    for (size_t i = 0; i < list.owners.size(); ++i) {
      if (std::binary_search(forgotten_.begin(), forgotten_.end(), list.owners[i])) continue;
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
