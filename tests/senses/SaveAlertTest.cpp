// A person to rescue: the call heard and seen as the player comes near, the rescue within reach
// (thanks once, the rescued list once, following), and the fear breathing with a zombie near.
#include <gtest/gtest.h>

#include "meta/Achievement.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"
#include "senses/SaveAlert.h"
#include "senses/waveMotor.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// The person at the origin; the player and a zombie (without a lethal touch) far to the left.
constexpr const char* kScene = R"({"objects": [
  {"id": "player", "name": "Player", "tag": "Player", "layer": "player", "position": [-50, 0],
   "components": [{"type": "CircleCollider2D", "fields": {"radius": 0.3}}, {"type": "PlayerMotor"}]},
  {"id": "zombie", "name": "Zombie", "layer": "zombie", "position": [-80, 0],
   "components": [{"type": "CircleCollider2D", "fields": {"radius": 0.35}}]},
  {"id": "person", "prefab": "Person", "name": "Survivor", "position": [0, 0]}
]})";

struct Rescue {
  TestWorld t;
  Rescue() {
    std::string error;
    EXPECT_TRUE(t.Load(kScene, &error)) << error;
    t.Step();
  }
  SaveAlert& alert() { return *GameObject::Find("Survivor")->GetComponent<SaveAlert>(); }
  AudioSource& call() { return *alert().audiosource; }
  AudioSource& voice() { return *alert().personAudioVoice; }
  std::string text() { return alert().alertText->text; }
  PlayerMotor& motor() { return *GameObject::Find("Player")->GetComponent<PlayerMotor>(); }
  bool following() { return alert().destinationSetter->target.get() == GameObject::Find("Player"); }
  void Put(const char* name, float x) {
    GameObject::Find(name)->transform.SetPosition({x, 0});
    Physics2D::SyncTransforms();
    t.Step();
  }
  std::vector<GameObject*> Pulses() {
    std::vector<GameObject*> out;
    for (Transform* c : GameObject::Find("Survivor")->transform.children())
      if (c->gameObject().name == "PulseGreen" && !c->gameObject().destroying())
        out.push_back(&c->gameObject());
    return out;
  }
  int OneShots(const std::string& clip) {
    int n = 0;
    for (auto& r : t.world.GetSystem<AudioSystem>()->recorder()->RecordsOf(MixerOp::OneShot))
      n += r.clip == clip;
    return n;
  }
};

TEST(SaveAlert, ThePlayerEnteringTheRadiusHearsTheCallSeesTheQuestionAndAGreenPulse) {
  Rescue r;
  EXPECT_FALSE(r.call().isPlaying());
  EXPECT_EQ(r.text(), "");
  EXPECT_TRUE(r.Pulses().empty());
  r.Put("Player", -2.5f);
  EXPECT_TRUE(r.call().isPlaying());
  EXPECT_NEAR(r.call().volume(), 1 - 2.f / 3, 1e-5);
  EXPECT_EQ(r.text(), "?");
  auto pulses = r.Pulses();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_TRUE(pulses[0]->GetComponent<waveMotor>()->impact);
  EXPECT_EQ(pulses[0]->GetComponent<SpriteRenderer>()->color, Color::green());
  // Closer, louder; the next pulse two seconds after the first.
  r.Put("Player", -1.5f);
  EXPECT_NEAR(r.call().volume(), 1 - 1.f / 3, 1e-5);
  r.t.StepSeconds(1.7);
  EXPECT_TRUE(r.Pulses().empty());
  r.t.StepSeconds(0.3);
  EXPECT_EQ(r.Pulses().size(), 1u);
  EXPECT_FALSE(r.following());
}

