#include "enemies/Kill.h"

#include "enemies/ZombieAlert.h"
#include "meta/GameUtilization.h"
#include "platform/World.h"
#include "platform/physics/Collider2D.h"
#include "player/Life.h"

namespace noctel {

NOCTEL_REGISTER(Kill)

namespace {

// The Life of whoever entered: on its own object or, for a person, on a child of it.
Life* LifeOf(GameObject& entering) { return entering.GetComponentInChildren<Life>(); }

}  // namespace

std::string Kill::ZombieName() const {
  const ZombieAlert* zombie = GetComponentInParent<ZombieAlert>();
  return (zombie ? zombie->gameObject() : gameObject()).name;
}

void Kill::OnTriggerEnter2D(Collider2D& other) {
  GameObject& entering = other.gameObject();
  if (entering.CompareTag("Player")) {
    if (Life* life = LifeOf(entering)) life->Lost();
    if (GameUtilization* analytics = GameUtilization::gameUtilization.get())
      analytics->EventDie_AnalyticsFB(SceneManager::GetActiveScene().name, ZombieName());
  } else if (entering.CompareTag("person")) {
    if (Life* life = LifeOf(entering)) life->Lost();
  }
}

}  // namespace noctel
