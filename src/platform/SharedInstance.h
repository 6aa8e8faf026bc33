#pragma once
// Managers are reached through a static slot of their class. At creation a manager takes the
// slot when no live instance holds it; a later duplicate destroys its own object.
#include <string_view>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace noctel {

// Returns true when `self` is now the shared instance. A destroyed instance counts as absent.
template <class T>
bool RegisterSharedInstance(Ref<T>& slot, T* self, std::string_view errorLine = {}) {
  if (!slot || slot.get() == self) {
    slot = self;
    return true;
  }
  if (!errorLine.empty()) Debug::LogError(errorLine);
  Destroy(&self->gameObject());
  return false;
}

}  // namespace noctel
