/*
 * Fires a scare once: the first player entry sets cinematicPlayerd, which turns later entries
 * away, and a missing door, sound source, shaker or pop-up skips only its own effect.
 */
#include "enemies/SlamDoor.h"

#include "enemies/ScareZones.h"
#include "platform/physics/Collider2D.h"
#include "platform/services/CameraShaker.h"

namespace noctel {

NOCTEL_REGISTER(SlamDoor)

void SlamDoor::Start() { audioSource = GetComponent<AudioSource>(); }

void SlamDoor::OnTriggerEnter2D(Collider2D& other) {
  if (cinematicPlayerd || !other.gameObject().CompareTag("Player")) return;
  if (door) door->TriggeredCloseDoor(doorSlamClip, closeDuration);
  if (audioSource) audioSource->PlayOneShot(jumpScareClip);
  cinematicPlayerd = true;
  if (CameraShaker* shaker = CameraShaker::Instance())
    shaker->ShakeOnce(magn, rough, fadeIn, fadeOut);
  if (objectPopUp) objectPopUp->SetActive(true);
}

namespace {
// Initialising this constant registers the outline drawing; its value is not used.
[[maybe_unused]] const bool kZoneOutlines = AddScareZoneOutlines<SlamDoor>();
}  // namespace

}  // namespace noctel
