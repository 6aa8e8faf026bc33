/*
 * Each frame the exit's joined people are counted afresh, and the line is rewritten and spoken
 * only when that count differs from the one shown. The label stays blank while there is no exit,
 * no need for people, or the level is won.
 */
#include "level/SurvivorsNeed.h"

#include "level/LevelText.h"
#include "platform/World.h"
#include "player/PlayerMotor.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(SurvivorsNeed)

void SurvivorsNeed::Start() {
  if (!label) label = GetComponent<Text>();
  if (label) label->text.clear();
  if (!exit) exit = FindObjectOfType<DoorReveal>();
}

void SurvivorsNeed::Update() {
  if (!label || !exit || !exit->needKey || exit->keys.empty() || exit->winStatus) {
    if (label) label->text.clear();
    return;
  }
  const int now = Joined(*exit);
  // joined starts at -1, so even a first count of 0 differs and gets shown.
  if (now == joined) return;
  joined = now;
  label->text =
      CountText(*this, DoorReveal::kMessageKey, joined, static_cast<int>(exit->keys.size()));
  Speech::SpeakShown(label->text);
}

// The exit's people in the player's list: following, or already delivered.
int SurvivorsNeed::Joined(const DoorReveal& door) const {
  const PlayerMotor* motor = PlayerMotor::playerMotor.get();
  if (!motor) return 0;
  int count = 0;
  // An exit entry counts once at most, even if the player's list holds that person twice.
  for (const KeyToCollect& k : door.keys)
    for (const KeyToCollect& s : motor->personSaved)
      if (k.keyPerson && s.keyPerson == k.keyPerson) {
        ++count;
        break;
      }
  return count;
}

}  // namespace noctel
