#include "player/FootStepSound.h"

#include "platform/World.h"
#include "platform/render/DebugDraw.h"
#include "player/PlayerMotor.h"

namespace noctel {

NOCTEL_REGISTER(FootStepSound)

void FootStepSound::Start() {
  zoneCollider = GetComponent<BoxCollider2D>();
  if (zoneCollider) zoneCollider->isTrigger = true;
}

void FootStepSound::OnTriggerEnter2D(Collider2D& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (auto* motor = PlayerMotor::playerMotor.get()) motor->SetFloorType(floorType);
}

namespace {
// The zones' outlines in their own colours in the debug view.
[[maybe_unused]] const bool kZoneOutlines =
    (DebugDraw::AddSource([](World&) {
       for (FootStepSound* z : FindObjectsOfType<FootStepSound>()) {
         BoxCollider2D* box = z->zoneCollider.get();
         if (!box) continue;
         Transform& t = z->transform();
         Vec2 scale = t.localScale;
         Vec2 size{box->size.x * scale.x, box->size.y * scale.y};
         DebugDraw::Rect(t.position().xy() + Vec2{box->offset.x * scale.x, box->offset.y * scale.y},
                         size, t.rotation(), z->zoneColor);
       }
     }),
     true);
}  // namespace

}  // namespace noctel
