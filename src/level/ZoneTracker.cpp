#include "level/ZoneTracker.h"

#include "meta/AnalyticsPieces.h"
#include "meta/OnBoarding.h"
#include "platform/World.h"
#include "platform/render/DebugDraw.h"

namespace noctel {

NOCTEL_REGISTER(ZoneTracker)

void ZoneTracker::Start() {
  zoneCollider = GetComponent<BoxCollider2D>();
  if (zoneCollider) zoneCollider->isTrigger = true;
  sceneName = analytics::SceneLabel();
  eventName = gameObject().name;
}

void ZoneTracker::OnTriggerEnter2D(Collider2D& other) {
  // A second shape of the player entering in the same step is no second entry.
  if (zoneActivated || !other.gameObject().CompareTag("Player")) return;
  if (zoneCollider) zoneCollider->SetEnabled(false);
  if (OnBoarding* onBoarding = OnBoarding::onBoarding.get())
    onBoarding->EventStepStory_AnalyticsFB(sceneName, eventName, "");
  zoneActivated = true;
}

namespace {
// The zones' rectangles in their own colours in the debug view.
[[maybe_unused]] const bool kZoneOutlines =
    (DebugDraw::AddSource([](World&) {
       for (ZoneTracker* z : FindObjectsOfType<ZoneTracker>()) {
         if (BoxCollider2D* box = z->zoneCollider.get())
           DebugDraw::Box(z->transform(), box->offset, box->size, z->zoneColor);
       }
     }),
     true);
}  // namespace

}  // namespace noctel
