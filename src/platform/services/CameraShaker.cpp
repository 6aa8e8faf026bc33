/*
 * Sums the running shakes into one offset and roll, puts them on the main camera in LateUpdate and
 * takes them off when the frame ends. ShakeOnce queues an instance, which computes its own fade
 * and noise until it reports itself finished and is dropped. A world system calls RemoveOffset at
 * the end of the frame; LateUpdate calls it too, before applying a new offset, so offsets cannot
 * pile up. The shaker in use is remembered in g_instance, which is cleared along with the
 * services.
 */
#include "platform/services/CameraShaker.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace noctel {

NOCTEL_REGISTER(CameraShaker)

namespace {

// Editor times are floats: a sum of frame times within their rounding counts as reaching them.
constexpr double kEpsilon = 1e-5;

Ref<CameraShaker> g_instance;

// Takes every shake's offset off its camera once the frame has been drawn.
class CameraShakeRestorer final : public WorldSystem {
 public:
  std::vector<Ref<CameraShaker>> shakers;
  void OnEndOfFrame() override {
    // Shakers destroyed since the last frame leave empty references, which are dropped here.
    std::erase_if(shakers, [](const Ref<CameraShaker>& s) { return !s; });
    for (auto& s : shakers)
      if (CameraShaker* shaker = s.get()) shaker->RemoveOffset();
  }
};

[[maybe_unused]] const bool registered =
    (World::RegisterSystemFactory(
         1000, [](World& w) { w.AddSystem(std::make_unique<CameraShakeRestorer>()); }),
     true);

// The SplitMix64 step: neighbouring integers give unrelated bits, yet the same input gives the
// same output, so the noise is repeatable. Unsigned overflow is part of it.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The slope at a lattice point, in -1..1.
double Slope(int64_t i) {
  // The shift leaves 53 bits; dividing by 2^52 gives 0 up to 2, and subtracting 1 centres that on
  // zero.
  return static_cast<double>(Mix(static_cast<uint64_t>(i)) >> 11) / 4503599627370496.0 - 1.0;
}

// Smooth 1D gradient noise in -1..1: zero on the lattice points, smooth between them.
float Noise(double x) {
  double i0 = std::floor(x);
  double f = x - i0;
  auto i = static_cast<int64_t>(i0);
  double a = Slope(i) * f, b = Slope(i + 1) * (f - 1);
  // The quintic blend has zero slope at both ends, so adjoining cells meet without a kink. At f =
  // 0.5 it gives 0.5.
  double u = f * f * f * (f * (f * 6 - 15) + 10);
  // Opposing slopes of 1 and -1 reach only 0.5 in mid-cell, hence the doubling.
  return static_cast<float>(std::clamp((a + (b - a) * u) * 2.0, -1.0, 1.0));
}

}  // namespace

CameraShakeInstance::CameraShakeInstance(float magnitude_, float roughness_, float fadeIn,
                                         float fadeOut)
    : magnitude(magnitude_), roughness(roughness_), fadeInTime(fadeIn), fadeOutTime(fadeOut) {
  // Far apart starting points, so that the axes do not move together.
  seed_ = {Random::Range(0.f, 1000.f), Random::Range(2000.f, 3000.f),
           Random::Range(4000.f, 5000.f)};
  fade_ = fadeInTime > 0 ? 0.f : 1.f;
}

// Keeps the fade reached so far as the starting level: stopped at 0.5, the shake falls from 0.5 to
// 0 over the full fadeOutTime. A second call does not restart it.
void CameraShakeInstance::StartFadeOut() {
  if (finished_ || fadingOut_) return;
  fadingOut_ = true;
  outStart_ = elapsed_;
  outFrom_ = fade_;
}

