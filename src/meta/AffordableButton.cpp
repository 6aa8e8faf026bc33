#include "meta/AffordableButton.h"

#include "core/Encrpt.h"
#include "core/KeyPref.h"
#include "meta/Shop.h"
#include "meta/SoulsBalance.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace noctel {

NOCTEL_REGISTER(AffordableButton)

int AffordableButton::Price() const {
  return purchase == Purchase::beacon ? Shop::kBeaconPrice : Shop::kCheckPointPrice;
}

void AffordableButton::Update() {
  // Unscrambled only when the stored balance changes: reading it is logged.
  const std::string stored = PlayerPrefs::GetString(KeyName(KeyPref::ssss));
  if (checked_ && stored == seen_) return;
  checked_ = true;
  seen_ = stored;
  Encrpt* encrpt = Encrpt::encrpt.get();
  const std::optional<int> held = encrpt ? souls::Parse(encrpt->DecryptC(stored)) : std::nullopt;
  const bool affordable = held && *held >= Price();
  if (Button* button = GetComponent<Button>()) button->interactable = affordable;
  // The button's own picture greys by itself; its words fade with it.
  for (Text* label : gameObject().GetComponentsInChildren<Text>(true))
    label->color.a = affordable ? 1.f : kFadedLabel;
}

}  // namespace noctel
