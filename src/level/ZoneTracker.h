#pragma once
// An invisible rectangle that notices the player's first entry: it reports a story step named
// after its scene object and raises ZoneActivated, which trigger actions wait for. Once per load.
#include <string>

#include "platform/Reflection.h"
#include "platform/physics/BoxCollider2D.h"

namespace noctel {

class ZoneTracker : public Component {
  NOCTEL_COMPONENT(ZoneTracker)
 public:
  std::string eventName;             // the step name: the scene object's name
  Color zoneColor = Color::white();  // the debug view's outline only
  std::string sceneName;             // scene and version, as analytics label it
  Ref<BoxCollider2D> zoneCollider;
  bool zoneActivated = false;

  bool ZoneActivated() const { return zoneActivated; }

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<ZoneTracker>& t) {
    t.Field("eventName", &ZoneTracker::eventName)
        .Field("zoneColor", &ZoneTracker::zoneColor)
        .Field("sceneName", &ZoneTracker::sceneName)
        .Field("zoneCollider", &ZoneTracker::zoneCollider)
        .Field("zoneActivated", &ZoneTracker::zoneActivated);
  }
};

}  // namespace noctel
