/*
 * Carries an achievement from its event to its pop-up. A listener subscribes on waking; an
 * increment raises the catalogue's step count, stores it and, at the target, goes on to the
 * unlock, which one chosen listener applies: it marks the entry, stores and reports it, then
 * queues a pop-up. Three coroutines hand that pop-up on, sliding it in, holding it and sliding it
 * away before the next one starts. Separately, a row draws its count, bar and button from the
 * stored flags and the catalogue.
 */
#include "meta/AchievementListener.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "core/PlayerPrefSave.h"
#include "meta/Achievement.h"
#include "meta/AchievementList.h"
#include "meta/GoogleServices.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "ui/LocalizationSystem.h"
#include "ui/Speech.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {

NOCTEL_REGISTER(AchievementListener)

namespace {

// Every subscribed listener, in the order it subscribed.
std::vector<Ref<AchievementListener>>& Listeners() {
  // Built on the first call, so it does not depend on the order in which static objects of
  // different source files are initialised.
  static std::vector<Ref<AchievementListener>> all;
  return all;
}

int Saturate(long long v) {
  return static_cast<int>(
      std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A description may be a localisation key: the pop-up then speaks the player's language.
std::string Translated(const std::string& description) {
  TextLocaliserUI::ChooseLanguage(false);
  std::optional<std::string> text = LocalizationSystem::GetLocalisedValue(description);
  if (!text || text->empty()) {
    // The lookup reads the shared language setting, so English is set just for the second try and
    // the player's language is put back straight after. If English has no text either, the
    // description itself is returned.
    const auto language = LocalizationSystem::language;
    LocalizationSystem::language = LocalizationSystem::Language::English;
    text = LocalizationSystem::GetLocalisedValue(description);
    LocalizationSystem::language = language;
  }
  return text && !text->empty() ? *text : description;
}

bool StoredUnlocked(QuestName q) { return PlayerPrefs::GetInt(AchievementList::UnlockKey(q)) >= 1; }

}  // namespace

void AchievementListener::Awake() {
  // Both handlers capture this listener by plain pointer, so the tokens must be kept and given
  // back in Leave() before the object goes.
  incrementToken_ = Achievement::OnEventIncrement.Subscribe(
      [this](QuestName q, int32_t steps) { QuestIncrement(q, steps); });
  unlockToken_ =
      Achievement::OnEventUnlockAchievement.Subscribe([this](QuestName q) { QuestUnlocker(q); });
  subscribed_ = true;
  Listeners().push_back(this);
}

void AchievementListener::OnDestroy() { Leave(); }

AchievementListener::~AchievementListener() { Leave(); }

void AchievementListener::Leave() {
  // Both OnDestroy() and the destructor come here; the flag turns the second call into a no-op.
  if (!subscribed_) return;
  Achievement::OnEventIncrement.Unsubscribe(incrementToken_);
  Achievement::OnEventUnlockAchievement.Unsubscribe(unlockToken_);
  subscribed_ = false;
  auto& all = Listeners();
  // References that have become empty are swept out along with this listener.
  std::erase_if(all, [this](const Ref<AchievementListener>& l) { return !l || l.get() == this; });
}

bool AchievementListener::Applies() const {
  // An active listener comes first: an inactive one could not show its pop-up.
  const AchievementListener* first = nullptr;
  for (const auto& l : Listeners()) {
    AchievementListener* listener = l.get();
    if (!listener || !listener->subscribed_ || listener->gameObject().destroying()) continue;
    if (listener->isActiveAndEnabled()) return listener == this;
    if (!first) first = listener;
  }
  // With no active listener the first live one still applies the unlock, so it is stored at once;
  // its pop-up waits in the queue until OnEnable().
  return first == this;
}

void AchievementListener::Start() {
  audioSource = GetComponent<AudioSource>();
  const QuestName q = achievementListenerId.achievementId;
  if (StoredUnlocked(q)) achievementListenerId.unlock = true;
  rewardName = AchievementList::RewardKey(q);
  ShowRow();
}

void AchievementListener::OnEnable() {
  // A panel opened again shows what happened since; a pop-up cut short by a hidden object resumes.
  if (!started()) return;
  ShowRow();
  if (!popping_ && !popUps_.empty()) StartCoroutine(PopUpUnlockedAchievement());
}

// The front pop-up leaves the queue only after sliding away, so one that was interrupted is still
// there. Clearing the flag lets OnEnable() start it again from the beginning.
void AchievementListener::OnDisable() { popping_ = false; }

void AchievementListener::SetButtonText(const std::string& text, const Color* color) {
  if (!buttonGet) return;
  // The fixed words replace the localised "Locked": a localiser still to start must not undo them.
  if (auto* localiser = buttonGet->GetComponentInChildren<TextLocaliserUI>(true))
    if (!localiser->started()) localiser->SetEnabled(false);
  if (Text* label = buttonGet->GetComponentInChildren<Text>(true)) {
    label->text = text;
    if (color) label->color = *color;
  }
}

void AchievementListener::ShowRow() {
  const QuestName q = achievementListenerId.achievementId;
  const bool unlocked = StoredUnlocked(q);
  const bool rewarded = !rewardName.empty() && PlayerPrefs::GetInt(rewardName) >= 1;
  AchievementList* list = AchievementList::achievementList.get();
  const AchievementId* entry = list ? list->Find(q) : nullptr;

  if (progressTxt) {
    if (entry && entry->scoreToPost > 0) {
      // With a target of 10, 4 steps show "4/10" and 12 show "10/10". An achievement unlocked
      // directly after 4 steps also shows "10/10", because the stored unlock outranks the count.
      const int shown =
          unlocked ? entry->scoreToPost : std::min(entry->currentScore, entry->scoreToPost);
      progressTxt->text = std::to_string(shown) + "/" + std::to_string(entry->scoreToPost);
    } else {
      progressTxt->text.clear();
    }
  }
  if (progressImg) {
    if (unlocked || rewarded)
      progressImg->fillAmount = 1;
    else if (entry && entry->scoreToPost > 0)
      progressImg->fillAmount =
          std::clamp(static_cast<float>(entry->currentScore) / entry->scoreToPost, 0.f, 1.f);
    else
      progressImg->fillAmount = 0;
  }
  // The reward flag outranks the unlock flag, so a rewarded row gets the finished words alone. A
  // row with neither flag leaves its button as it was set up.
  if (!rewarded && unlocked) {
    if (buttonGet) buttonGet->interactable = true;
    const Color green{0, 255, 0, 1};
    SetButtonText(Translated(kUnlockedKey), &green);
  }
  if (rewarded) {
    if (buttonGet) buttonGet->interactable = false;
    SetButtonText(Translated(kFinishedKey), nullptr);
  }
}

void AchievementListener::GetReward() {
  const QuestName q = achievementListenerId.achievementId;
  // The key is normally built in Start(); building it here as well keeps the flag from being read
  // or saved under an empty key.
  if (rewardName.empty()) rewardName = AchievementList::RewardKey(q);
  // Both checks read the stored flags, not the catalogue, so a second press or a locked
  // achievement returns before anything is saved.
  if (PlayerPrefs::GetInt(rewardName) >= 1) return;
  if (!StoredUnlocked(q)) return;
  PlayerPrefSave::SaveIntPref(rewardName, 1);
  Debug::Log("Giving the player a reward");
  SetButtonText(Translated(kFinishedKey), nullptr);
}

// Every listener applies an increment, so the steps grow once per listener; an unlock that it
// brings is shown by one listener only.
void AchievementListener::QuestIncrement(QuestName questName_i, int stepToIncrement) {
  AchievementList* list = AchievementList::achievementList.get();
  if (!list) return;
  for (size_t i = 0; i < list->achievementIdList.size(); ++i) {
    AchievementId& entry = list->achievementIdList[i];
    if (entry.achievementId != questName_i || entry.unlocked) continue;
    // The sum is made in long long and then clamped: 2147483647 plus 1 stays 2147483647, where int
    // arithmetic would overflow.
    entry.currentScore = Saturate(static_cast<long long>(entry.currentScore) + stepToIncrement);
    PlayerPrefSave::SaveIntPref(AchievementList::ScoreKey(questName_i), entry.currentScore);
    if (entry.currentScore >= entry.scoreToPost) {
      // The loop runs over a copy, so a listener joining or leaving meanwhile cannot invalidate
      // the iteration. All are asked because each one decides through Applies() whether the unlock
      // is its own.
      const std::vector<Ref<AchievementListener>> all = Listeners();
      for (const Ref<AchievementListener>& l : all)
        if (l) l->QuestUnlocker(questName_i);
    }
  }
}

void AchievementListener::QuestUnlocker(QuestName questName_i) {
  if (!Applies()) return;
  AchievementList* list = AchievementList::achievementList.get();
  if (!list) return;
  for (size_t i = 0; i < list->achievementIdList.size(); ++i) {
    AchievementId& entry = list->achievementIdList[i];
    // An entry that is already unlocked is passed over, so announcing the same achievement twice
    // does not save, report or show it again.
    if (entry.achievementId != questName_i || entry.unlocked) continue;
    entry.unlocked = true;
    PlayerPrefSave::SaveIntPref(AchievementList::UnlockKey(questName_i), 1);
    GoogleServices::ReportUnlock(questName_i);
    popUps_.push_back({entry.achievementDescription, entry.icon});
    // While a pop-up is on screen the new one just waits in the queue, and the end of the slide
    // out starts it. Starting it here would have two coroutines moving the same panel.
    if (!popping_ && isActiveAndEnabled()) StartCoroutine(PopUpUnlockedAchievement());
  }
}

void AchievementListener::SetPanel(Vec2 anchored) {
  if (achievementPanel) achievementPanel->SetAnchoredPosition(anchored);
}

namespace {
Vec2 Slide(Vec2 from, Vec2 to, float t) {
  // Clamping keeps a late frame from overshooting the end. Halfway from (0, 250) to (0, 0), t =
  // 0.5 gives (0, 125).
  t = std::clamp(t, 0.f, 1.f);
  return from + (to - from) * t;
}
}  // namespace

Routine AchievementListener::PopUpUnlockedAchievement() {
  if (popUps_.empty()) co_return;
  popping_ = true;
  // The entry is only read here and stays at the front until DePopUpUnlockedAchievement() removes
  // it. This reference is used only before the first co_await, so it need not stay valid while the
  // routine is suspended.
  const PopUp& shown = popUps_.front();
  if (achievementTitle) achievementTitle->text = Translated(shown.title);
  if (achievementImage) achievementImage->sprite = shown.icon;
  if (audioSource && achievementClip) audioSource->PlayOneShot(achievementClip);
  Speech::Speak("AchievementUnlocked_id");
  Speech::Speak(shown.title);
  co_await FromStart(kSlide, [this](float t) { SetPanel(Slide(kHidden, kShown, t)); });
  SetPanel(kShown);  // rests in full view
  StartCoroutine(ShowAchievement());
}

Routine AchievementListener::ShowAchievement() {
  co_await ForSecondsFromNextFrame(kStay);
  StartCoroutine(DePopUpUnlockedAchievement());
}

Routine AchievementListener::DePopUpUnlockedAchievement() {
  co_await FromStart(kSlide, [this](float t) { SetPanel(Slide(kShown, kHidden, t)); });
  SetPanel(kHidden);
  if (!popUps_.empty()) popUps_.pop_front();
  // The flag drops before the next pop-up is started, because that routine raises it again;
  // clearing it afterwards could undo that and let a second pop-up overlap.
  popping_ = false;
  if (!popUps_.empty()) StartCoroutine(PopUpUnlockedAchievement());
}

}  // namespace noctel
