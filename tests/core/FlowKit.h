#pragma once
// A small open level for the checkpoint and level-flow tests: the player with its motor, life and
// checkpoint, a person to rescue, a zombie far away, a checkpoint area and an area of another
// tag, the status text, the death overlay, the defeat panel and the swipe input. The level is a
// scene of the list ("FlowLevel"), so that a restart can reload it; "NextLevel" follows it.
#include <string>
#include <vector>

#include "level/CheckPoint.h"
#include "level/GameManagement.h"
#include "platform/Application.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Image.h"
#include "player/Life.h"
#include "player/PlayerMotor.h"
#include "player/Swipe.h"
#include "senses/SaveAlert.h"
#include "support/StatusText.h"
#include "support/TestWorld.h"
#include "ui/SystemInfoTxt.h"

namespace noctel::flow_test {

using testing_support::TestWorld;

inline constexpr const char* kLevel = R"({"objects": [
  {"id": "managers", "name": "Managers", "components": [{"type": "GameUtilization"}]},
  {"id": "flow", "name": "GameManagement", "components": [{"type": "GameManagement", "fields": {"sceneToLoad": "NextLevel"}}]},
  {"id": "grid", "name": "Grid", "components": [{"type": "AstarPath", "fields": {"width": 20, "depth": 6}}]},
  {"id": "ui", "name": "LevelUI", "components": [{"type": "Canvas"}]},
  {"id": "status", "name": "SystemInfo", "parent": "ui", "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [900, 80]}}, {"type": "Text"},
    {"type": "SystemInfoTxt", "fields": {"textToDisplayPrefab": "StatusLine"}},
    {"type": "TextLocaliserUI", "enabled": false}]},
  {"id": "overlay", "name": "DeathOverlay", "tag": "backgroundDie", "parent": "ui",
   "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false, "fields": {"color": [0, 0, 0, 0]}}]},
  {"id": "defeat", "name": "LoosePanel", "tag": "Loose", "parent": "ui", "active": false,
   "components": [{"type": "RectTransform"}]},
  {"id": "swipe", "name": "Swipe", "components": [{"type": "Swipe"}]},
  {"id": "area", "name": "Blue Door", "tag": "CheckPoint", "layer": "trigger", "position": [8, 0],
   "components": [{"type": "BoxCollider2D", "fields": {"isTrigger": true}}]},
  {"id": "zone", "name": "Cupboard", "layer": "trigger", "position": [11, 0],
   "components": [{"type": "BoxCollider2D", "fields": {"isTrigger": true}}]},
  {"id": "marker", "name": "Destination", "position": [1, 0]},
  {"id": "player", "prefab": "Player", "position": [1, 0, -1],
   "slots": {"destination": "marker", "lost": "defeat"},
   "components": [{"type": "AIPath", "fields": {"maxSpeed": 4}}]},
  {"id": "person", "prefab": "Person", "name": "Survivor", "position": [4, 3, -1]},
  {"id": "zombie", "prefab": "Zombie", "name": "Zombie", "position": [18, 5, -1]}
]})";

struct FlowLevel {
  FlowLevel() {
    ProjectSettings::Get().scenes.push_back({"FlowLevel", "flow.json"});
    ProjectSettings::Get().scenes.push_back({"NextLevel", "next.json"});
    t.world.RegisterSceneBuilder("FlowLevel", [this](World&) {
      ++builds;
      std::string error;
      EXPECT_TRUE(t.Load(kLevel, &error)) << error;
    });
    t.world.RegisterSceneBuilder("NextLevel", [](World& w) { w.CreateObject("Next level"); });
    Application::SetLanguageCode("en");
    t.world.LoadScene("FlowLevel");
    PlayerPrefs::SetString("playerId", "abc");
    t.Step();
  }

  GameObject& Named(const char* name) { return *GameObject::Find(name); }
  GameObject& player() { return Named("Player"); }
  GameObject& person() { return Named("Survivor"); }
  GameObject& marker() { return Named("Destination"); }
  CheckPoint& checkPoint() { return *player().GetComponent<CheckPoint>(); }
  GameManagement& flow() { return *GameManagement::gameManagement; }
  Life& life() { return *player().GetComponent<Life>(); }
  Life& personLife() { return *person().GetComponentInChildren<Life>(); }
  SaveAlert& alert() { return *person().GetComponent<SaveAlert>(); }
  Ref<GameObject> personTarget() { return person().GetComponent<AIDestinationSetter>()->target; }
  GameObject* defeat() { return life().lost.get(); }
  Image& overlay() { return *GameObject::FindWithTag("backgroundDie")->GetComponent<Image>(); }
  Swipe& swipe() { return *FindObjectOfType<Swipe>(); }

  // Puts an object somewhere at once (marker too, for the player) and lets one frame report it.
  void Put(GameObject& go, Vec2 at) {
    go.transform.SetPosition({at.x, at.y, go.transform.position().z});
    if (&go == &player()) marker().transform.SetPosition({at.x, at.y, 0});
    Physics2D::SyncTransforms();
    t.Step();
  }
  // The zombie walks into the player: the player dies and the fade begins.
  void Die() {
    Put(Named("Zombie"), player().transform.position().xy() + Vec2{0.3f, 0});
    Put(Named("Zombie"), {18, 5});
  }
  // Reaches the person, who from then on follows the player.
  void Rescue() {
    Put(player(), person().transform.position().xy() + Vec2{0.5f, 0});
    t.Step(2);
  }
  // The rising status lines, oldest first.
  std::vector<std::string> StatusLines() {
    return testing_support::StatusLinesOf(Named("SystemInfo"));
  }

  TestWorld t;
  int builds = 0;
};

inline Vec2 At(GameObject& go) { return go.transform.position().xy(); }

}  // namespace noctel::flow_test
