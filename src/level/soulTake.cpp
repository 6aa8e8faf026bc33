#include "level/soulTake.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "core/Encrpt.h"
#include "core/KeyPref.h"
#include "core/PlayerPrefSave.h"
#include "level/PlayerRange.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(soulTake)

namespace {

int ClampToInt(long long v) {
  return static_cast<int>(
      std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The stored total. A balance never stored yet counts as none; one that does not unscramble to
// a number gives nothing, so that the take can leave it untouched.
std::optional<long long> StoredSouls(Encrpt& encrpt) {
  const std::string stored = PlayerPrefs::GetString(KeyName(KeyPref::ssss));
  if (stored.empty()) return 0;
  const std::string plain = encrpt.DecryptC(stored);
  long long v = 0;
  const char* end = plain.data() + plain.size();
  auto [at, ec] = std::from_chars(plain.data(), end, v);
  if (ec != std::errc() || at != end) return std::nullopt;
  return v;
}

}  // namespace

void soulTake::SetQty(int value_i) {
  awardQty = value_i;
  if (qtyTxt) qtyTxt->text = "+" + std::to_string(value_i);
}

bool soulTake::PlayerOnRange() {
  playerOnRange = PlayerInRange(transform().position().xy(), radius, saviorLayer);
  const bool available = playerOnRange && !objectTaken;
  if (openActionPanel) Speech::ShowAction(*openActionPanel, available);
  return available;
}

void soulTake::Update() { PlayerOnRange(); }

void soulTake::RewardPlayer() {
  if (objectTaken || !PlayerOnRange()) return;
  Encrpt* encrpt = Encrpt::encrpt.get();
  if (!encrpt) {
    Debug::LogError("No Encrpt in this scene: the souls stay in the pickup");
    return;
  }
  const std::optional<long long> current = StoredSouls(*encrpt);
  if (!current) {
    Debug::LogError("The stored souls cannot be read: the souls stay in the pickup");
    return;
  }
  objectTaken = true;
  const int total = ClampToInt(ClampToInt(*current) + static_cast<long long>(awardQty));
  PlayerPrefSave::SaveStringPref(KeyName(KeyPref::ssss), encrpt->EncrptN(total));
  if (GameObject* display = GameObject::FindWithTag("SoulsQty"))
    if (auto* text = display->GetComponent<Text>()) text->text = std::to_string(total);
  Speech::TellCount("Souls_id", total);
  // The panel may belong to the level's interface: a taken pickup must not leave its button behind.
  if (openActionPanel) openActionPanel->SetActive(false);
  Destroy(&gameObject());
}

}  // namespace noctel
