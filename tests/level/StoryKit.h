#pragma once
// A small level for the story layer: the arrival analytics, a player that trigger areas notice,
// and readers of the story steps it reports.
#include <string>
#include <vector>

#include "meta/OnBoarding.h"
#include "platform/Application.h"
#include "platform/PlayerPrefs.h"
#include "platform/services/Analytics.h"
#include "support/TestWorld.h"

namespace noctel::story_test {

using testing_support::TestWorld;

// The player (id "player") starts at (0, 0); `extra` adds objects to the scene.
inline std::string Scene(const std::string& extra) {
  return R"({"objects": [
  {"id": "managers", "name": "Managers", "components": [{"type": "OnBoarding"}]},
  {"id": "player", "name": "Player", "tag": "Player", "layer": "player",
   "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
                  {"type": "CircleCollider2D", "fields": {"radius": 0.3}}]})" +
         (extra.empty() ? "" : ",\n" + extra) + "]}";
}

inline void Put(TestWorld& t, const std::string& name, Vec2 at) {
  GameObject::Find(name)->transform.SetPosition({at.x, at.y, 0});
  t.Step();  // the physics sees it where it now stands
}

// The values of the story steps sent so far, in order.
inline std::vector<std::string> StorySteps() {
  std::vector<std::string> out;
  for (auto& e : Analytics::ReadLog())
    if (e.name == "TutoStep") {
      EXPECT_EQ(e.paramName, "tutorialSteps");
      out.push_back(e.value);
    }
  return out;
}

// What a story step of this scene is sent as, for the player "abc".
inline std::string Step(const std::string& step, const std::string& startEnd) {
  return "abc_" + SceneManager::GetActiveScene().name + "_" + Application::version() + "_" + step +
         "_" + startEnd;
}

}  // namespace noctel::story_test
