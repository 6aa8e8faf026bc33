/*
 * Runs an exit door that a wave reveals and that the player wins at by coming near. Update tests
 * the range each frame, and stopUpdate lets one approach count once. A door without keys wins at
 * once; the other kind first takes in the needed people following the player, keeping its count
 * between approaches, and wins when it is complete.
 */
#include "level/DoorReveal.h"

#include "core/KeyPref.h"
#include "level/CheckPoint.h"
#include "level/LevelText.h"
#include "level/PlayerRange.h"
#include "meta/Achievement.h"
#include "meta/GameUtilization.h"
#include "meta/GoogReview.h"
#include "platform/Application.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "platform/nav/AIPath.h"
#include "player/Life.h"
#include "player/PlayerMotor.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(DoorReveal)

namespace {

// A player killed on the doorstep wins nothing and delivers no one.
bool PlayerAlive() {
  const PlayerMotor* motor = PlayerMotor::playerMotor.get();
  // Without a motor or a Life component the player counts as alive, so the door still works.
  const Life* life = motor ? motor->GetComponent<Life>() : nullptr;
  return !life || !life->dead;
}

}  // namespace

void DoorReveal::Start() {
  if (sprite) sprite->SetEnabled(false);
  audioSource = GetComponent<AudioSource>();
  light = GetComponentInChildren<Light2D>();
  if (light) light->intensity = 0;
  keysNumb = static_cast<int>(keys.size());
}

void DoorReveal::OnTriggerEnter2D(Collider2D& other) {
  GameObject& entrant = other.gameObject();
  if (!entrant.CompareTag("wave")) return;
  Destroy(&entrant);
  if (!doorIsRevealed) {
    doorIsRevealed = true;
    if (audioSource) audioSource->PlayOneShot(soundToPlay);
    if (light) light->intensity = 1;
    Speech::Tell("DoorFound_id");
  }
  // Outside the test above, so a door whose flag was already set when Start hid the sprite is
  // still shown by a wave.
  if (sprite) sprite->SetEnabled(true);
}

void DoorReveal::Update() { DetectPlayer(); }

void DoorReveal::DetectPlayer() {
  playerOnRange = PlayerInRange(transform().position().xy(), radius, saviorLayer);
  // A dead player leaves stopUpdate unset, so the test is simply made again in the next frame.
  if (doorIsRevealed && playerOnRange && !winStatus && !stopUpdate && PlayerAlive()) {
    stopUpdate = true;
    if (needKey)
      TakeDelivery();
    else
      WinAlone();
  }
  if (!playerOnRange) stopUpdate = false;  // the next approach counts again
}

void DoorReveal::WinAlone() {
  Win();
  if (!achievement) return;
  // Just these two names unlock anything here, and NoDieToday also needs a stored death count of
  // 0.
  if (achievementName == QuestName::TheFirstDoor) {
    Achievement::UnlockNoctelAchievement(QuestName::TheFirstDoor);
  } else if (achievementName == QuestName::NoDieToday &&
             PlayerPrefs::GetInt(KeyName(KeyPref::deathCount)) == 0) {
    Achievement::UnlockNoctelAchievement(QuestName::NoDieToday);
  }
}

void DoorReveal::TakeDelivery() {
  PlayerMotor* motor = PlayerMotor::playerMotor.get();
  if (motor) {
    for (KeyToCollect& k : keys) {
      for (KeyToCollect& s : motor->personSaved) {
        // Tested inside the inner loop, so a person listed twice among the saved is counted once.
        // With two keys, bringing the first person shows 1 of 2; on the next approach that key is
        // skipped and the second person completes the count.
        if (k.keyUsed || !k.keyPerson || s.keyPerson != k.keyPerson) continue;
        if (auto* agent = k.keyPerson->GetComponent<AIPath>())
          agent->canMove = false;  // stays at the door
        k.keyUsed = true;
        s.keyUsed = true;
        ++keyFound;
        // Comes after the agent is stopped and moves the checkpoint to the player, once for each
        // person delivered, so a later death doesn't undo the delivery's positions.
        if (CheckPoint* checkPoint = CheckPoint::checkPoint.get()) checkPoint->SetCheckPoint();
      }
    }
  }
  // A door that needs keys but lists none compares 0 with 0 and wins at the first approach.
  if (keyFound == keysNumb) {
    Win();
    if (askReview)
      if (GoogReview* review = FindObjectOfType<GoogReview>(true)) review->AskReview();
  } else {
    ShowCount(systemInfoTxt.get(), kMessageKey, keyFound, keysNumb);
  }
}

void DoorReveal::Win() {
  // Ends detection for good, since DetectPlayer tests it before acting.
  winStatus = true;
  if (win) {
    win->SetActive(true);
    Speech::SpeakPanel(*win);
  }
  // The event joins scene name and version: scene "Level3" at version "1.2" is sent as
  // "Level3_1.2".
  if (GameUtilization* analytics = GameUtilization::gameUtilization.get())
    analytics->EventLevelEnd_AnalyticsFB(SceneManager::GetActiveScene().name + "_" +
                                         Application::version());
}

}  // namespace noctel
