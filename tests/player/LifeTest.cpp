// Deaths by a zombie's touch: the player's (counted once, the screen darkens to the death colour
// over 2 s, swipes stop, then the defeat panel) and a person's (only a sound, then silence).
#include <gtest/gtest.h>

#include "core/KeyPref.h"
#include "platform/PlayerPrefs.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Physics2D.h"
#include "platform/services/Analytics.h"
#include "player/Life.h"
#include "player/Swipe.h"
#include "senses/SaveAlert.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Stages deaths in a small scene and checks everything that follows from them. A zombie stands at
// the origin while the player and a person wait far to its left, so nothing touches until a test
// moves one of them and runs a frame. Life then reacts to the contact, and the results are read
// from the overlay, the defeat panel, the Swipe component, the recorded sounds, the saved death
// count and the analytics log.
constexpr const char* kScene = R"({"objects": [
  {"id": "managers", "name": "Managers", "components": [{"type": "GameUtilization"}]},
  {"id": "ui", "name": "LevelUI", "components": [{"type": "Canvas"}]},
  {"id": "overlay", "name": "DeathOverlay", "tag": "backgroundDie", "parent": "ui",
   "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false, "fields": {"color": [0, 0, 0, 0]}}]},
  {"id": "defeat", "name": "LoosePanel", "tag": "Loose", "parent": "ui", "active": false,
   "components": [{"type": "RectTransform"}]},
  {"id": "swipe", "name": "Swipe", "components": [{"type": "Swipe"}]},
  {"id": "player", "name": "Player", "tag": "Player", "layer": "player", "position": [-50, 0],
   "components": [
     {"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
     {"type": "CircleCollider2D", "fields": {"radius": 0.3}},
     {"type": "AudioSource", "fields": {"clip": "heartbeat_slow", "loop": true, "spatial": false}},
     {"type": "Life", "fields": {"lost": "defeat", "deathClip": "death"}}]},
  {"id": "zombie", "prefab": "Zombie", "name": "Hall Zombie", "position": [0, 0]},
  {"id": "person", "prefab": "Person", "name": "Survivor", "position": [-20, 0]}
]})";

// Holds a fresh world with the scene loaded, and gives short access to what the deaths change. The
// accessors look their objects up on each call and do not check for null, so they need the names
// used in the scene.
struct Deaths {
  TestWorld t;
  Deaths() {
    std::string error;
    EXPECT_TRUE(t.Load(kScene, &error)) << error;
    // The id becomes the first part of the value reported with each death, so it must be known
    // before anyone dies.
    PlayerPrefs::SetString("playerId", "abc");
    t.Step();
  }
  Life& life() { return *GameObject::Find("Player")->GetComponent<Life>(); }
  Image& overlay() { return *GameObject::Find("DeathOverlay")->GetComponent<Image>(); }
  bool defeatShown() { return life().lost->activeSelf(); }
  Swipe& swipe() { return *FindObjectOfType<Swipe>(); }
  int deaths() { return PlayerPrefs::GetInt(KeyName(KeyPref::deathCount)); }
  // Physics is told of the new position before the frame runs, so that the contact is found in
  // that same frame, which therefore counts as the first of the fade.
  void Put(const char* name, float x, double dt = TestWorld::kFrame) {
    GameObject::Find(name)->transform.SetPosition({x, 0});
    Physics2D::SyncTransforms();
    t.Step(1, dt);
  }
  // Counts from the start of the world, so a later check includes the sounds of earlier deaths.
  int OneShots(const std::string& clip) {
    int n = 0;
    for (auto& r : t.world.GetSystem<AudioSystem>()->recorder()->RecordsOf(MixerOp::OneShot))
      n += r.clip == clip;
    return n;
  }
  std::vector<AnalyticsEvent> DeadEvents() {
    std::vector<AnalyticsEvent> out;
    for (auto& e : Analytics::ReadLog())
      if (e.name == "Dead") out.push_back(e);
    return out;
  }
};

TEST(Life, AZombiesTouchKillsThePlayerOnceAndEveryTouchIsReported) {
  Deaths d;
  AudioSource& heart = *GameObject::Find("Player")->GetComponent<AudioSource>();
  ASSERT_TRUE(heart.isPlaying());
  d.Put("Player", 0.4f);
  EXPECT_TRUE(d.life().dead);
  EXPECT_EQ(d.deaths(), 1);
  EXPECT_FALSE(heart.isPlaying());  // the heartbeat is cut for the death sound
  EXPECT_EQ(d.OneShots("death"), 1);
  EXPECT_FALSE(d.swipe().enabled());
  EXPECT_TRUE(d.overlay().enabled());
  // One frame of 1/60 s is under a hundredth of the 2 s fade.
  EXPECT_LT(d.overlay().color.a, 0.05f);  // the fade has only begun
  EXPECT_FALSE(d.defeatShown());
  d.t.StepSeconds(1);
  EXPECT_NEAR(d.overlay().color.a, 0.5f, 0.02f);
  EXPECT_FALSE(d.defeatShown());
  d.t.StepSeconds(1.1);
  EXPECT_EQ(d.overlay().color, d.life().backColor);
  EXPECT_TRUE(d.defeatShown());

  // The dead player touched again: no second death, one more report.
  d.Put("Player", -50);
  // Moving away first makes this a new contact rather than the old one going on.
  d.Put("Player", 0.4f);
  EXPECT_EQ(d.deaths(), 1);
  EXPECT_EQ(d.OneShots("death"), 1);
  // The reported value joins the player's id, the scene, the version and the name of the zombie
  // that made the touch.
  const std::string value =
      "abc_" + SceneManager::GetActiveScene().name + "_" + Application::version() + "_Hall Zombie";
  EXPECT_EQ(d.DeadEvents(),
            (std::vector<AnalyticsEvent>(2, AnalyticsEvent{"Dead", "dead", value})));
}

