/*
 * Follows waves from launch to their end: how they grow and expire, what a wall makes of one that
 * reaches it, and how the mute button acts on the sonar. Some tests launch through the sonar in
 * the player scene; others instantiate a prefab and set its waveMotor by hand, which leaves the
 * player out. Echoes are found in the dump by their layer, sounds in the mixer's records.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SensesKit.h"
#include "platform/ui/Image.h"
#include "senses/EchoMute.h"
#include "senses/WaveResponse.h"
#include "senses/waveMotor.h"

namespace noctel::senses_test {
namespace {

float ScaleX(const Json& o) { return o["scale"][0].get<float>(); }
float ScaleY(const Json& o) { return o["scale"][1].get<float>(); }

TEST(Waves, ASonarWaveWidensOverItsLifetimeKeepsItsHeightAndIsGoneAfterDuration) {
  TestWorld t;
  ASSERT_TRUE(t.Load(kPlayerScene));
  t.Step();
  FindObjectOfType<Sonar>()->SetEchoLocation(1, 0);
  t.Step();  // the waves' start: their sizes at that moment are the reference
  auto start = Objects(t, "wave");
  ASSERT_EQ(start.size(), 3u);
  float w0 = FieldsOf(start[0], "waveMotor")["initXSize"].get<float>();
  float h0 = FieldsOf(start[0], "waveMotor")["initYSize"].get<float>();
  // finalXSize is the growth added to the initial width, not the width at the end: a full lifetime
  // reaches 1 + 1.25 = 2.25 times w0.
  EXPECT_FLOAT_EQ(FieldsOf(start[0], "waveMotor")["finalXSize"].get<float>(), 1.25f * w0);
  float spent = 0;
  for (float at : {0.5f, 1.25f, 2.4f}) {
    t.StepSeconds(at - spent);
    spent = at;
    auto now = Objects(t, "wave");
    ASSERT_EQ(now.size(), 3u) << at;
    // The share of the 2.5 s lifetime already spent. The step that started the waves counts too,
    // hence the extra 1/60 below: at 1.25 s the share is about 1.267 / 2.5 = 0.507 and the width
    // 1.63 times w0. The slack of 0.01 covers one frame's share, 0.0067.
    float p = 1 - FieldsOf(now[0], "waveMotor")["timeLeft"].get<float>() / 2.5f;
    EXPECT_NEAR(p, (at + 1.f / 60) / 2.5f, 0.01f) << at;
    EXPECT_NEAR(ScaleX(now[0]), w0 * (1 + 1.25f * p), 1e-4f) << at;
    EXPECT_FLOAT_EQ(ScaleY(now[0]), h0) << at;
  }
  t.StepSeconds(0.15);
  EXPECT_TRUE(Objects(t, "wave").empty());
}

TEST(Waves, EchoesAndPulsesGrowBothWaysToTwoAndAQuarterTimes) {
  for (const char* prefab : {"Echo", "PulseRed", "PulseGreen"}) {
    SCOPED_TRACE(prefab);
    TestWorld t;
    GameObject* w = Instantiate(PrefabRef{prefab}, {0, 0}, -180);
    ASSERT_NE(w, nullptr);
    auto* motor = w->GetComponent<waveMotor>();
    motor->impact = true;
    Vec2 s0 = w->transform.localScale;
    // Reads as false once the object is destroyed, when w may no longer be used.
    Ref<GameObject> alive = w;
    double lifetime = motor->duration;
    t.StepSeconds(lifetime - 2.0 / 60);
    ASSERT_TRUE(alive);
    EXPECT_NEAR(w->transform.localScale.x / s0.x, 2.25f, 0.03f);
    EXPECT_NEAR(w->transform.localScale.y / s0.y, 2.25f, 0.03f);
    t.Step(3);  // frame times summed in floats may leave a sliver of lifetime
    EXPECT_FALSE(alive);
  }
}

TEST(Waves, AZeroLifetimeEndsInItsFirstFrameWithoutBadSizes) {
  TestWorld t;
  GameObject* w = Instantiate(PrefabRef{"Echo"}, {0, 0});
  // Progress is a share of the duration, so zero would mean a division by zero; the wave has to
  // end within one step instead.
  w->GetComponent<waveMotor>()->duration = 0;
  w->GetComponent<waveMotor>()->impact = true;
  Ref<GameObject> alive = w;
  t.Step();
  EXPECT_FALSE(alive);
}

// A wall that echoes to the right of the player, tall enough for the whole fan to reach it.
constexpr const char* kWall = R"({"objects": [
  {"id": "wall", "name": "Wall", "layer": "wall", "position": [2, 0],
   "components": [
     {"type": "BoxCollider2D", "fields": {"size": [1, 10]}},
     {"type": "AudioSource", "fields": {"playOnAwake": false}},
     {"type": "WaveResponse", "fields": {"wavePrefab": "Echo", "waveResponseSound": "echo"}}
   ]}
]})";

TEST(Waves, AWallThatAWaveReachesEchoesWhereItWasTouched) {
  TestWorld t;
  ASSERT_TRUE(t.Load(kPlayerScene));
  ASSERT_TRUE(t.Load(kWall));
  t.Step();
  FindObjectOfType<Sonar>()->SetEchoLocation(1, 0);
  // The steepest wave has the longest way: 1.5 / cos 60 = 3 units, one second at speed 3. The
  // echoes must outlive the wait, as the first wave arrives after about 0.5 s.
  t.StepSeconds(1.2);
  EXPECT_TRUE(Objects(t, "wave").empty());  // each wave ended at the wall
  auto echoes = Objects(t, "echo", true);
  ASSERT_EQ(echoes.size(), 3u);  // one per wave, at three points of the same wall
  std::vector<float> heights;
  for (auto& e : echoes) {
    EXPECT_FLOAT_EQ(e["rotation"].get<float>(), -180.f);
    EXPECT_NEAR(e["position"][0].get<float>(), 1.5f, 0.2f);  // on the wall's near face
    EXPECT_TRUE(FieldsOf(e, "waveMotor")["impact"].get<bool>());
    EXPECT_FALSE(FieldsOf(e, "waveMotor")["move"].get<bool>());
    heights.push_back(e["position"][1].get<float>());
  }
  // The dump's order need not follow height, so sort before picking the lowest and the highest. At
  // x = 1.5 the three paths are near -0.87, 0.40 and 2.60.
  std::sort(heights.begin(), heights.end());
  EXPECT_LT(heights[0], 0.f);  // the -30 degree wave hits below the player's line
  EXPECT_GT(heights[2], 2.f);  // the +60 degree one far above it
  std::vector<std::string> wallSounds;
  // The player's clicks are one-shots too, so only those of the wall are kept.
  for (auto& r : Mixer(t).RecordsOf(MixerOp::OneShot))
    if (r.source == "Wall") wallSounds.emplace_back(r.clip);
  EXPECT_EQ(wallSounds, (std::vector<std::string>{"echo", "echo", "echo"}));
}

TEST(Waves, OnlyAnEnabledResponseToAWaveTaggedWaveEchoes) {
  struct Case {
    const char* what;
    std::function<void(GameObject& wall, GameObject& mover)> set;
  };
  const Case cases[] = {
      {"a body without the wave tag", [](GameObject&, GameObject& m) { m.tag = "Player"; }},
      {"the response disabled",
       [](GameObject& w, GameObject&) { w.GetComponent<WaveResponse>()->SetEnabled(false); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld t;
    ASSERT_TRUE(t.Load(kWall));
    GameObject* mover = Instantiate(PrefabRef{"SonarWave"}, {0, 0}, -90);
    auto* motor = mover->GetComponent<waveMotor>();
    motor->direction = {3, 0};
    motor->move = true;
    Ref<GameObject> alive = mover;
    c.set(*GameObject::Find("Wall"), *mover);
    // At speed 3, one second carries it from x = 0 past the wall, which spans 1.5 to 2.5. A wave
    // that echoed would have ended there, so it must still be alive.
    t.StepSeconds(1);
    EXPECT_TRUE(alive);
    EXPECT_TRUE(Objects(t, "echo", true).empty());
    EXPECT_TRUE(Mixer(t).RecordsOf(MixerOp::OneShot).empty());
  }
}

TEST(Waves, TheMuteButtonTogglesTheSonarAndItsPicture) {
  TestWorld t;
  ASSERT_TRUE(t.Load(kPlayerScene));
  ASSERT_TRUE(t.Load(R"({"objects": [{"id": "b", "name": "EchoButton", "components": [
      {"type": "Image", "fields": {"sprite": "ear_icon"}},
      {"type": "EchoMute", "fields": {"echoOn": "ear_icon", "echoOff": "ear_icon_off"}}]}]})"));
  t.Step();
  auto* mute = FindObjectOfType<EchoMute>();
  auto* sonar = FindObjectOfType<Sonar>();
  auto* image = mute->GetComponent<Image>();
  // The sonar starts unmuted: the first call switches it off, and the second must restore both the
  // flag and the picture.
  mute->MuteSonar();
  EXPECT_FALSE(sonar->useEcholocation);
  EXPECT_EQ(image->sprite.name, "ear_icon_off");
  mute->MuteSonar();
  EXPECT_TRUE(sonar->useEcholocation);
  EXPECT_EQ(image->sprite.name, "ear_icon");
}

TEST(Waves, TheMuteButtonWithoutASonarDoesNothing) {
  TestWorld t;
  ASSERT_TRUE(t.Load(R"({"objects": [{"id": "b", "name": "EchoButton", "components": [
      {"type": "Image", "fields": {"sprite": "ear_icon"}}, {"type": "EchoMute"}]}]})"));
  t.Step();
  // With no sonar to toggle, the picture must stay as well, or it would show a state that nothing
  // has.
  FindObjectOfType<EchoMute>()->MuteSonar();
  EXPECT_EQ(FindObjectOfType<Image>()->sprite.name, "ear_icon");
}

}  // namespace
}  // namespace noctel::senses_test
