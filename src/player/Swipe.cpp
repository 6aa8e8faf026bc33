#include "player/Swipe.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/UISystem.h"
#include "player/PlayerMotor.h"

namespace noctel {

NOCTEL_REGISTER(Swipe)

void Swipe::Start() {
  if (swiper) swiperInstant = Instantiate(swiper, transform().position());
  allowSwipe = true;
}

Vec2 Swipe::TouchWorldPoint() {
  Vec2 screen = Input::GetTouch(0).position;
  Camera* cam = Camera::main();
  if (!cam) return screen;
  return cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
}

void Swipe::Update() {
  ArrowKeys();
  if (Input::touchCount() <= 0) return;
  switch (Input::GetTouch(0).phase) {
    case TouchPhase::Began:
      touchPosStart = TouchWorldPoint();
      Debug::Log("Initial touch, called once");
      // A touch that goes down on a shown panel or a button belongs to it: it walks no one.
      stopTouch = OnInterface(Input::GetTouch(0).position);
      break;
    case TouchPhase::Moved:
      DirectionSwipe();
      break;
    case TouchPhase::Ended:
      stopTouch = true;
      break;
    case TouchPhase::Stationary:
    case TouchPhase::Canceled:
      break;
  }
}

bool Swipe::OnInterface(Vec2 screen) {
  World* w = gameObject().world();
  UISystem* ui = w ? w->GetSystem<UISystem>() : nullptr;
  return ui && ui->Raycast(screen) != nullptr;
}

void Swipe::DirectionSwipe() {
  if (!allowSwipe) return;
  currentTouchPos = TouchWorldPoint();
  if (swiperInstant)
    swiperInstant->transform.SetPosition({currentTouchPos.x, currentTouchPos.y, 0});
  Vec2 d = currentTouchPos - touchPosStart;
  if (stopTouch) return;
  PlayerMotor* motor = PlayerMotor::playerMotor.get();
  // The four tests are independent: a diagonal drag may fire a horizontal and a vertical step.
  if (d.x < -swipeRange) {
    stopTouch = true;
    swipeDirection = SwipeDirection::left;
    if (motor) motor->GoLeft();
  }
  if (d.x > swipeRange) {
    stopTouch = true;
    swipeDirection = SwipeDirection::right;
    if (motor) motor->GoRight();
  }
  if (d.y < -swipeRange) {
    stopTouch = true;
    swipeDirection = SwipeDirection::down;
    if (motor) motor->GoDown();
  }
  if (d.y > swipeRange) {
    stopTouch = true;
    swipeDirection = SwipeDirection::up;
    if (motor) motor->GoUp();
  }
}

// The desktop's arrow keys: one press, one step, under the same switch as swipes.
void Swipe::ArrowKeys() {
  if (!allowSwipe) return;
  PlayerMotor* motor = PlayerMotor::playerMotor.get();
  if (!motor) return;
  // The arrows steer now, not the menus' focus.
  if (World* w = gameObject().world())
    if (auto* ui = w->GetSystem<UISystem>()) ui->ClaimArrows();
  if (Input::GetKeyDown(KeyCode::LeftArrow)) {
    swipeDirection = SwipeDirection::left;
    motor->GoLeft();
  }
  if (Input::GetKeyDown(KeyCode::RightArrow)) {
    swipeDirection = SwipeDirection::right;
    motor->GoRight();
  }
  if (Input::GetKeyDown(KeyCode::DownArrow)) {
    swipeDirection = SwipeDirection::down;
    motor->GoDown();
  }
  if (Input::GetKeyDown(KeyCode::UpArrow)) {
    swipeDirection = SwipeDirection::up;
    motor->GoUp();
  }
}

}  // namespace noctel
