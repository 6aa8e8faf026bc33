#pragma once
// The level's parchment panel: a page turns, braille shows and fades away, and the writing, in
// the player's language, is typed out in its place.
#include <memory>
#include <string>

#include "platform/Assets.h"
#include "platform/ReadOnlyField.h"
#include "platform/Reflection.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/services/Tween.h"
#include "platform/services/Typewriter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {

class Parchment : public Component {
  NOCTEL_COMPONENT(Parchment)
 public:
  static constexpr float kBrailleShown = 0.4f;  // seconds before the braille starts to fade
  static constexpr float kWritingDelay = 0.9f;  // seconds after that before the typing starts
  static constexpr float kBrailleFade = 3.5f;

  Ref<Text> txtLabel;
  Ref<GameObject> ParchmentPanel;
  Ref<Image> brailleImg;
  AssetRef<AudioClip> revealClip;
  AssetRef<AudioClip> turnPageClip;
  std::string letterId;
  Ref<AudioSource> audioSource;
  Ref<Typewriter> txtAnim;
  Ref<TextLocaliserUI> txtLocalizer;

  // The braille image's own material ("_FadeAmount" 0 shows the braille, 1 hides it).
  Material* parchmentBrailleMat() const { return brailleImg ? &brailleImg->material : nullptr; }

  void RevealWrittings(const std::string& txtId_i);
  void Test();

  void Start() override;

  static void Reflect(TypeBuilder<Parchment>& t) {
    t.Field("txtLabel", &Parchment::txtLabel)
        .Field("ParchmentPanel", &Parchment::ParchmentPanel)
        .Field("brailleImg", &Parchment::brailleImg)
        .Field("revealClip", &Parchment::revealClip)
        .Field("turnPageClip", &Parchment::turnPageClip)
        .Field("letterId", &Parchment::letterId)
        .Field("audioSource", &Parchment::audioSource)
        .Field("txtAnim", &Parchment::txtAnim)
        .Field("txtLocalizer", &Parchment::txtLocalizer)
        .Op("RevealWrittings", &Parchment::RevealWrittings)
        .Op("Test", &Parchment::Test);
    ReadOnlyField(t, "parchmentBrailleMat", [](const Parchment& p, Json& out) {
      DumpMaterialOrNull(p.parchmentBrailleMat(), out);
    });
  }

 private:
  Routine FadeBraille(std::string txtId_i);
  Routine ShowWrittings(std::string txtId_i);
  void SetFade(float amount);

  std::shared_ptr<FloatTween> fade_;
};

}  // namespace noctel
