#include "platform/ComponentsByType.h"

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
  for (size_t i : TakersOf(c)) lists_[i].second.Offer(c);
}

void ComponentsByType::Removed(Component* c) {
  for (size_t i : TakersOf(c)) lists_[i].second.Forget(c);
}

void ComponentsByType::List::Forget(Component* c) {
  // Recent objects go first (waves, footprints): search from the back.
  for (size_t i = owners.size(); i-- > 0;)
    if (owners[i] == c) {
      owners.erase(owners.begin() + static_cast<std::ptrdiff_t>(i));
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

}  // namespace noctel
