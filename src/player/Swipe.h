#pragma once
// Steers the player by swipes: touch 0 is followed in world points and, once it has travelled
// farther than swipeRange on one axis, the motor takes one step. One touch fires once. On the
// desktop the arrow keys step the same way.
#include "platform/Reflection.h"
#include "platform/SceneFile.h"
#include "ui/Steering.h"

namespace noctel {

class Swipe : public Component, public Steering {
  NOCTEL_COMPONENT(Swipe)
 public:
  enum class SwipeDirection { left = 0, right = 1, up = 2, down = 3 };

  PrefabRef swiper;
  float swipeRange = 0.5f;
  Ref<GameObject> swiperInstant;
  Vec2 touchPosStart;
  Vec2 currentTouchPos;
  bool stopTouch = false;
  SwipeDirection swipeDirection = SwipeDirection::left;
  bool allowSwipe = false;

  bool GetAllowSwipe() const override { return allowSwipe; }
  void SetAllowSwipe(bool allow) override { allowSwipe = allow; }

  void DirectionSwipe();

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<Swipe>& t) {
    t.Field("swiper", &Swipe::swiper)
        .Field("swipeRange", &Swipe::swipeRange)
        .Field("swiperInstant", &Swipe::swiperInstant)
        .Field("touchPosStart", &Swipe::touchPosStart)
        .Field("currentTouchPos", &Swipe::currentTouchPos)
        .Field("stopTouch", &Swipe::stopTouch)
        .Field("swipeDirection", &Swipe::swipeDirection)
        .Field("allowSwipe", &Swipe::allowSwipe);
  }

 private:
  void ArrowKeys();
  static Vec2 TouchWorldPoint();
  bool OnInterface(Vec2 screen);
};

}  // namespace noctel

NOCTEL_ENUM_NAMES(noctel::Swipe::SwipeDirection, "left", "right", "up", "down")
