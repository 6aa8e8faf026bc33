#include "senses/WaveResponse.h"

#include "platform/physics/Collision2D.h"
#include "senses/waveMotor.h"

namespace noctel {

NOCTEL_REGISTER(WaveResponse)

void WaveResponse::Start() { audioSource = GetComponent<AudioSource>(); }

void WaveResponse::OnCollisionEnter2D(const Collision2D& collision) {
  if (!enabled() || !collision.gameObject || !collision.gameObject->CompareTag("wave")) return;
  Destroy(collision.gameObject);
  // The physics always reports a point; should it not, the wave's own place stands in for it.
  Vec2 point = collision.contactCount() > 0 ? collision.GetContact(0).point
                                            : collision.gameObject->transform.position().xy();
  if (audioSource) audioSource->PlayOneShot(waveResponseSound);
  if (GameObject* echo = Instantiate(wavePrefab, point, -180))
    if (auto* motor = echo->GetComponent<waveMotor>()) motor->impact = true;
}

}  // namespace noctel
