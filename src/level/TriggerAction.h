#pragma once
// One scripted step of the tutorial and story that waits for the player: asleep until started,
// it may report its start, then waits for an OK panel to close, a move or a zone, and raises
// actionIsLaunched once that happens. A move may unlock the first walk in the dark.
#include <functional>
#include <string>
#include <vector>

#include "level/InstantiationMovement.h"
#include "level/ZoneTracker.h"
#include "platform/Reflection.h"
#include "player/PlayerMotor.h"
#include "ui/UIclose.h"

namespace noctel {

class TriggerAction : public Component {
  NOCTEL_COMPONENT(TriggerAction)
 public:
  using Continuation = std::function<void(bool)>;

  // Level data only: nothing acts on these.
  bool animation = false;
  std::string animationName;
  bool uiAnimation = false;
  bool goAnimation = false;
  bool instantiation = false;
  std::vector<InstantiationMovement> instantGOarray;

  bool okButton = false;  // done once the OK panel has been closed
  Ref<UIclose> okUI;
  bool upgradeAllow = false;  // level data only
  bool triggerZone = false;   // done once the player has entered the zone
  Ref<ZoneTracker> zoneTracker;
  bool chooseTree = false;   // level data only
  bool confirmMove = false;  // done once the player has tried a move
  Ref<PlayerMotor> playerMotor;
  bool unlockAchievement = false;
  bool sendAnalytics = false;
  std::string eventVal;
  bool startAction = false;
  bool actionIsLaunched = false;

  void Start() override;
  void Update() override;

  Routine WaitStart(Continuation callbackBooltrue);
  Routine WaitMove(Continuation callbackBooltrue);
  Routine WaitZone(Continuation callbackBooltrue);

  static void Reflect(TypeBuilder<TriggerAction>& t) {
    t.Field("animation", &TriggerAction::animation)
        .Field("animationName", &TriggerAction::animationName)
        .Field("uiAnimation", &TriggerAction::uiAnimation)
        .Field("goAnimation", &TriggerAction::goAnimation)
        .Field("instantiation", &TriggerAction::instantiation)
        .Field("instantGOarray", &TriggerAction::instantGOarray)
        .Field("okButton", &TriggerAction::okButton)
        .Field("okUI", &TriggerAction::okUI)
        .Field("upgradeAllow", &TriggerAction::upgradeAllow)
        .Field("triggerZone", &TriggerAction::triggerZone)
        .Field("zoneTracker", &TriggerAction::zoneTracker)
        .Field("chooseTree", &TriggerAction::chooseTree)
        .Field("confirmMove", &TriggerAction::confirmMove)
        .Field("playerMotor", &TriggerAction::playerMotor)
        .Field("unlockAchievement", &TriggerAction::unlockAchievement)
        .Field("sendAnalytics", &TriggerAction::sendAnalytics)
        .Field("eventVal", &TriggerAction::eventVal)
        .Field("startAction", &TriggerAction::startAction)
        .Field("actionIsLaunched", &TriggerAction::actionIsLaunched);
  }

 private:
  void Started(bool v);
  void Moved(bool v);
  void ZoneReached(bool v);
  void SendStep(const std::string& startEnd) const;
};

}  // namespace noctel
