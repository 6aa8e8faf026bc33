// The shipped scenes hang together: each loads, each that handles souls scrambles them with the
// one table (another would make stored balances unreadable), and the loader names real scenes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/Encrpt.h"
#include "level/GameLoader.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

TEST(GameScenes, EveryListedSceneLoadsWithTheOneSoulsTable) {
  TestWorld t;
  const Prefab* prefab = Prefabs::Get("Encrpt");
  ASSERT_NE(prefab, nullptr);
  const Json shipped = (*prefab->doc)["objects"][0]["components"][0]["fields"]["encrptTbl"];
  const auto& scenes = ProjectSettings::Get().scenes;
  ASSERT_FALSE(scenes.empty());
  for (const auto& scene : scenes) {
    t.world.LoadScene(scene.name);
    ASSERT_TRUE(t.world.lastLoadError().empty()) << t.world.lastLoadError();
    for (Encrpt* e : FindObjectsOfType<Encrpt>(true))
      EXPECT_EQ(DumpComponentFields(*e)["encrptTbl"], shipped) << scene.name;
    for (GameLoader* loader : FindObjectsOfType<GameLoader>(true))
      for (const std::string& name : {loader->lvl1, loader->menuScene})
        EXPECT_GE(ProjectSettings::Get().SceneIndex(name), 0) << scene.name << " names " << name;
  }
}

}  // namespace
}  // namespace noctel
