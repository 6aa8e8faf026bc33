#pragma once
// The tutorial's demonstrating hand: it presses, drags from one anchor to the next and
// releases, again and again, with a trail behind it.
#include <vector>

#include "platform/Reflection.h"
#include "platform/services/SkeletonGraphic.h"
#include "platform/ui/RectTransform.h"

namespace noctel {

class SwipeShow : public Component {
  NOCTEL_COMPONENT(SwipeShow)
 public:
  Ref<GameObject> handCursor;
  Vec2 pos;
  Ref<GameObject> swiper;
  std::vector<Ref<RectTransform>> swiperPos;
  float timerBewteenSwipes = 1;
  float swipeSpeed = 300;
  float timeLeftBeforeSwipe = 0;
  Ref<RectTransform> handrect;
  int swiperRefPos = 0;
  Ref<SkeletonGraphic> handSkel;

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<SwipeShow>& t) {
    t.Field("handCursor", &SwipeShow::handCursor)
        .Field("pos", &SwipeShow::pos)
        .Field("swiper", &SwipeShow::swiper)
        .Field("swiperPos", &SwipeShow::swiperPos)
        .Field("timerBewteenSwipes", &SwipeShow::timerBewteenSwipes)
        .Field("swipeSpeed", &SwipeShow::swipeSpeed)
        .Field("timeLeftBeforeSwipe", &SwipeShow::timeLeftBeforeSwipe)
        .Field("handrect", &SwipeShow::handrect)
        .Field("swiperRefPos", &SwipeShow::swiperRefPos)
        .Field("handSkel", &SwipeShow::handSkel);
  }
};

}  // namespace noctel
