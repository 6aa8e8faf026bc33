/*
 * Stamps the world's frame count at each enabling; without a world the old stamp stays.
 */
#include "platform/ui/BackButton.h"

#include "platform/World.h"

namespace noctel {

NOCTEL_REGISTER(BackButton)

void BackButton::OnEnable() {
  if (World* w = World::current()) shownAt_ = w->frameCount();
}

}  // namespace noctel
