// Locked doors: hidden until a wave, opened by the rescued people they need, the count shown
// otherwise, the slide onto the marker and the path grid after it.
#include <gtest/gtest.h>

#include "DoorsKit.h"
#include "level/DoorLocked.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/LocalizationSystem.h"
#include "ui/Speech.h"

namespace noctel::doors_test {
namespace {

// The door stands across the corridor at x = 6; its trigger reaches one cell to each side. The
// leaf slides up onto the marker at (6, 1).
std::string Door(const std::string& fields) {
  return R"(
  {"id": "door", "name": "Locked Door", "layer": "trigger", "position": [6, 0],
   "components": [{"type": "BoxCollider2D", "fields": {"size": [3, 1], "isTrigger": true}},
                  {"type": "AudioSource", "fields": {"playOnAwake": false, "spatial": false}},
                  {"type": "DoorLocked", "fields": {"door": "leaf", "doorFinalPos": "open", "sprite": ["leaf"],
                                                    "light": "glow", "systemInfoTxt": "status", "doorOpenClip": "door", )" +
         fields + R"(}}]},
  {"id": "leaf", "name": "Leaf", "parent": "door", "layer": "wall",
   "components": [{"type": "BoxCollider2D"}, {"type": "SpriteRenderer", "fields": {"sprite": "door_locked"}}]},
  {"id": "glow", "name": "Glow", "parent": "door", "components": [{"type": "Light2D"}]},
  {"id": "open", "name": "Open", "position": [6, 1]})";
}
const char* const kNeedsBoth =
    R"("needKey": true, "keys": [{"keyPerson": "anna"}, {"keyPerson": "ben"}])";

struct LockedDoor : DoorsLevel {
  explicit LockedDoor(const std::string& fields = kNeedsBoth) : DoorsLevel(Door(fields)) {
    door = FindObjectOfType<DoorLocked>();
  }
  void Reveal() { Wave({7, 0}); }
  // The player walks into the trigger area from outside it.
  void Touch() {
    Put(player(), {3, 0});
    Put(player(), {5, 0});
  }
  Vec3 LeafAt() { return Named("Leaf").transform.position(); }
  DoorLocked* door = nullptr;
};

TEST(DoorLocked, HiddenUntilTheFirstWaveWhichItSwallowsAndLaterWavesPass) {
  LockedDoor d;
  EXPECT_FALSE(d.Named("Leaf").GetComponent<SpriteRenderer>()->enabled());
  EXPECT_EQ(d.Named("Glow").GetComponent<Light2D>()->intensity, 0);
  EXPECT_EQ(d.door->keysNumb, 2);

  d.Rescue("Anna");
  d.Rescue("Ben");
  d.Touch();  // not revealed yet: no reaction at all
  EXPECT_TRUE(d.StatusLines().empty());
  EXPECT_FALSE(d.door->doorUnlocked);
  d.Put(d.player(), {2, 0});

  EXPECT_FALSE(d.Wave({7, 0}));
  EXPECT_TRUE(d.door->doorIsRevealed);
  EXPECT_TRUE(d.Named("Leaf").GetComponent<SpriteRenderer>()->enabled());
  EXPECT_EQ(d.Named("Glow").GetComponent<Light2D>()->intensity, 1);
  Ref<GameObject> second = d.Wave({7.4f, 0.3f});
  EXPECT_TRUE(second && !second->destroying());
}

TEST(DoorLocked, WithEveryoneItNeedsItOpensAtTheFirstTouchOntoItsMarkerAndTheGridFollows) {
  LockedDoor d;
  d.Reveal();
  d.Rescue("Ben");
  d.Rescue("Anna");  // the order of the rescue does not matter
  EXPECT_EQ(d.Corridor()[6], '#');
  d.Touch();
  EXPECT_TRUE(d.door->doorUnlocked);
  EXPECT_EQ(d.door->keyFound, 2);
  EXPECT_TRUE(d.StatusLines().empty());
  EXPECT_EQ(d.Named("Locked Door").GetComponent<AudioSource>()->playingOneShots(), 1);

  d.t.StepSeconds(0.5);
  EXPECT_NEAR(d.LeafAt().y, 0.5f, 0.05f);
  EXPECT_EQ(d.Corridor()[6], '#');  // the grid changes once the slide is over
  d.t.StepSeconds(0.6);
  EXPECT_EQ(d.LeafAt(), (Vec3{6, 1, 0}));
  EXPECT_EQ(d.Corridor()[6], '.');

  // A later touch repeats neither the sound nor the slide.
  d.t.StepSeconds(2);
  d.Touch();
  EXPECT_EQ(d.Named("Locked Door").GetComponent<AudioSource>()->playingOneShots(), 0);
  EXPECT_EQ(d.LeafAt(), (Vec3{6, 1, 0}));
}

// The count is kept between touches: each touch adds the needed people present, up to the
// total, so one of two people brings the door open at the second touch.
TEST(DoorLocked, TouchedWithSomeOfThePeopleTheCountAddsUpOverTouchesUntilItOpens) {
  LockedDoor d;
  d.Reveal();
  d.Touch();  // nobody yet: nothing to add
  d.Rescue("Anna");
  d.Touch();
  EXPECT_EQ(d.StatusLines(),
            (std::vector<std::string>{"Bring the survivors: 0/2", "Bring the survivors: 1/2"}));
  EXPECT_FALSE(d.door->doorUnlocked);
  EXPECT_EQ(d.door->keyFound, 1);

  d.Touch();  // still only Anna: the count reaches 2 and the door opens
  EXPECT_TRUE(d.door->doorUnlocked);
  EXPECT_EQ(d.door->keyFound, 2);
  EXPECT_EQ(d.StatusLines().size(), 2u);
  EXPECT_EQ(d.Named("Locked Door").GetComponent<AudioSource>()->playingOneShots(), 1);

  d.Touch();  // the count never goes past the total
  EXPECT_EQ(d.door->keyFound, 2);
}

TEST(DoorLocked, TheCountIsShownInTheDevicesLanguage) {
  LockedDoor d;
  Application::SetLanguageCode("es");
  d.Reveal();
  d.Touch();
  EXPECT_EQ(d.StatusLines(), (std::vector<std::string>{"Trae a los supervivientes: 0/2"}));
}

TEST(DoorLocked, PeopleOtherThanTheNeededOnesDoNotCount) {
  LockedDoor d(R"("needKey": true, "keys": [{"keyPerson": "anna"}])");
  d.Reveal();
  d.Rescue("Ben");
  d.Touch();
  EXPECT_EQ(d.StatusLines(), (std::vector<std::string>{"Bring the survivors: 0/1"}));
  EXPECT_FALSE(d.door->doorUnlocked);
}

TEST(DoorLocked, ADoorNeedingNobodyOpensAtTheFirstTouchAfterTheReveal) {
  for (const char* fields :
       {R"("needKey": true)", R"("needKey": false, "keys": [{"keyPerson": "anna"}])"}) {
    SCOPED_TRACE(fields);
    LockedDoor d(fields);
    d.Touch();
    EXPECT_FALSE(d.door->doorUnlocked);
    EXPECT_TRUE(d.door->gameObject().activeSelf());
    d.Put(d.player(), {2, 0});
    d.Reveal();
    d.Touch();
    d.t.StepSeconds(1.1);
    EXPECT_TRUE(d.StatusLines().empty());
    EXPECT_EQ(d.Corridor()[6], '.');  // slid away, or vanished: the way is open to paths either way
  }
}

TEST(DoorLocked, WithoutPeopleItVanishesWithItsLeafAndTriggerAtTheTouch) {
  LockedDoor d(R"("needKey": false)");
  d.Reveal();
  d.Touch();
  EXPECT_FALSE(d.door->gameObject().activeSelf());
  EXPECT_FALSE(d.door->doorUnlocked);
  EXPECT_EQ(d.Corridor()[6], '.');
}

// Audio-only play: the reveal, which only the picture showed, is said once; the count of the
// status line is said as its parts; a person who starts following says so.
TEST(DoorLocked, InAudioOnlyModeTheRevealThePeopleCountAndAFollowerAreSaid) {
  LockedDoor d;
  LocalizationSystem::Reset();
  PlayerPrefs::SetInt(Speech::kAudioOnlyKey, 1);
  d.Reveal();
  d.Wave({7.4f, 0.3f});
  d.Rescue("Anna");
  d.Touch();
  d.t.StepSeconds(8);
  d.Put(d.player(), {1, 2});
  d.t.StepSeconds(3);
  std::vector<std::string> said;
  for (auto& r : d.t.world.GetSystem<AudioSystem>()->recorder()->RecordsOf(MixerOp::OneShot))
    if (r.source == Speech::kVoiceName) said.push_back(std::string(r.clip));
  EXPECT_EQ(said, (std::vector<std::string>{"DoorFound_id", "KeyNeed_id", "num_1", "num_2",
                                            "PersonFollows_id"}));
  LocalizationSystem::Reset();
}

}  // namespace
}  // namespace noctel::doors_test
