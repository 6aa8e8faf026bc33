// The exit door: its reveal by waves, the range test, deliveries of the rescued people (each a
// checkpoint), the win with its panel, analytics, rating dialog or achievement, and the credits
// that open once after the win.
#include <gtest/gtest.h>

#include "DoorsKit.h"
#include "core/KeyPref.h"
#include "level/DoorReveal.h"
#include "meta/Achievement.h"
#include "platform/Application.h"
#include "platform/World.h"
#include "platform/nav/AIPath.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Analytics.h"
#include "ui/DisplayCredit.h"

namespace noctel::doors_test {
namespace {

// The exit at (10, 0), the player's range 1.2 around it; with a rating dialog and the credits.
std::string Exit(const std::string& fields) {
  // `fields` is pasted last, right after a comma, so it must hold at least one entry and neither
  // begin nor end with a comma. The win panel, the rating dialog and the credits panel all start
  // inactive, so finding one active later means that something in play opened it.
  return R"(
  {"id": "exit", "name": "Exit Door", "layer": "trigger", "position": [10, 0],
   "components": [{"type": "BoxCollider2D", "fields": {"isTrigger": true}},
                  {"type": "AudioSource", "fields": {"playOnAwake": false, "spatial": false}},
                  {"type": "DoorReveal", "fields": {"sprite": "picture", "soundToPlay": "door", "win": "winPanel",
                                                    "systemInfoTxt": "status", "radius": 1.2, "saviorLayer": "player", )" +
         fields + R"(}}]},
  {"id": "picture", "name": "Picture", "parent": "exit", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "exit_door"}}]},
  {"id": "glow", "name": "Glow", "parent": "exit", "components": [{"type": "Light2D"}]},
  {"id": "winPanel", "name": "WinPanel", "parent": "ui", "active": false, "components": [{"type": "RectTransform"}]},
  {"id": "review", "name": "Review", "parent": "ui", "components": [{"type": "GoogReview", "fields": {"Container": "dialog"}}]},
  {"id": "dialog", "name": "RatingDialog", "parent": "review", "active": false, "components": [{"type": "RectTransform"}]},
  {"id": "credits", "name": "Credits", "parent": "ui",
   "components": [{"type": "MenuNav", "fields": {"panelToOpen": ["creditsPanel"]}}, {"type": "DisplayCredit", "fields": {"doorReveal": "exit"}}]},
  {"id": "creditsPanel", "name": "CreditsPanel", "parent": "credits", "active": false, "components": [{"type": "RectTransform"}]})";
}
const char* const kNeedsBoth =
    R"("needKey": true, "askReview": true, "keys": [{"keyPerson": "anna"}, {"keyPerson": "ben"}])";

// Loads a corridor with the exit door in it and records the achievements unlocked while it lives.
// Each instance builds its own level, so a test can create several one after another.
struct ExitDoor : DoorsLevel {
  explicit ExitDoor(const std::string& fields = kNeedsBoth) : DoorsLevel(Exit(fields)) {
    door = FindObjectOfType<DoorReveal>();
    unlocks = Achievement::OnEventUnlockAchievement.Subscribe(
        [this](QuestName q) { unlocked.push_back(q); });
  }
  // The event is static and outlives the fixture, while the handler holds `this`. Without this
  // call, an unlock in a later case of the same run would write into a destroyed object.
  ~ExitDoor() { Achievement::OnEventUnlockAchievement.Unsubscribe(unlocks); }
  void Reveal() { Wave({9.6f, 0}); }
  // Goes out of range first, so that every call is a new arrival even when the player already
  // stands at the door: x = 6 is 4 units from the exit, x = 9 is 1 unit, inside the radius of 1.2.
  void Approach() {
    Put(player(), {6, 0});
    Put(player(), {9, 0});
  }
  // Reads the object's own switch, not that of its parents. A name that is not found also gives
  // false, so a misspelt name would satisfy an EXPECT_FALSE.
  bool Active(const char* name) {
    for (auto& go : t.world.objects())
      if (go && go->name == name) return go->activeSelf();
    return false;
  }
  bool Moves(const char* person) { return Named(person).GetComponent<AIPath>()->canMove; }
  // Picks the level-end events out of the whole log, in log order. The checks for exactly one
  // event need a log that starts empty for each fixture.
  std::vector<AnalyticsEvent> LevelEnds() {
    std::vector<AnalyticsEvent> out;
    for (auto& e : Analytics::ReadLog())
      if (e.name == "Story_LevelEnd") out.push_back(e);
    return out;
  }
  DoorReveal* door = nullptr;
  std::vector<QuestName> unlocked;
  StaticEvent<QuestName>::Token unlocks = 0;
};

TEST(ExitDoor, HiddenUntilAWaveAndEveryWaveIsSwallowedAndShowsThePicture) {
  ExitDoor d(R"("needKey": false)");
  SpriteRenderer& picture = *d.Named("Picture").GetComponent<SpriteRenderer>();
  EXPECT_FALSE(picture.enabled());
  EXPECT_EQ(d.Named("Glow").GetComponent<Light2D>()->intensity, 0);
  d.Approach();  // not revealed: no reaction
  EXPECT_FALSE(d.door->WinStatus());
  d.Put(d.player(), {6, 0});

  d.Reveal();
  EXPECT_TRUE(d.door->doorIsRevealed);
  EXPECT_TRUE(picture.enabled());
  EXPECT_EQ(d.Named("Glow").GetComponent<Light2D>()->intensity, 1);
  EXPECT_EQ(d.Named("Exit Door").GetComponent<AudioSource>()->playingOneShots(), 1);
  // Hidden by hand, so that the next wave has something to show again.
  picture.SetEnabled(false);
  // Gives the first sound time to end; a count of 0 after the second wave then means that no new
  // one was started.
  d.t.StepSeconds(2);
  EXPECT_FALSE(d.Wave({9.8f, 0.2f}));
  EXPECT_TRUE(picture.enabled());
  EXPECT_EQ(d.Named("Exit Door").GetComponent<AudioSource>()->playingOneShots(),
            0);  // the sound was once
}

TEST(ExitDoor, PeopleDeliveredOneByOneStopAtTheDoorAreCheckpointsAndWinTheLevelWhenAllHaveCome) {
  ExitDoor d;
  d.Reveal();
  d.Rescue("Anna");
  d.Approach();
  EXPECT_FALSE(d.Moves("Anna"));
  EXPECT_TRUE(d.Moves("Ben"));
  // The delivery is marked on both sides: in the door's own list and in the player's, where Anna
  // is entry 0 because she was rescued first.
  EXPECT_TRUE(d.door->keys[0].keyUsed);
  EXPECT_TRUE(d.motor().personSaved[0].keyUsed);
  EXPECT_EQ(d.StatusLines(),
            (std::vector<std::string>{"Checkpoint reached", "Bring the survivors: 1/2"}));
  // The checkpoint is where the player stood on arrival, not the door's own position at (10, 0).
  EXPECT_EQ(CheckPoint::checkPoint->checkPos, (Vec2{9, 0}));
  d.t.Step(30);  // standing still in range: once only
  EXPECT_EQ(d.StatusLines().size(), 2u);
  EXPECT_FALSE(d.door->WinStatus());

  // Back again with Anna only: nobody new, the count again.
  d.Approach();
  // Anna's entry is already used, so the count stays at 1. The locked door differs: there the same
  // person is counted again at the next touch.
  EXPECT_EQ(d.door->keyFound, 1);
  EXPECT_EQ(d.StatusLines().back(), "Bring the survivors: 1/2");

  d.Rescue("Ben");
  d.Approach();  // delivered and won in the frame of the arrival
  EXPECT_TRUE(d.door->WinStatus());
  EXPECT_EQ(d.door->keyFound, 2);
  EXPECT_FALSE(d.Moves("Ben"));
  EXPECT_TRUE(d.Active("RatingDialog"));
  EXPECT_FALSE(d.Active("CreditsPanel"));  // the rating dialog first, alone
  EXPECT_FALSE(d.Active("WinPanel"));
  EXPECT_TRUE(d.t.Logged("Called by the button WIN to ask review"));
  // An ASSERT, because the next check reads element 0.
  ASSERT_EQ(d.LevelEnds().size(), 1u);
  EXPECT_EQ(d.LevelEnds()[0].value,
            "abc_" + SceneManager::GetActiveScene().name + "_" + Application::version());
  // These fields name no achievement, so the win unlocks none.
  EXPECT_TRUE(d.unlocked.empty());

  d.t.Step(10);
  d.Approach();  // won: nothing more
  EXPECT_EQ(d.LevelEnds().size(), 1u);
}

// The same door wins in every row; only the unlock differs. NoDieToday needs a death count of 0,
// so 1 death gives nothing, while TheFirstDoor is unlocked even with 3. TheFirstRescue is not
// given by a door that needs nobody, and with `needKey` true and no keys the level is won without
// an achievement.
TEST(ExitDoor, ADoorWithoutPeopleWinsAtOnceAndMayUnlockItsAchievement) {
  struct Case {
    const char* fields;
    int deaths;
    std::vector<QuestName> unlocked;
  };
  const Case cases[] = {
      {R"("needKey": false, "achievement": true, "achievementName": "TheFirstDoor")",
       3,
       {QuestName::TheFirstDoor}},
      {R"("needKey": false, "achievement": true, "achievementName": "NoDieToday")",
       0,
       {QuestName::NoDieToday}},
      {R"("needKey": false, "achievement": true, "achievementName": "NoDieToday")", 1, {}},
      {R"("needKey": false, "achievement": true, "achievementName": "TheFirstRescue")", 0, {}},
      {R"("needKey": false, "achievement": false, "achievementName": "TheFirstDoor")", 0, {}},
      {R"("needKey": false, "askReview": true)", 0, {}},
      {R"("needKey": true, "achievement": true, "achievementName": "TheFirstDoor")",
       0,
       {}},  // no people needed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    ExitDoor d(c.fields);
    // Must be stored before the approach, since the win happens within it and the unlock depends
    // on this number.
    PlayerPrefs::SetInt(KeyName(KeyPref::deathCount), c.deaths);
    d.Reveal();
    d.Approach();
    EXPECT_TRUE(d.door->WinStatus());
    EXPECT_TRUE(d.Active("CreditsPanel"));  // the win panel waits until the credits are closed
    EXPECT_FALSE(d.Active("WinPanel"));
    EXPECT_EQ(d.unlocked, c.unlocked);
    EXPECT_FALSE(d.Active("RatingDialog"));  // only a delivery of people asks for a rating
    EXPECT_EQ(d.LevelEnds().size(), 1u);
  }
}

TEST(ExitDoor, TheCreditsOpenOnceFromTheFrameOfTheWin) {
  ExitDoor d(R"("needKey": false)");
  d.Reveal();
  d.t.StepSeconds(3);
  EXPECT_FALSE(d.Active("CreditsPanel"));  // not won: never
  d.Approach();
  ASSERT_TRUE(d.door->WinStatus());
  EXPECT_TRUE(d.Active("CreditsPanel"));
  EXPECT_TRUE(d.Named("Credits").GetComponent<DisplayCredit>()->creditDisplayed);
  // The door stays won during the 30 frames that follow, so credits that opened on the win status
  // alone would come back.
  d.Named("CreditsPanel").SetActive(false);  // closed by the player
  d.t.Step(30);
  EXPECT_FALSE(d.Active("CreditsPanel"));
}

}  // namespace
}  // namespace noctel::doors_test