Vec3 CameraShakeInstance::Update(double dt) {
  if (finished_) return {};
  dt = std::max(dt, 0.0);
  elapsed_ += dt;
  // There is no hold at full strength: the fade-out follows the fade-in directly.
  if (!fadingOut_ && elapsed_ + kEpsilon >= fadeInTime) {
    fadingOut_ = true;
    // Counting from the planned end of the fade-in keeps any overshoot. With fadeInTime 0.1 and
    // fadeOutTime 1, an elapsed time of 0.15 gives a fade of 0.95.
    outStart_ = std::max(0.f, fadeInTime);
    outFrom_ = 1;
  }
  if (fadingOut_) {
    double left = fadeOutTime > 0 ? 1.0 - (elapsed_ - outStart_) / fadeOutTime : 0.0;
    fade_ = static_cast<float>(std::clamp(left * outFrom_, 0.0, 1.0));
    if (fadeOutTime <= 0 || elapsed_ + kEpsilon >= outStart_ + fadeOutTime) {
      fade_ = 0;
      finished_ = true;
      return {};
    }
  } else {
    // Reached only while elapsed_ is below fadeInTime, so the divisor is above zero.
    fade_ = static_cast<float>(std::clamp(elapsed_ / fadeInTime, 0.0, 1.0));
  }
  // Summed step by step, so changing roughness during a shake alters its speed without making the
  // noise jump.
  phase_ += dt * std::max(0.f, roughness);
  float amount = magnitude * fade_;
  return {Noise(seed_.x + phase_) * amount, Noise(seed_.y + phase_) * amount,
          Noise(seed_.z + phase_) * amount};
}

// Tries the remembered shaker, then one in the scene, then adds one to the main camera. A shaker
// being destroyed is not reused from the cache.
CameraShaker* CameraShaker::Instance() {
  if (CameraShaker* s = g_instance.get(); s && !s->gameObject().destroying()) return s;
  if (auto* found = FindObjectOfType<CameraShaker>()) {
    g_instance = found;
    return found;
  }
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  if (!cam) return nullptr;
  return cam->AddComponent<CameraShaker>();
}

void CameraShaker::Awake() {
  if (!g_instance || g_instance->gameObject().destroying()) g_instance = this;
  if (World* w = gameObject().world())
    if (auto* restorer = w->GetSystem<CameraShakeRestorer>()) restorer->shakers.push_back(this);
}

std::shared_ptr<CameraShakeInstance> CameraShaker::ShakeOnce(float magnitude, float roughness,
                                                             float fadeInTime, float fadeOutTime) {
  auto shake = std::make_shared<CameraShakeInstance>(magnitude, roughness, fadeInTime, fadeOutTime);
  World* w = gameObject().world();
  shake->startFrame = w ? w->frameCount() : 0;
  shakes_.push_back(shake);
  return shake;
}

Ref<GameObject> CameraShaker::Camera() {
  GameObject* cam = camera_.get();
  // Looks the camera up again once the cached one is going away, inactive or no longer tagged.
  if (!cam || cam->destroying() || !cam->activeInHierarchy() || cam->tag != "MainCamera")
    camera_ = GameObject::FindWithTag("MainCamera");
  return camera_;
}

void CameraShaker::LateUpdate() {
  RemoveOffset();
  World* w = gameObject().world();
  uint64_t frame = w ? w->frameCount() : 0;
  double dt = w ? w->deltaTime() : 0.0;
  Vec3 sum;
  // A shake started in this frame is updated with zero time, so it does not lose part of its fade
  // to a frame it did not see.
  for (auto& s : shakes_) sum += s->Update(frame > s->startFrame ? dt : 0.0);
  std::erase_if(shakes_,
                [](const std::shared_ptr<CameraShakeInstance>& s) { return s->finished(); });
  offset_ = {sum.x * positionInfluence.x, sum.y * positionInfluence.y, 0};
  roll_ = sum.z * rotationInfluence;
  if (offset_ == Vec3{} && roll_ == 0) return;
  GameObject* cam = Camera().get();
  if (!cam) return;
  Transform& t = cam->transform;
  restPosition_ = t.localPosition;
  restRotation_ = t.localRotation;
  t.localPosition += offset_;
  t.localRotation += roll_;
  // Read back from the transform, so that RemoveOffset can compare for exact equality.
  shakenPosition_ = t.localPosition;
  shakenRotation_ = t.localRotation;
  shaken_ = cam;
}

void CameraShaker::RemoveOffset() {
  GameObject* cam = shaken_.get();
  // Cleared first, which makes a repeated call do nothing.
  shaken_ = nullptr;
  if (!cam) return;
  Transform& t = cam->transform;
  // A camera moved since the shake (a follow after this one) already stands at its new rest.
  if (t.localPosition == shakenPosition_) t.localPosition = restPosition_;
  if (t.localRotation == shakenRotation_) t.localRotation = restRotation_;
}

void CameraShaker::OnDisable() { RemoveOffset(); }

void CameraShaker::OnDestroy() {
  RemoveOffset();
  if (g_instance.get() == this) g_instance = nullptr;
}

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register([] { g_instance = nullptr; });
}  // namespace

}  // namespace noctel
