#pragma once
// A small level for the doors: a corridor along y = 0 with the player and its motor and
// checkpoint, two people to rescue, the path grid over a wall row, the status text, and the
// managers that doors report to. Each test adds its door with `extra`.
#include <string>
#include <vector>

#include "level/CheckPoint.h"
#include "platform/Application.h"
#include "platform/SceneFile.h"
#include "platform/nav/AstarPath.h"
#include "platform/physics/Physics2D.h"
#include "player/PlayerMotor.h"
#include "support/StatusText.h"
#include "support/TestWorld.h"

namespace noctel::doors_test {

using testing_support::TestWorld;

inline std::string Scene(const std::string& extra) {
  return R"({"objects": [
  {"id": "managers", "name": "Managers", "components": [{"type": "GameUtilization"}, {"type": "GoogleServices"}]},
  {"id": "grid", "name": "Grid", "components": [{"type": "AstarPath", "fields": {"origin": [0, -2], "width": 16, "depth": 5,
                                                                             "neighbours": "Four", "obstacleLayers": ["wall"]}}]},
  {"id": "ui", "name": "LevelUI", "components": [{"type": "Canvas"}]},
  {"id": "status", "name": "SystemInfo", "parent": "ui", "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [900, 80]}}, {"type": "Text"},
    {"type": "SystemInfoTxt", "fields": {"textToDisplayPrefab": "StatusLine"}},
    {"type": "TextLocaliserUI", "enabled": false}]},
  {"id": "marker", "name": "Destination", "position": [1, 0]},
  {"id": "player", "prefab": "PlayerBody", "position": [1, 0, -1],
   "slots": {"destination": "marker"},
   "components": [{"type": "AIPath", "fields": {"maxSpeed": 4}}, {"type": "CheckPoint"}]},
  {"id": "anna", "prefab": "Person", "name": "Anna", "position": [1, 2, -1]},
  {"id": "ben", "prefab": "Person", "name": "Ben", "position": [3, 2, -1]})" +
         (extra.empty() ? "" : ",\n" + extra) + "]}";
}

struct DoorsLevel {
  explicit DoorsLevel(const std::string& extra) {
    Application::SetLanguageCode("en");
    PlayerPrefs::SetString("playerId", "abc");
    std::string error;
    EXPECT_TRUE(t.Load(Scene(extra), &error)) << error << "\n" << Scene(extra);
    t.Step();
  }
  GameObject& Named(const char* name) { return *GameObject::Find(name); }
  GameObject& player() { return Named("Player"); }
  PlayerMotor& motor() { return *PlayerMotor::playerMotor; }

  // Puts an object somewhere at once (the player with its marker) and lets one frame report it.
  void Put(GameObject& go, Vec2 at) {
    go.transform.SetPosition({at.x, at.y, go.transform.position().z});
    if (&go == &player()) Named("Destination").transform.SetPosition({at.x, at.y, 0});
    Physics2D::SyncTransforms();
    t.Step();
  }
  // The person joins the player's rescued list, as the person's own call does on reaching.
  void Rescue(const char* name) {
    KeyToCollect record;
    record.keyPerson = &Named(name);
    motor().personSaved.push_back(record);
  }
  // A sonar wave made right where the point is; two frames later it has entered what is there.
  // Null once a door has swallowed it.
  Ref<GameObject> Wave(Vec2 at) {
    Ref<GameObject> wave = Instantiate(PrefabRef{"SonarWave"}, {at.x, at.y, 0}, 0);
    t.Step(2);
    return wave;
  }
  // The rising status lines, oldest first.
  std::vector<std::string> StatusLines() {
    return testing_support::StatusLinesOf(Named("SystemInfo"));
  }
  // Row y = 0 of the path grid, x = 0 first: '.' walkable, '#' not.
  std::string Corridor() { return AstarPath::active->GridRows().at(2); }

  TestWorld t;
};

}  // namespace noctel::doors_test
