#pragma once
// Where a dead player can come back to without reloading the level, and where each person to
// rescue stood then. It sits on the player: the start is the first checkpoint; checkpoint areas
// (tag "CheckPoint") move only the player's point; a beacon or a delivery at the exit door
// (SetCheckPoint) moves it to the player and records every person too. Kept in memory only.
#include <string>
#include <vector>

#include "core/KeyToCollect.h"
#include "platform/Reflection.h"
#include "senses/SaveAlert.h"
#include "ui/SystemInfoTxt.h"

namespace noctel {

class CheckPoint : public Component {
  NOCTEL_COMPONENT(CheckPoint)
 public:
  static Ref<CheckPoint> checkPoint;  // the level's shared instance

  static constexpr const char* kAreaTag = "CheckPoint";
  static constexpr const char* kMessageKey = "Checkpoint_id";
  // The key of an area's name in the table: "Store Room" is "CheckpointStoreRoom_id". A name
  // without a row is shown as written.
  static std::string AreaNameKey(const std::string& areaName);

  Vec2 checkPos;                                // where a return puts the player
  std::vector<Ref<SaveAlert>> allPersonToSave;  // every person of the level, found at start
  std::vector<KeyToCollect> personToSave;       // one record per person; keyUsed is never set here

  // Moves the checkpoint to the player and records where every person stands and goes.
  void SetCheckPoint();

  void Awake() override;
  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<CheckPoint>& t) {
    t.Field("checkPos", &CheckPoint::checkPos)
        .Field("allPersonToSave", &CheckPoint::allPersonToSave)
        .Field("personToSave", &CheckPoint::personToSave)
        .Op("SetCheckPoint", &CheckPoint::SetCheckPoint);
  }

 private:
  SystemInfoTxt* StatusText();
  Ref<SystemInfoTxt> systemInfoTxt_;
};

}  // namespace noctel
