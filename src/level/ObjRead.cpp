/*
 * Tests the player's range on every update to show or hide the read button, and again before
 * opening the parchment.
 */
#include "level/ObjRead.h"

#include "level/Parchment.h"
#include "level/PlayerRange.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(ObjRead)

bool ObjRead::PlayerOnRange() {
  playerOnRange = PlayerInRange(transform().position().xy(), radius, saviorLayer);
  const bool near = static_cast<bool>(playerOnRange);
  if (openActionPanel) Speech::ShowAction(*openActionPanel, near);
  return near;
}

void ObjRead::Update() { PlayerOnRange(); }

void ObjRead::OpenParchment() {
  // Tested afresh, so a press after the player has left opens nothing.
  if (!PlayerOnRange()) return;
  parchmentOpened = true;
  if (Parchment* reader = FindObjectOfType<Parchment>()) reader->RevealWrittings(letterId);
}

}  // namespace noctel
