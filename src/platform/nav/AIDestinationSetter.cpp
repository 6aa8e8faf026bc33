/*
 * Pushes the target's position into the sibling AIPath, whose own Update also pulls it from here.
 */
#include "platform/nav/AIDestinationSetter.h"

#include "platform/nav/AIPath.h"

namespace noctel {

void AIDestinationSetter::Update() {
  if (!target) return;
  if (AIPath* ai = GetComponent<AIPath>()) ai->destination = target->transform.position();
}

}  // namespace noctel

NOCTEL_REGISTER(noctel::AIDestinationSetter)
