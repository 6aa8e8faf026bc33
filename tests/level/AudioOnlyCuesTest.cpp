// Audio-only play: what only the picture shows of a level object is said. A take button that
// comes up in reach says its label once, not every frame; the new souls total follows a take.
#include <gtest/gtest.h>

#include "LootKit.h"
#include "level/soulTake.h"
#include "platform/audio/AudioSystem.h"
#include "ui/LocalizationSystem.h"
#include "ui/Speech.h"

namespace noctel::loot_test {
namespace {

using Names = std::vector<std::string>;

const char* kPickup = R"(
  {"id": "pickup", "name": "Pickup", "position": [3, 0],
   "components": [{"type": "soulTake", "fields": {"openActionPanel": "panel", "awardQty": 40,
                                                  "radius": 1.2, "saviorLayer": "player"}}]},
  {"id": "panel", "name": "TakePanel", "active": false},
  {"id": "take", "name": "TakeLabel", "parent": "panel",
   "components": [{"type": "Text"}, {"type": "TextLocaliserUI", "fields": {"key": "Take_id"}}]})";

struct Cues {
  explicit Cues(const char* setting) {
    Application::SetLanguageCode("en");
    LocalizationSystem::Reset();
    PlayerPrefs::SetInt(setting, 1);
    EXPECT_TRUE(t.Load(Scene(kPickup)));
    StoreSouls(1200);
    t.Step();
  }
  ~Cues() { LocalizationSystem::Reset(); }
  Names Said() {
    Names out;
    for (auto& r : t.world.GetSystem<AudioSystem>()->recorder()->RecordsOf(MixerOp::OneShot))
      if (r.source == Speech::kVoiceName) out.push_back(std::string(r.clip));
    return out;
  }
  TestWorld t;
};

TEST(AudioOnlyCues, ATakeButtonInReachSaysItsLabelOnceEachTimeItComesUp) {
  Cues c(Speech::kAudioOnlyKey);
  PutPlayer(c.t, {3, 0});
  c.t.StepSeconds(2);
  EXPECT_EQ(c.Said(), Names{"Take_id"});
  PutPlayer(c.t, {0, 0});
  c.t.StepSeconds(0.5);
  PutPlayer(c.t, {3, 0});
  c.t.StepSeconds(2);
  EXPECT_EQ(c.Said(), (Names{"Take_id", "Take_id"}));
}

TEST(AudioOnlyCues, ATakeSaysTheNewSoulsTotal) {
  Cues c(Speech::kAudioOnlyKey);
  PutPlayer(c.t, {3, 0});
  c.t.StepSeconds(2);
  FindObjectOfType<soulTake>()->RewardPlayer();
  c.t.StepSeconds(6);
  EXPECT_EQ(c.Said(), (Names{"Take_id", "Souls_id", "num_1000", "num_200", "num_40"}));
}

// With the screen in sight, only shown texts are spoken: the button that comes up is seen.
TEST(AudioOnlyCues, SpeakingTextsAloneSaysNoneOfThem) {
  Cues c(Speech::kSpeakTextsKey);
  PutPlayer(c.t, {3, 0});
  c.t.StepSeconds(1);
  FindObjectOfType<soulTake>()->RewardPlayer();
  c.t.StepSeconds(3);
  EXPECT_EQ(c.Said(), Names{});
}

}  // namespace
}  // namespace noctel::loot_test
