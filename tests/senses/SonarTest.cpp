/*
 * Checks what a call of the sonar does to the player, the waves and the sounds, and where the
 * camera starts. SonarLevel loads the small player scene and steps one frame; the tests then call
 * SetEchoLocation and read the outcome from the state dump, the mixer's records or the sonar's own
 * fields. Time moves only by explicit steps, so the order of calls and steps decides which click's
 * routine is still running.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SensesKit.h"

namespace noctel::senses_test {
namespace {

struct SonarLevel {
  TestWorld t;
  Sonar* sonar = nullptr;
  SonarLevel() {
    std::string error;
    EXPECT_TRUE(t.Load(kPlayerScene, &error)) << error;
    sonar = FindObjectOfType<Sonar>();
    t.Step();
  }
  std::vector<float> WaveRotations() {
    std::vector<float> out;
    for (auto& w : Objects(t, "wave")) out.push_back(w["rotation"].get<float>());
    return out;
  }
};

TEST(Sonar, StartPutsTheCameraJustBelowThePlayerKeepingItsDepth) {
  SonarLevel l;
  EXPECT_EQ(l.t.DumpOf("Main Camera")["position"], Json::parse("[0.0, -1.0, -10.0]"));
}

TEST(Sonar, EachDirectionTurnsThePlayerAndLaunchesAnAsymmetricFan) {
  struct Case {
    const char* swipe;
    Vec2 cell;
    float facing;
  };
  const Case cases[] = {
      {"right", {1, 0}, -90}, {"up", {0, 1}, 0}, {"left", {-1, 0}, 90}, {"down", {0, -1}, -180}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.swipe);
    // A fresh level per case, so that waves of an earlier direction are not counted.
    SonarLevel l;
    l.sonar->SetEchoLocation(c.cell.x, c.cell.y);
    EXPECT_NEAR(l.t.DumpOf("Player")["rotation"].get<float>(), c.facing, 1e-3f);
    auto rot = l.WaveRotations();
    ASSERT_EQ(rot.size(), 3u);  // all three leave in the frame of the call
    // Right faces -90, so the waves stand at -120, -75 and -30. Down gives -210, -165 and -120:
    // the angles are compared as dumped, so wrapping -210 into the range from -180 to 180 would
    // fail here.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rot[i], c.facing - 30 + 45 * i, 1e-3f);
    EXPECT_EQ(l.sonar->touchPos, c.cell);
  }
}

TEST(Sonar, ASwipeRightSendsWavesFromThePlayerAlongTheirOwnUp) {
  SonarLevel l;
  l.sonar->SetEchoLocation(1, 0);
  auto waves = Objects(l.t, "wave");
  ASSERT_EQ(waves.size(), 3u);
  // Angles of travel: a wave's up is its rotation plus 90, so -120, -75 and -30 become these.
  const float fan[] = {-30, 15, 60};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(waves[i]["position"], Json::parse("[0.0, 0.0, 0.0]"));
    Json motor = FieldsOf(waves[i], "waveMotor");
    EXPECT_TRUE(motor["move"].get<bool>());
    float rad = fan[i] * Mathf::Deg2Rad;
    // The scene's wave speed of 3 is already part of the direction's length.
    EXPECT_NEAR(motor["direction"][0].get<float>(), 3 * std::cos(rad), 1e-4f);
    EXPECT_NEAR(motor["direction"][1].get<float>(), 3 * std::sin(rad), 1e-4f);
  }
  l.t.StepSeconds(0.5);
  // After half a second each wave has gone about 1.5 units along its own direction.
  auto moved = Objects(l.t, "wave");
  ASSERT_EQ(moved.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    float rad = fan[i] * Mathf::Deg2Rad;
    Vec2 p{moved[i]["position"][0].get<float>(), moved[i]["position"][1].get<float>()};
    // Along the path, 3 units a second for 0.5 s make 1.5, and the slack of 0.1 is two frames of
    // 0.05. The next check, across the path, allows no sideways drift.
    EXPECT_NEAR(Vec2::Dot(p, {std::cos(rad), std::sin(rad)}), 1.5f, 0.1f);
    EXPECT_NEAR(Vec2::Dot(p, {-std::sin(rad), std::cos(rad)}), 0.f, 1e-3f);
  }
}

TEST(Sonar, AClickIsAOneShotThatLeavesTheSourcesOwnClipPlaying) {
  SonarLevel l;
  auto* source = l.sonar->GetComponent<AudioSource>();
  source->clip.name = "heartbeat_slow";
  source->loop = true;
  source->Play();
  l.sonar->SetEchoLocation(1, 0);
  l.t.Step();
  EXPECT_EQ(ClipsOf(l.t, MixerOp::OneShot), std::vector<std::string>{"click"});
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(ClipsOf(l.t, MixerOp::Stop).empty());
}

TEST(Sonar, MutedItOnlyTurnsThePlayer) {
  SonarLevel l;
  l.sonar->useEcholocation = false;
  l.sonar->SetEchoLocation(0, -1);
  // Half a second, so that a wave or a click started late would show too.
  l.t.Step(30);
  EXPECT_NEAR(l.t.DumpOf("Player")["rotation"].get<float>(), -180.f, 1e-3f);
  EXPECT_TRUE(Objects(l.t, "wave").empty());
  EXPECT_TRUE(ClipsOf(l.t, MixerOp::OneShot).empty());
  EXPECT_FALSE(l.sonar->playerEcholocate);
}

TEST(Sonar, TheFirstClickStillRunningDecidesWhenThePlayerFallsSilent) {
  SonarLevel l;
  l.sonar->SetEchoLocation(1, 0);
  EXPECT_TRUE(l.sonar->playerEcholocate);
  l.t.StepSeconds(0.3);
  l.sonar->SetEchoLocation(1, 0);  // a quick second swipe
  EXPECT_EQ(Objects(l.t, "wave").size(), 6u);
  // 0.35 s after the first click, its routine has not ended yet.
  l.t.StepSeconds(0.05);
  EXPECT_TRUE(l.sonar->playerEcholocate);
  l.t.StepSeconds(0.1);  // 0.45 s after the first click, 0.15 s after the second
  EXPECT_FALSE(l.sonar->playerEcholocate);
  l.t.Step();
  EXPECT_EQ(ClipsOf(l.t, MixerOp::OneShot), (std::vector<std::string>{"click", "click"}));
}

TEST(Sonar, AClearedFlagComesBackWithTheNextClickOnly) {
  SonarLevel l;
  l.sonar->SetEchoLocation(1, 0);
  l.sonar->playerEcholocate = false;  // a zombie heard it
  l.t.StepSeconds(0.2);
  EXPECT_FALSE(l.sonar->playerEcholocate);
  l.sonar->SetEchoLocation(1, 0);
  EXPECT_TRUE(l.sonar->playerEcholocate);
  l.t.StepSeconds(0.25);  // the first routine ends here and clears the second click too
  EXPECT_FALSE(l.sonar->playerEcholocate);
}

}  // namespace
}  // namespace noctel::senses_test
