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
      Transform& t = s->transform();
      const Vec2 scale = t.localScale;
      for (BoxCollider2D* box : s->gameObject().template GetComponents<BoxCollider2D>()) {
        if (!box->isTrigger) continue;
        DebugDraw::Rect(t.position().xy() + Vec2{box->offset.x * scale.x, box->offset.y * scale.y},
                        {box->size.x * scale.x, box->size.y * scale.y}, t.rotation(), s->zoneColor);
      }
    }
  });
  return true;
}

}  // namespace noctel
