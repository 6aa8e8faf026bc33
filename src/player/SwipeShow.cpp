/*
 * Alternates between a pause and a drag. Once timeLeftBeforeSwipe has run out, the hand moves
 * towards the second anchor each frame; within 0.2 units of it, the hand jumps back to the first
 * anchor and the pause is refilled.
 */
#include "player/SwipeShow.h"

#include "platform/render/Camera.h"
#include "platform/render/TrailRenderer.h"

namespace noctel {

NOCTEL_REGISTER(SwipeShow)

void SwipeShow::Start() {
  if (!handCursor) return;
  handrect = handCursor->GetComponent<RectTransform>();
  handSkel = handCursor->GetComponent<SkeletonGraphic>();
}

void SwipeShow::Update() {
  Vec3 own = transform().position();
  // This object's own position is read as a screen point and turned into a world point for the
  // trail object. Without a camera, pos keeps its last value.
  if (Camera* cam = Camera::main()) pos = cam->ScreenToWorldPoint({own.x, own.y, 0}).xy();
  if (swiper) swiper->transform.SetPosition({pos.x, pos.y, swiper->transform.position().z});

  timeLeftBeforeSwipe -= Time::deltaTime();
  // The timer goes on falling below zero during the drag, which keeps this test open until the
  // release refills it.
  if (timeLeftBeforeSwipe > 0) return;
  // Without a hand or both anchors there is nothing to demonstrate.
  if (!handCursor || swiperRefPos < 0 || static_cast<size_t>(swiperRefPos) + 1 >= swiperPos.size())
    return;
  RectTransform* from = swiperPos[static_cast<size_t>(swiperRefPos)].get();
  RectTransform* to = swiperPos[static_cast<size_t>(swiperRefPos) + 1].get();
  if (!from || !to) return;

  TrailRenderer* trail = swiper ? swiper->GetComponent<TrailRenderer>() : nullptr;
  if (trail) trail->SetEnabled(true);
  Transform& hand = handCursor->transform;
  Vec3 h = hand.position();
  Vec3 t = to->transform().position();
  if (Vec2::Distance(h.xy(), t.xy()) > 0.2f) {
    if (handSkel) handSkel->state().SetAnimation(0, "clicHold", false);
    // At 300 units a second and 60 frames a second, the hand moves 5 units a frame; MoveTowards
    // stops at the target instead of passing it.
    Vec3 next = Vec3::MoveTowards(h, {t.x, t.y, h.z}, swipeSpeed * Time::deltaTime());
    hand.SetPosition(next);
  } else {
    timeLeftBeforeSwipe = timerBewteenSwipes;
    if (trail) trail->SetEnabled(false);
    if (handSkel) handSkel->state().SetAnimation(0, "clicRelease", false);
    Vec3 start = from->transform().position();
    hand.SetPosition({start.x, start.y, h.z});
  }
}

}  // namespace noctel