TEST(Life, TheOverlayReachesTheDeathColourOnTheLastFrameOfTheFadeThenThePanelShows) {
  struct Case {
    double dt;
    int fadeFrames;  // frames until 2 s of frame time have passed, the touch's included
  };
  // The fade ends on the first frame that brings the sum to 2 s: eight frames of 0.25 s make
  // exactly 2, six of 0.3 s only 1.8 and seven 2.1, two of 0.7 s only 1.4 and three 2.1.
  for (Case c : {Case{0.25, 8}, Case{0.3, 7}, Case{0.7, 3}}) {
    Deaths d;
    const Color full = d.life().backColor;
    d.Put("Player", 0.4f, c.dt);
    // The touch has used one frame, so this stops one frame before the end: with 0.25 s, 1 + 6
    // frames make 1.75 s. The next frame brings the full colour, and the panel follows one frame
    // after that.
    d.t.Step(c.fadeFrames - 2, c.dt);
    EXPECT_NE(d.overlay().color, full) << c.dt;
    d.t.Step(1, c.dt);
    EXPECT_EQ(d.overlay().color, full) << c.dt;
    EXPECT_FALSE(d.defeatShown()) << c.dt;
    d.t.Step(1, c.dt);
    EXPECT_TRUE(d.defeatShown()) << c.dt;
  }
}

TEST(Life, ASecondDeathAfterARevivalFadesAgainFromTransparentAndCountsAgain) {
  Deaths d;
  d.Put("Player", 0.4f);
  d.t.StepSeconds(2.2);
  ASSERT_TRUE(d.defeatShown());
  // What a return to the checkpoint does.
  d.life().dead = false;
  d.life().lost->SetActive(false);
  d.overlay().SetEnabled(false);
  d.swipe().SetEnabled(true);
  // The player has to leave the zombie, as the second death needs a new contact.
  d.Put("Player", -50);
  d.t.Step(3);
  EXPECT_EQ(d.overlay().color, d.life().backColor);  // untouched while alive
  d.Put("Player", 0.4f);
  EXPECT_EQ(d.deaths(), 2);
  EXPECT_EQ(d.OneShots("death"), 2);
  EXPECT_TRUE(d.overlay().enabled());
  // The overlay still held the full death colour from the first time, so a low alpha shows that
  // the fade was restarted from transparent and did not go on from the old colour.
  EXPECT_LT(d.overlay().color.a, 0.05f);
  EXPECT_FALSE(d.swipe().enabled());
}

TEST(Life, APersonKilledOnlyCriesThenFallsSilentAndTheGameGoesOn) {
  Deaths d;
  SaveAlert& alert = *GameObject::Find("Survivor")->GetComponent<SaveAlert>();
  d.Put("Player", -18);  // within the call
  ASSERT_TRUE(alert.audiosource->isPlaying());
  // The zombie now overlaps the person at -20 but stays 2.2 units from the player at -18, so only
  // the person is touched.
  d.Put("Hall Zombie", -20.2f);
  // This is the person's own Life, not the player's that d.life() returns; the checks below keep
  // the two apart.
  Life& life = *alert.life;
  EXPECT_TRUE(life.dead);
  EXPECT_TRUE(alert.breathAudioPlaying);  // the zombie arrived with the player near
  EXPECT_FALSE(alert.enabled());          // sensing stops at the death
  EXPECT_EQ(d.OneShots("death"), 1);
  EXPECT_EQ(d.deaths(), 0);
  EXPECT_FALSE(d.life().dead);
  EXPECT_TRUE(d.swipe().enabled());
  EXPECT_FALSE(d.overlay().enabled());
  EXPECT_TRUE(d.DeadEvents().empty());
  // The person goes silent about 2 s after the touch: detection is still on at 1.9 s and off at
  // 2.1 s, when the text is emptied and both sounds have stopped.
  d.t.StepSeconds(1.9);
  EXPECT_TRUE(alert.canDetect);
  d.t.StepSeconds(0.2);
  EXPECT_FALSE(alert.canDetect);
  EXPECT_EQ(alert.alertText->text, "");
  EXPECT_FALSE(alert.audiosource->isPlaying());
  EXPECT_FALSE(alert.personAudioVoice->isPlaying());
  EXPECT_FALSE(d.defeatShown());
}

}  // namespace
}  // namespace noctel
