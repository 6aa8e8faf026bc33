// Everything a player is meant to meet is in the shipped game: every button of every scene of
// the scene list calls something that exists, and every component of the game is held by some
// shipped scene or by a prefab one of them places.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"
#include "ui/UIclose.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// The game's components that a player meets in play, one by one.
const std::vector<std::string> kPartComponents = {
    "PlayerPrefSave",
    "Encrpt",
    "GameManagement",
    "CheckPoint",
    "GameLoader",
    "Logo",
    "LvlEditor",
    "Swipe",
    "PlayerMotor",
    "FootPrint",
    "FootStepSound",
    "StepFader",
    "Life",
    "Kill",
    "Sonar",
    "waveMotor",
    "WaveResponse",
    "EchoMute",
    "Heartbeat",
    "MusicTension",
    "SaveAlert",
    "ZombieAlert",
    "ZombiePatrol",
    "batFlying",
    "jumpScare",
    "SlamDoor",
    "Thunder",
    "Break",
    "soulTake",
    "SetBalise",
    "DoorLocked",
    "PushDoor",
    "Chest",
    "DoorReveal",
    "ObjRead",
    "Parchment",
    "ZoneTracker",
    "TriggerAction",
    "Tutorial",
    "SwipeShow",
    "cutscene",
    "Shop",
    "AdSystem",
    "DailyReward",
    "MobileNotification",
    "GoogReview",
    "AchievementList",
    "AchievementListener",
    "GoogleServices",
    "GameUtilization",
    "OnBoarding",
    "TextLocaliserUI",
    "MenuNav",
    "UIclose",
    "UIController",
    "RatioAdapter",
    "SystemInfoTxt",
    "DisplayCredit",
};

std::string PathOf(const GameObject& go) {
  std::string path = go.name;
  for (const Transform* p = go.transform.parent(); p; p = p->parent())
    path = p->gameObject().name + "/" + path;
  return path;
}

bool IsPrefabName(const std::string& s) {
  return !s.empty() && s.find('/') == std::string::npos &&
         std::filesystem::exists(Application::assetsDir() / "prefabs" / (s + ".json"));
}

// The component types a document holds, and those of every prefab it names, transitively.
void TypesIn(const Json& doc, std::set<std::string>& types, std::set<std::string>& seenPrefabs) {
  if (doc.is_object()) {
    if (doc.contains("components") && doc["components"].is_array())
      for (const Json& c : doc["components"])
        if (c.is_object() && c.contains("type") && c["type"].is_string()) types.insert(c["type"]);
    for (const auto& [key, value] : doc.items()) TypesIn(value, types, seenPrefabs);
  } else if (doc.is_array()) {
    for (const Json& e : doc) TypesIn(e, types, seenPrefabs);
  } else if (doc.is_string()) {
    const std::string name = doc.get<std::string>();
    if (!IsPrefabName(name) || !seenPrefabs.insert(name).second) return;
    std::ifstream in(Application::assetsDir() / "prefabs" / (name + ".json"));
    TypesIn(Json::parse(in), types, seenPrefabs);
  }
}

// The scene list, as the game reads it.
std::vector<SceneEntry> ListedScenes() {
  TestWorld t;
  return ProjectSettings::Get().scenes;
}

TEST(ShippedReach, EveryButtonOfEveryListedSceneCallsSomethingThatExists) {
  std::vector<std::string> faults;
  const std::vector<SceneEntry> scenes = ListedScenes();
  ASSERT_FALSE(scenes.empty());
  for (const SceneEntry& scene : scenes) {
    TestWorld t;
    t.world.LoadScene(scene.name);
    ASSERT_TRUE(t.world.lastLoadError().empty()) << t.world.lastLoadError();
    t.Step();  // buttons wired in code are wired at start
    for (const auto& go : t.world.objects()) {
      if (!go || go->destroying()) continue;
      for (const auto& comp : go->components()) {
        auto* button = dynamic_cast<Button*>(comp.get());
        if (!button) continue;
        const ActionList& list = button->onClick;
        // A close button wires itself at its first start, which in a hidden panel comes only
        // when the panel shows.
        const bool closes = go->GetComponent<UIclose>() != nullptr;
        if (list.calls.empty() && list.listeners.empty() && !closes)
          faults.push_back(scene.name + ": " + PathOf(*go) + ": the button calls nothing");
        for (size_t i = 0; i < list.calls.size(); ++i) {
          const ActionBinding& call = list.calls[i];
          const Component* target = call.target.get();
          const OperationInfo* op =
              target && target->Info() ? target->Info()->FindOperation(call.operation) : nullptr;
          if (!op)
            faults.push_back(scene.name + ": " + PathOf(*go) + ": call " + std::to_string(i) +
                             " (" + call.operation + ") resolves to nothing");
        }
      }
    }
  }
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST(ShippedReach, EveryComponentOfTheGameIsHeldBySomeListedSceneOrAPrefabItPlaces) {
  std::set<std::string> held, prefabs;
  const std::vector<SceneEntry> scenes = ListedScenes();
  ASSERT_FALSE(scenes.empty());
  for (const SceneEntry& scene : scenes) {
    TestWorld t;
    std::ifstream in(Application::assetsDir() / scene.file);
    ASSERT_TRUE(in) << scene.file;
    TypesIn(Json::parse(in), held, prefabs);
    // What the scene makes as it starts counts too.
    t.world.LoadScene(scene.name);
    t.Step();
    for (const auto& go : t.world.objects())
      if (go)
        for (const auto& comp : go->components()) held.insert(std::string(comp->TypeName()));
  }
  for (const std::string& type : kPartComponents)
    EXPECT_TRUE(held.count(type)) << type << " is in no shipped scene and no prefab one places";
}

}  // namespace
}  // namespace noctel
