#pragma once
// Camera shakes: each shake has a magnitude, a roughness (how fast it jitters), a fade-in and a
// fade-out time. The summed offset of every running shake is applied to the main camera (the
// scene object tagged "MainCamera") in LateUpdate, after the camera has followed the player,
// and taken off again at the end of the frame, so game logic always sees the camera at rest.
// Driven by frame time; each shake's noise starts at a point drawn from the seeded Random.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Reflection.h"

namespace noctel {

class CameraShakeInstance {
 public:
  CameraShakeInstance(float magnitude, float roughness, float fadeInTime, float fadeOutTime);

  float magnitude, roughness;
  float fadeInTime, fadeOutTime;
  uint64_t startFrame = 0;  // frame it was started in; it counts time from the next one

  // Advances by dt seconds; returns this frame's shake in -magnitude..magnitude on each axis
  // (x, y and roll), already faded.
  Vec3 Update(double dt);
  // 0..1: rising over fadeInTime, then falling over fadeOutTime.
  float fade() const { return fade_; }
  bool finished() const { return finished_; }
  // Starts fading out now (over fadeOutTime) wherever the fade stands.
  void StartFadeOut();

 private:
  Vec3 seed_;
  double elapsed_ = 0, phase_ = 0;
  double outStart_ = 0;  // when the fade-out began, and from which fade
  float outFrom_ = 1;
  float fade_ = 0;
  bool fadingOut_ = false;
  bool finished_ = false;
};

class CameraShaker : public Component {
  NOCTEL_COMPONENT(CameraShaker)
 public:
  Vec2 positionInfluence{0.15f, 0.15f};  // world units of offset per unit of magnitude
  float rotationInfluence = 0;           // degrees of roll per unit of magnitude

  static void Reflect(TypeBuilder<CameraShaker>& t) {
    t.Field("positionInfluence", &CameraShaker::positionInfluence)
        .Field("rotationInfluence", &CameraShaker::rotationInfluence);
  }

  // The scene's shaker; when there is none, one is added to the main camera (null without one).
  static CameraShaker* Instance();

  std::shared_ptr<CameraShakeInstance> ShakeOnce(float magnitude, float roughness, float fadeInTime,
                                                 float fadeOutTime);
  const std::vector<std::shared_ptr<CameraShakeInstance>>& shakes() const { return shakes_; }
  // The offset applied in this frame's LateUpdate (zero outside the frame's end).
  Vec3 currentOffset() const { return offset_; }
  float currentRoll() const { return roll_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Takes this frame's offset off the camera, if the camera still stands where the shake put it.
  void RemoveOffset();

 private:
  Ref<GameObject> Camera();

  std::vector<std::shared_ptr<CameraShakeInstance>> shakes_;
  Ref<GameObject> camera_;
  Ref<GameObject> shaken_;  // the camera holding an offset, until the frame ends
  Vec3 restPosition_, shakenPosition_;
  float restRotation_ = 0, shakenRotation_ = 0;
  Vec3 offset_;
  float roll_ = 0;
};

}  // namespace noctel
