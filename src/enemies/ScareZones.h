#pragma once
// The debug view draws each scare's zone (its trigger boxes) in the scare's own colour.
#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/DebugDraw.h"

namespace noctel {

template <class Scare>
bool AddScareZoneOutlines() {
  DebugDraw::AddSource([](World&) {
    for (Scare* s : FindObjectsOfType<Scare>()) {
      for (BoxCollider2D* box : s->gameObject().template GetComponents<BoxCollider2D>())
        if (box->isTrigger) DebugDraw::Box(s->transform(), box->offset, box->size, s->zoneColor);
    }
  });
  return true;
}

}  // namespace noctel
