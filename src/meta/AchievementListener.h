#pragma once
// One row of the achievement panel, and the keeper of the catalogue's progress: it counts steps,
// unlocks achievements (stored, reported to the game services, announced by a pop-up that slides
// in, stays and slides away) and gives a row's reward once.
//
// Every listener hears both events, but each raise changes the catalogue once: the first live
// listener to have subscribed (the run-long pop-up among the managers) applies it and shows the
// pop-up; the others only show their rows.
#include <cstdint>
#include <deque>
#include <string>

#include "meta/AchievementListenerId.h"
#include "meta/QuestName.h"
#include "platform/Assets.h"
#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace noctel {

class AchievementListener : public Component {
  NOCTEL_COMPONENT(AchievementListener)
 public:
  // The reward button's words once unlocked and once the reward is taken (rows of the table).
  static constexpr const char* kUnlockedKey = "AchievementRowUnlocked_id";
  static constexpr const char* kFinishedKey = "AchievementRowFinished_id";
  AchievementListenerId achievementListenerId;  // editor: the row's achievement
  Ref<Image> progressImg;               // editor: filled as the steps grow, full once unlocked
  Ref<RectTransform> achievementPanel;  // editor: the pop-up, moved by its anchored position
  Ref<Text> achievementTitle;           // editor: the pop-up's title
  Ref<Image> achievementImage;          // editor: the pop-up's picture
  AssetRef<AudioClip> achievementClip;  // editor: played as the pop-up slides in
  Ref<Button> buttonGet;                // editor: takes the reward; its child text shows the state
  std::string rewardName;               // stored key of the reward flag, built at start
  Ref<AudioSource> audioSource;         // its own, fetched at start
  Ref<Text> progressTxt;  // editor, may be empty: "steps/target" of a step-counted row

  static constexpr Vec2 kHidden{0, 250};
  static constexpr Vec2 kShown{0, 0};
  static constexpr float kSlide = 0.5f;
  static constexpr float kStay = 2.f;

  void QuestIncrement(QuestName questName_i, int stepToIncrement);
  void QuestUnlocker(QuestName questName_i);
  void GetReward();
  void ReinitReward() {}

  Routine PopUpUnlockedAchievement();
  Routine ShowAchievement();
  Routine DePopUpUnlockedAchievement();

  // Pop-ups waiting for the one on screen to leave.
  size_t pendingPopUps() const { return popUps_.size(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~AchievementListener() override;

  static void Reflect(TypeBuilder<AchievementListener>& t) {
    t.Field("achievementListenerId", &AchievementListener::achievementListenerId)
        .Field("progressImg", &AchievementListener::progressImg)
        .Field("achievementPanel", &AchievementListener::achievementPanel)
        .Field("achievementTitle", &AchievementListener::achievementTitle)
        .Field("achievementImage", &AchievementListener::achievementImage)
        .Field("achievementClip", &AchievementListener::achievementClip)
        .Field("buttonGet", &AchievementListener::buttonGet)
        .Field("rewardName", &AchievementListener::rewardName)
        .Field("audioSource", &AchievementListener::audioSource)
        .Field("progressTxt", &AchievementListener::progressTxt)
        .Op("GetReward", &AchievementListener::GetReward)
        .Op("ReinitReward", &AchievementListener::ReinitReward);
  }

 private:
  struct PopUp {
    std::string title;
    AssetRef<Sprite> icon;
  };
  bool Applies() const;
  void Leave();
  void ShowRow();
  void SetPanel(Vec2 anchored);
  void SetButtonText(const std::string& text, const Color* color);

  uint64_t incrementToken_ = 0, unlockToken_ = 0;
  bool subscribed_ = false;
  std::deque<PopUp> popUps_;  // the front one is on screen while popping_
  bool popping_ = false;
};

}  // namespace noctel