TEST(SaveAlert, ReachedThePersonThanksOnceJoinsOnceAndFollowsForGood) {
  Rescue r;
  int unlocks = 0;
  auto token = Achievement::OnEventUnlockAchievement.Subscribe([&](QuestName q) {
    EXPECT_EQ(q, QuestName::TheFirstRescue);
    ++unlocks;
  });
  r.Put("Player", -2.5f);
  for (int i = 0; i < 5; ++i) r.Put("Player", -0.6f);
  EXPECT_EQ(r.text(), "!");
  EXPECT_TRUE(r.following());
  EXPECT_FALSE(r.call().isPlaying());
  EXPECT_EQ(r.OneShots("thanks"), 1);
  EXPECT_EQ(r.call().playingOneShots(), 1);  // the thanks are not cut by the silenced call
  ASSERT_EQ(r.motor().personSaved.size(), 1u);
  EXPECT_EQ(r.motor().personSaved[0].keyPerson.get(), GameObject::Find("Survivor"));
  EXPECT_EQ(unlocks, 5);  // every frame within reach

  // Still within the radius: the "!" stays and the call stays silent.
  r.Put("Player", -2);
  EXPECT_EQ(r.text(), "!");
  EXPECT_FALSE(r.call().isPlaying());
  // Away: the text clears, the person keeps following.
  r.Put("Player", -6);
  EXPECT_EQ(r.text(), "");
  EXPECT_EQ(r.call().volume(), 0.f);
  EXPECT_TRUE(r.following());
  // Back again: the call and the "?" again, but no second thanks and no second record.
  r.Put("Player", -2.5f);
  EXPECT_TRUE(r.call().isPlaying());
  EXPECT_EQ(r.text(), "?");
  r.Put("Player", -0.6f);
  EXPECT_EQ(r.OneShots("thanks"), 1);
  EXPECT_EQ(r.motor().personSaved.size(), 1u);
  Achievement::OnEventUnlockAchievement.Unsubscribe(token);
}

TEST(SaveAlert, FearBreathingNeedsAZombieNearAndStartsOnlyWithThePlayerNear) {
  Rescue r;
  r.Put("Zombie", -2);
  EXPECT_FALSE(r.voice().isPlaying());  // the player is far
  r.Put("Player", 2.5f);
  EXPECT_TRUE(r.alert().breathAudioPlaying);
  EXPECT_TRUE(r.voice().isPlaying());
  EXPECT_EQ(r.voice().clip.name, "breathing");
  EXPECT_NEAR(r.voice().volume(), 0.5f, 1e-5);
  r.Put("Zombie", -80);  // gone: silent at once
  EXPECT_FALSE(r.alert().breathAudioPlaying);
  EXPECT_FALSE(r.voice().isPlaying());
  r.Put("Zombie", -2);  // back, with the player still near
  EXPECT_TRUE(r.voice().isPlaying());
  // The player leaves: the breathing goes on and follows the zombie.
  r.Put("Player", 8);
  r.Put("Zombie", -1);
  EXPECT_TRUE(r.voice().isPlaying());
  EXPECT_NEAR(r.voice().volume(), 1 - 0.5f / 3, 1e-5);
}

TEST(SaveAlert, WithRadiusZeroThePersonStaysSilentEvenWithThePlayerOnIt) {
  Rescue r;
  r.alert().SetRadius(0);
  r.Put("Player", 0);
  r.t.Step(3);
  EXPECT_FALSE(r.call().isPlaying());
  EXPECT_EQ(r.text(), "");
  EXPECT_TRUE(r.Pulses().empty());
  EXPECT_TRUE(r.motor().personSaved.empty());
  r.alert().SetRadius(2);  // after a scripted scene
  r.t.Step();
  EXPECT_EQ(r.text(), "!");
  EXPECT_EQ(r.motor().personSaved.size(), 1u);
}

TEST(SaveAlert, StopAlertSilencesAndDarkensThePersonUntilSensingComesBack) {
  Rescue r;
  Light2D* glow = GameObject::Find("Survivor")->GetComponent<Light2D>();
  ASSERT_TRUE(glow && glow->enabled());
  auto* body = GameObject::Find("Survivor")->GetComponent<SpriteRenderer>();
  const Color alive = body->color;
  r.Put("Zombie", -2);
  r.Put("Player", -2.5f);
  ASSERT_TRUE(r.voice().isPlaying());
  r.alert().StopAlert();
  EXPECT_EQ(r.text(), "");
  EXPECT_FALSE(r.call().isPlaying());
  EXPECT_FALSE(r.voice().isPlaying());
  EXPECT_FALSE(glow->enabled()) << "a body glowing green reads as a survivor";
  EXPECT_NE(body->color, alive) << "drawn grey while dead";
  r.Put("Player", -0.6f);
  EXPECT_EQ(r.text(), "");
  EXPECT_FALSE(r.following());
  EXPECT_TRUE(r.motor().personSaved.empty());
  r.alert().SetCanDetect(true);  // brought back by a return to the checkpoint
  EXPECT_TRUE(glow->enabled());
  EXPECT_EQ(body->color, alive);
}

}  // namespace
}  // namespace noctel
