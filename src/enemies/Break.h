#pragma once
// A breakable object: while the player stands in its trigger area a break button shows; breaking
// it smashes it with a sound and a fading flash, swaps its picture, opens its cell, leaves a noise
// that listening zombies hear, and may release souls or a parchment.
#include <string>

#include "platform/Assets.h"
#include "platform/Reflection.h"
#include "platform/SceneFile.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Light2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "senses/WaveResponse.h"

namespace noctel {

class Break : public Component {
  NOCTEL_COMPONENT(Break)
 public:
  Ref<GameObject> objToBreak;
  Ref<GameObject> BreakActionPanel;
  Ref<AudioSource> audioSource;
  AssetRef<AudioClip> breakClip;
  Ref<Light2D> lightObj;
  Ref<BoxCollider2D> objCollider;
  Ref<SpriteRenderer> objRenderer;
  AssetRef<Sprite> brockenSprite;
  PrefabRef waveSound;
  bool useTreasure = false;
  PrefabRef treasure;
  bool souls = false;
  std::string letter_id;  // empty: none
  int qty = 0;
  Ref<WaveResponse> objWaveResponse;
  bool soundEmitted = false;
  bool objBroken = false;

  // The break noise is waiting to be heard; a zombie that hears it clears it.
  bool SoundEmitted() const { return soundEmitted; }
  void SetSoundEmitted(bool on) { soundEmitted = on; }
  bool ObjBroken() const { return objBroken; }

  void BreakObject();

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<Break>& t) {
    t.Field("objToBreak", &Break::objToBreak)
        .Field("BreakActionPanel", &Break::BreakActionPanel)
        .Field("audioSource", &Break::audioSource)
        .Field("breakClip", &Break::breakClip)
        .Field("lightObj", &Break::lightObj)
        .Field("objCollider", &Break::objCollider)
        .Field("objRenderer", &Break::objRenderer)
        .Field("brockenSprite", &Break::brockenSprite)
        .Field("waveSound", &Break::waveSound)
        .Field("useTreasure", &Break::useTreasure)
        .Field("treasure", &Break::treasure)
        .Field("souls", &Break::souls)
        .Field("letter_id", &Break::letter_id)
        .Field("qty", &Break::qty)
        .Field("objWaveResponse", &Break::objWaveResponse)
        .Field("soundEmitted", &Break::soundEmitted)
        .Field("objBroken", &Break::objBroken)
        .Op("BreakObject", &Break::BreakObject);
  }

 private:
  Routine FadeLight();
  void ShowPanel(bool on);
  void ReleaseTreasure();
};

}  // namespace noctel
