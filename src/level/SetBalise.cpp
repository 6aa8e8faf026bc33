#include "level/SetBalise.h"

#include <limits>

#include "core/KeyPref.h"
#include "core/PlayerPrefSave.h"
#include "level/CheckPoint.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/AstarPath.h"
#include "player/Life.h"
#include "player/PlayerMotor.h"
#include "ui/Speech.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {

NOCTEL_REGISTER(SetBalise)

namespace {

// The centre of the cell the player stands on. Between two cells (mid-step) the nearer one: a
// checkpoint off the grid would put a returning player, and every later step, off the grid.
Vec3 CellOf(Vec3 at) {
  Vec3 flat{at.x, at.y, 0};
  if (AstarPath* astar = AstarPath::active.get()) {
    NNInfo nn = astar->GetNearest(flat);
    if (nn.node) return {nn.position.x, nn.position.y, 0};
  }
  return flat;
}

}  // namespace

void SetBalise::Start() {
  baliseNumb = PlayerPrefs::GetInt(KeyName(KeyPref::balise));
  ShowCount();
}

void SetBalise::ShowCount() {
  if (baliseNumbText) baliseNumbText->text = std::to_string(baliseNumb);
  Speech::TellCount("Beacons_id", baliseNumb);
}

std::optional<std::string> SetBalise::Translate(const char* key) {
  if (!systemInfoTxt) return std::nullopt;
  auto* localiser = systemInfoTxt->GetComponentInChildren<TextLocaliserUI>(true);
  std::optional<std::string> text = localiser ? localiser->TranslateDynamically(key) : std::nullopt;
  if (text && text->empty()) return std::nullopt;  // no translation: the key would mean nothing
  return text;
}

void SetBalise::SetTheBalise() {
  if (baliseNumb < 1) {
    if (std::optional<std::string> text = Translate(kNoBeaconKey)) {
      systemInfoTxt->UpdateText(*text);
      Debug::Log(*text);
    }
    return;
  }
  PlayerMotor* motor = PlayerMotor::playerMotor.get();
  GameObject* player =
      motor ? (motor->player ? motor->player.get() : &motor->gameObject()) : nullptr;
  CheckPoint* checkPoint = FindObjectOfType<CheckPoint>();
  // A beacon is spent only on a checkpoint: without a player or a checkpoint to move there is
  // none to make, and a dead player's cell is no place to come back to.
  if (!player || !checkPoint) {
    Debug::LogError(
        "SetBalise: no player or no checkpoint in this level; the beacon stays in stock");
    return;
  }
  if (const Life* life = player->GetComponent<Life>(); life && life->dead) return;

  const Vec3 cell = CellOf(player->transform.position());
  if (balisePrefab) Instantiate(balisePrefab, cell, 0);
  --baliseNumb;
  ShowCount();
  AudioSource* sound =
      motor->audioSource ? motor->audioSource.get() : motor->GetComponent<AudioSource>();
  if (sound && sonarClip) sound->PlayOneShot(sonarClip);
  checkPoint->SetCheckPoint();
  checkPoint->checkPos = cell.xy();
  PlayerPrefSave::SaveIntPref(KeyName(KeyPref::balise), baliseNumb);
}

void SetBalise::UpdateQty() {
  // No upper bound, but no wrap-round into a negative stock either.
  if (baliseNumb < std::numeric_limits<int>::max()) ++baliseNumb;
  ShowCount();
  if (std::optional<std::string> text = Translate(kAddedKey))
    systemInfoTxt->UpdateText(kAddedPrefix + *text);
  PlayerPrefSave::SaveIntPref(KeyName(KeyPref::balise), baliseNumb);
}

}  // namespace noctel
