// The checkpoint: the player's start first, then checkpoint areas (the player's point only) and
// SetCheckPoint (the player's point and where every person stands and goes).
#include <gtest/gtest.h>

#include "core/FlowKit.h"
#include "platform/Application.h"
#include "ui/LocalizationSystem.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {
namespace {

using flow_test::At;
using flow_test::FlowLevel;

// The level data puts the player at (1, 0) and the person at (4, 3, -1), so the values expected
// here are those of the scene as loaded, before anyone has moved.
TEST(CheckPoint, AtStartTheCheckpointIsThePlayersStartAndEveryPersonIsRecorded) {
  FlowLevel l;
  CheckPoint& cp = l.checkPoint();
  EXPECT_EQ(CheckPoint::checkPoint.get(), &cp);
  EXPECT_EQ(cp.checkPos, (Vec2{1, 0}));
  ASSERT_EQ(cp.allPersonToSave.size(), 1u);
  EXPECT_EQ(cp.allPersonToSave[0].get(), &l.alert());
  ASSERT_EQ(cp.personToSave.size(), 1u);
  const KeyToCollect& record = cp.personToSave[0];
  EXPECT_EQ(record.keyPerson.get(), &l.person());
  EXPECT_EQ(record.personPos, (Vec3{4, 3, -1}));
  // Nobody follows the player yet, so the record holds no target. After a rescue, SetCheckPoint
  // stores the player here instead.
  EXPECT_EQ(record.playerTarget.get(), nullptr);
  EXPECT_FALSE(record.keyUsed);
}

TEST(CheckPoint, ACheckpointAreaMovesOnlyThePlayersPointAndShowsItsName) {
  FlowLevel l;
  // The person must be following first. Otherwise the record checked at the end would be the same
  // whether or not the area had recorded anyone.
  l.Rescue();
  ASSERT_EQ(l.personTarget().get(), &l.player());
  LocalizationSystem::GetLocalisedValue("");  // the table is read (and logs so) before the capture
  Debug::StartCapture();
  l.Put(l.player(), {8.2f, 0.1f});
  CheckPoint& cp = l.checkPoint();
  EXPECT_EQ(cp.checkPos, (Vec2{8, 0}));  // the area's own position, not the player's
  EXPECT_EQ(l.StatusLines(), (std::vector<std::string>{"Blue Door"}));
  EXPECT_EQ(l.t.LogLines(), (std::vector<std::string>{"CheckPoint"}));
  // The follower is not recorded by an area.
  EXPECT_EQ(cp.personToSave[0].personPos, (Vec3{4, 3, -1}));
  EXPECT_EQ(cp.personToSave[0].playerTarget.get(), nullptr);
}

TEST(CheckPoint, AnAreaNamedInTheTableShowsItsNameInThePlayersLanguage) {
  EXPECT_EQ(CheckPoint::AreaNameKey("Store Room"), "CheckpointStoreRoom_id");
  FlowLevel l;
  // FlowLevel's constructor sets the language to "en", so the switch has to come after it.
  Application::SetLanguageCode("fr");
  GameObject* area = nullptr;
  for (GameObject* o : GameObject::FindGameObjectsWithTag("CheckPoint")) area = o;
  ASSERT_TRUE(area);
  // The rename comes after loading, so the text must be looked up from the name the area has when
  // the player enters.
  area->name = "Store Room";
  l.Put(l.player(), {8.2f, 0.1f});
  EXPECT_EQ(l.StatusLines(), (std::vector<std::string>{"Réserve"}));
  LocalizationSystem::language = LocalizationSystem::Language::English;  // process-wide
}

TEST(CheckPoint, AreasOfAnotherTagAndASecondEntryChangeNothingMore) {
  FlowLevel l;
  l.Put(l.player(), {11, 0});  // the untagged area
  EXPECT_EQ(l.checkPoint().checkPos, (Vec2{1, 0}));
  EXPECT_TRUE(l.StatusLines().empty());
  EXPECT_FALSE(l.t.Logged("CheckPoint"));

  l.Put(l.player(), {8, 0});
  // This takes the player out of the area, so that the next move counts as a second entry rather
  // than a move within it.
  l.Put(l.player(), {5, 0});
  l.Put(l.player(), {8.3f, 0});  // in again
  EXPECT_EQ(l.checkPoint().checkPos, (Vec2{8, 0}));
  // Staying inside is no new entry.
  l.t.Step(10);
  // Two entries give two lines, even though the second left the checkpoint where it was; the ten
  // frames spent inside add none.
  EXPECT_EQ(l.StatusLines().size(), 2u);
}

TEST(CheckPoint, SetCheckPointTakesThePlayersPositionAndRecordsThePeople) {
  FlowLevel l;
  l.Rescue();
  l.Put(l.player(), {6.4f, 2.6f});
  l.t.StepSeconds(1);  // the follower catches up
  l.checkPoint().SetCheckPoint();
  CheckPoint& cp = l.checkPoint();
  EXPECT_EQ(cp.checkPos, At(l.player()));
  EXPECT_EQ(l.StatusLines(), (std::vector<std::string>{"Checkpoint reached"}));
  const KeyToCollect& record = cp.personToSave[0];
  EXPECT_EQ(record.personPos, l.person().transform.position());
  // The person's starting place (4, 3) is about 2.43 away from (6.4, 2.6), so a distance below 1
  // shows that the record was taken anew.
  EXPECT_LT(Vec2::Distance(record.personPos.xy(), At(l.player())), 1.f);
  EXPECT_EQ(record.playerTarget.get(), &l.player());
  EXPECT_FALSE(record.keyUsed);
}

TEST(CheckPoint, SetCheckPointShowsTheMessageInTheDevicesLanguage) {
  FlowLevel l;
  Application::SetLanguageCode("fr");
  l.checkPoint().SetCheckPoint();
  EXPECT_EQ(l.StatusLines(), (std::vector<std::string>{"Point de contrôle atteint"}));
}

TEST(CheckPoint, WithoutAStatusTextOrATranslatorTheCheckpointStillMoves) {
  FlowLevel l;
  Destroy(l.Named("SystemInfo").GetComponent<TextLocaliserUI>());
  // The frame lets the destruction finish before the checkpoint looks for its translator.
  l.t.Step();
  l.Put(l.player(), {3, 0});
  l.checkPoint().SetCheckPoint();
  EXPECT_EQ(l.checkPoint().checkPos, (Vec2{3, 0}));
  EXPECT_TRUE(l.StatusLines().empty());  // no key shown in place of a message

  Destroy(&l.Named("SystemInfo"));
  Destroy(&l.person());
  l.t.Step();
  l.Put(l.player(), {8, 0});
  EXPECT_EQ(l.checkPoint().checkPos, (Vec2{8, 0}));
  // With the status object and the person both gone, the area and the direct call must each still
  // work. The player stands at (8, 0), so both lead to the same point.
  l.checkPoint().SetCheckPoint();
  EXPECT_EQ(l.checkPoint().checkPos, (Vec2{8, 0}));
  EXPECT_EQ(l.checkPoint().personToSave.size(), 1u);  // the record stays; its person is gone
}

TEST(CheckPoint, ASecondCheckpointDestroysItsOwnObjectWithAnError) {
  FlowLevel l;
  // The capture starts once the level is built, so the exact comparison below sees only what the
  // second checkpoint logs.
  Debug::StartCapture();
  GameObject* other = l.t.Create("Another player");
  other->AddComponent<CheckPoint>();
  // Checked before any frame runs: the newcomer is turned away while it is being added, and the
  // shared reference never moves to it.
  EXPECT_EQ(CheckPoint::checkPoint.get(), &l.checkPoint());
  EXPECT_EQ(Debug::Captured(),
            (std::vector<LogLine>{{LogLevel::Error, "CheckPoint is destroyed"}}));
  l.t.Step();
  EXPECT_EQ(GameObject::Find("Another player"), nullptr);
}

}  // namespace
}  // namespace noctel
