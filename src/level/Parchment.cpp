#include "level/Parchment.h"

#include "ui/MenuNav.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(Parchment)

void Parchment::Start() {
  audioSource = GetComponent<AudioSource>();
  if (!txtLabel) return;
  txtAnim = txtLabel->GetComponent<Typewriter>();
  txtLocalizer = txtLabel->GetComponent<TextLocaliserUI>();
  if (txtAnim) {
    Ref<Text> label = txtLabel;
    txtAnim->SetTextSink([label](const std::string& shown) {
      if (label) label->text = shown;
    });
  }
}

void Parchment::SetFade(float amount) {
  if (Material* m = parchmentBrailleMat()) m->SetFloat("_FadeAmount", amount);
}

void Parchment::RevealWrittings(const std::string& txtId_i) {
  // A new reading replaces one still running: the earlier text must never type out over it,
  // and its fade must not carry on over the new braille.
  StopAllCoroutines();
  if (fade_) fade_->Cancel();
  fade_.reset();
  if (auto* nav = GetComponent<MenuNav>()) nav->OpenPanel();
  if (txtAnim) txtAnim->ShowText("");
  if (txtLabel) txtLabel->text.clear();
  if (audioSource) audioSource->PlayOneShot(turnPageClip);
  SetFade(0);
  StartCoroutine(FadeBraille(txtId_i));
}

void Parchment::Test() { RevealWrittings(letterId); }

Routine Parchment::FadeBraille(std::string txtId_i) {
  co_await Countdown(kBrailleShown);
  if (audioSource) audioSource->PlayOneShot(revealClip);
  if (parchmentBrailleMat())
    fade_ = Tweens::To(
        *this,
        [this] {
          return parchmentBrailleMat() ? parchmentBrailleMat()->GetFloat("_FadeAmount") : 1.f;
        },
        [this](float v) { SetFade(v); }, 1, kBrailleFade);
  StartCoroutine(ShowWrittings(txtId_i));
}

Routine Parchment::ShowWrittings(std::string txtId_i) {
  co_await Countdown(kWritingDelay);
  std::string text =
      txtLocalizer ? txtLocalizer->TranslateDynamically(txtId_i).value_or("") : txtId_i;
  // Heard as it types: a new reading cuts the one before.
  Speech::Speak(txtId_i, true);
  if (txtAnim)
    txtAnim->ShowText(text);
  else if (txtLabel)
    txtLabel->text = text;
}

}  // namespace noctel
