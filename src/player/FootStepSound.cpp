/*
 * Hands the zone's floor type to the shared PlayerMotor when an object tagged Player enters, and
 * adds the zones' boxes to the debug drawing.
 */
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
  // Leaving a zone resets nothing here: the type holds until something sets another, and without a
  // motor the entry has no effect.
  if (auto* motor = PlayerMotor::playerMotor.get()) motor->SetFloorType(floorType);
}

namespace {
// The zones' outlines in their own colours in the debug view.
[[maybe_unused]] const bool kZoneOutlines =
    (DebugDraw::AddSource([](World&) {
       for (FootStepSound* z : FindObjectsOfType<FootStepSound>()) {
         if (BoxCollider2D* box = z->zoneCollider.get())
           DebugDraw::Box(z->transform(), box->offset, box->size, z->zoneColor);
       }
     }),
     true);
}  // namespace

}  // namespace noctel
