#pragma once
// A coffin hidden in the dark. Invisible until a sonar wave touches it; it then fades in over two
// seconds with its sound (and may unlock an achievement), and the player standing close can open
// it: its souls go to the stored total, the found-object panel shows them and offers the bonus
// that the get-more video adds, and the coffin shows its opened picture.
#include <string>

#include "meta/QuestName.h"
#include "platform/ReadOnlyField.h"
#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace noctel {

class Chest : public Component {
  NOCTEL_COMPONENT(Chest)
 public:
  static constexpr float kRevealSeconds = 2;
  static constexpr const char* kFoundText = "You found Souls";

  int awardQty = 0;
  int awardQtySup = 0;  // the bonus offered through the get-more video
  AssetRef<AudioClip> soundToPlay;
  AssetRef<Sprite> chestOpened;
  Ref<GameObject> openActionPanel;
  float radius = 1;
  std::string saviorLayer;
  bool achievement = false;
  QuestName achievementName = QuestName::BlindTreasure;
  bool coffinIsRevealed = false;
  Ref<Collider2D> playerOnRange;
  bool rewardGiven = false;
  Ref<AudioSource> audioSource;
  bool canOpenChest = false;   // the fade-in has finished
  bool chestIsOpened = false;  // kept for the level data; nothing reads it

  // The sprite's own material ("_FadeAmount" 1 hides the coffin, 0 shows it), found at start.
  Material* mat() const { return sprite_ ? &sprite_->GetMaterial() : nullptr; }

  // The range test: shows the open panel only while the coffin is revealed and still closed.
  bool PlayerOnRange();
  void RewardPlayer();

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<Chest>& t) {
    t.Field("awardQty", &Chest::awardQty)
        .Field("awardQtySup", &Chest::awardQtySup)
        .Field("soundToPlay", &Chest::soundToPlay)
        .Field("chestOpened", &Chest::chestOpened)
        .Field("openActionPanel", &Chest::openActionPanel)
        .Field("radius", &Chest::radius)
        .Field("saviorLayer", &Chest::saviorLayer)
        .Field("achievement", &Chest::achievement)
        .Field("achievementName", &Chest::achievementName)
        .Field("coffinIsRevealed", &Chest::coffinIsRevealed)
        .Field("playerOnRange", &Chest::playerOnRange)
        .Field("rewardGiven", &Chest::rewardGiven)
        .Field("audioSource", &Chest::audioSource);
    ReadOnlyField(t, "mat", [](const Chest& c, Json& out) { DumpMaterialOrNull(c.mat(), out); });
    t.Field("canOpenChest", &Chest::canOpenChest)
        .Field("chestIsOpened", &Chest::chestIsOpened)
        .Op("RewardPlayer", &Chest::RewardPlayer);
  }

 private:
  Routine RevealChest();
  Ref<SpriteRenderer> sprite_;
};

}  // namespace noctel
