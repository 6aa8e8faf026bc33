// The logo scene: the loader comes once the logo's animation has played through, and only then.
#include <gtest/gtest.h>

#include "core/Logo.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

TEST(Logo, LoaderFollowsTheCompletedAnimation) {
  TestWorld t;
  t.world.LoadScene("Logo");
  ASSERT_TRUE(t.world.lastLoadError().empty()) << t.world.lastLoadError();
  // The two steps bracket the end of the animation: at 3.9 s the logo must still be showing, and
  // by 4.1 s the loader must be active.
  t.StepSeconds(3.9);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Logo");
  EXPECT_FALSE(t.Logged("an animation ended"));
  t.StepSeconds(0.2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loader");
  EXPECT_TRUE(t.Logged("an animation ended"));
}

TEST(Logo, AnEntryNotCompleteIsLoggedAndIgnored) {
  TestWorld t;
  t.world.LoadScene("Logo");
  t.Step();
  Logo* logo = FindObjectOfType<Logo>();
  ASSERT_NE(logo, nullptr);
  ASSERT_TRUE(logo->animationLogo);
  AnimationState& state = logo->animationLogo->state();
  // An entry set just now has played no time, so it gives the handler an event whose entry is not
  // complete.
  auto fresh = state.SetAnimation(1, "intro", false);
  ASSERT_TRUE(fresh && !fresh->IsComplete());
  state.Complete.Invoke(*fresh);
  t.Step();
  // The log line proves the handler ran; without it, an unchanged scene would also pass if nothing
  // listened to Complete.
  EXPECT_TRUE(t.Logged("an animation ended"));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Logo");
}

TEST(Logo, WithoutAnAnimationTheGameStillStarts) {
  TestWorld t;
  ProjectSettings::Get().scenes = {{"Bare", "bare.json"}, {"Next", "next.json"}};
  t.world.RegisterSceneBuilder(
      "Bare", [](World& w) { w.CreateObject("logo")->AddComponent<Logo>()->sceneToLoad = "Next"; });
  t.world.RegisterSceneBuilder("Next", [](World&) {});
  t.world.LoadScene("Bare");
  // One step is enough here, since there is no animation to wait for.
  t.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Next");
  EXPECT_TRUE(t.Logged("Logo has no animation to play: loading Next"));
}

}  // namespace
}  // namespace noctel
