/*
 * Takes a coffin through three states held in flags: hidden, revealed by a wave, and emptied by
 * RewardPlayer. The wave starts a fade whose end allows opening, while Update tests the player's
 * range each frame to drive the open panel. RewardPlayer checks all the flags and the range, reads
 * the stored souls, and only then pays out and changes the coffin's look.
 */
#include "level/Chest.h"

#include <optional>

#include "core/Encrpt.h"
#include "level/PlayerRange.h"
#include "meta/Achievement.h"
#include "meta/AdSystem.h"
#include "meta/SoulsBalance.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/DebugDraw.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/MenuNav.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(Chest)

namespace {

// The comma expression registers the drawing during static initialisation and yields true; the
// constant exists just to make that happen.
[[maybe_unused]] const bool kRangeCircles =
    (DebugDraw::AddSource([](World&) {
       for (Chest* c : FindObjectsOfType<Chest>())
         DebugDraw::Circle(c->transform().position().xy(), c->radius, Color::white());
     }),
     true);

// Null both when no object has the tag and when the object lacks the component, so the helpers
// below skip missing interface parts.
template <class T>
T* Tagged(const char* tag) {
  GameObject* go = GameObject::FindWithTag(tag);
  return go ? go->GetComponent<T>() : nullptr;
}

void SetTagged(const char* tag, const std::string& text) {
  if (Text* label = Tagged<Text>(tag)) label->text = text;
}

void EnableTagged(const char* tag) {
  if (Image* image = Tagged<Image>(tag)) image->SetEnabled(true);
}

}  // namespace

void Chest::Start() {
  audioSource = GetComponent<AudioSource>();
  sprite_ = GetComponent<SpriteRenderer>();
  if (Material* m = mat()) m->SetFloat("_FadeAmount", 1);
}

void Chest::Update() { PlayerOnRange(); }

// Refreshes playerOnRange at each call, so RewardPlayer, which calls it too, judges the player's
// place at that moment and not the last frame's.
bool Chest::PlayerOnRange() {
  playerOnRange = PlayerInRange(transform().position().xy(), radius, saviorLayer);
  const bool available = playerOnRange && coffinIsRevealed && !rewardGiven;
  if (openActionPanel) Speech::ShowAction(*openActionPanel, available);
  return available;
}

void Chest::OnTriggerEnter2D(Collider2D& other) {
  GameObject& entrant = other.gameObject();
  if (!entrant.CompareTag("wave")) return;
  Destroy(&entrant);  // a coffin swallows every wave that reaches it
  Debug::Log("Collision");
  if (coffinIsRevealed) return;
  // Set before the fade starts, so a second wave during it is swallowed without restarting the
  // fade, the sound or the message.
  coffinIsRevealed = true;
  if (audioSource) audioSource->PlayOneShot(soundToPlay);
  StartCoroutine(RevealChest());
  Speech::Tell("ChestFound_id");
  if (achievement) Achievement::UnlockNoctelAchievement(achievementName);
}

Routine Chest::RevealChest() {
  co_await UntilPast(kRevealSeconds, [this](float elapsed) {
    // Falls from 1 towards 0 over the two seconds: at 0.5 s it is 0.75.
    if (Material* m = mat()) m->SetFloat("_FadeAmount", 1 - elapsed / kRevealSeconds);
  });
  canOpenChest = true;
}

void Chest::RewardPlayer() {
  if (!canOpenChest || !coffinIsRevealed || rewardGiven || !PlayerOnRange()) return;
  // The total is read before the coffin opens: one that cannot be read keeps the souls inside,
  // rather than opening the coffin for nothing.
  Encrpt* encrpt = Encrpt::encrpt.get();
  if (!encrpt) {
    Debug::LogError("No Encrpt in this scene: the souls stay in the coffin");
    return;
  }
  const std::string digits = souls::StoredDigits(*encrpt);
  // Nothing stored yet counts as 0 souls; digits that don't parse give no value and end in the
  // refusal below.
  const std::optional<int> held = digits.empty() ? std::optional<int>(0) : souls::Parse(digits);
  if (!held) {
    Debug::LogError("The stored souls cannot be read: the souls stay in the coffin");
    return;
  }

  // From here on a second call returns at the first test, so the souls are paid once.
  rewardGiven = true;
  if (MenuNav* panel = Tagged<MenuNav>("ObjectFound")) panel->OpenPanel();
  EnableTagged("AwardObj");
  SetTagged("AwardQty", std::to_string(awardQty));
  SetTagged("FoundObjTxt", kFoundText);
  EnableTagged("SafeUI");

  const int total = souls::SaturatingAdd(*held, awardQty);
  souls::Store(*encrpt, total);
  souls::Show(total);
  SetTagged("AwardQtySup", std::to_string(awardQtySup));

  if (AdSystem* ads = FindObjectOfType<AdSystem>()) ads->SetAwardQtySup(awardQtySup);
  // Only the solid boxes go; trigger boxes stay on and can still meet later waves.
  for (BoxCollider2D* box : gameObject().GetComponents<BoxCollider2D>())
    if (!box->isTrigger) box->SetEnabled(false);
  if (sprite_) sprite_->sprite = chestOpened;
}

}  // namespace noctel
