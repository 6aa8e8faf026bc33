/*
 * Measures the straight line from a mark, latePos, to the walker each frame and stamps a print
 * once it reaches distanceStep. A print moves the mark and swaps the foot. When timeLeft runs out
 * first, the mark moves up to the walker without a print.
 */
#include "player/StepFader.h"

namespace noctel {

NOCTEL_REGISTER(StepFader)

void StepFader::Start() {
  latePos = transform().position().xy();
  foot = Foot::right;
}

void StepFader::Update() {
  currentPos = transform().position().xy();
  distance = Vec2::Distance(latePos, currentPos);
  if (distance >= distanceStep) {
    timeLeft = timerSteps;
    if (makeVisualSteps && stepsFoot) {
      Vec3 p = transform().position();
      GameObject* print = Instantiate(stepsFoot, p, 0);
      stepFootInst = print;
      spriteFeets.clear();
      if (print)
        for (SpriteRenderer* s : print->GetComponentsInChildren<SpriteRenderer>(true))
          if (&s->gameObject() != print) spriteFeets.push_back(s);
      bool right = foot == Foot::right;
      if (spriteFeets.size() >= 2) {
        spriteFeets[0]->SetEnabled(right);
        spriteFeets[1]->SetEnabled(!right);
      }
      foot = right ? Foot::left : Foot::right;
      if (print) print->transform.SetRotation(transform().rotation());
      latePos = currentPos;
    }
  }
  // With the defaults, a walker at 0.8 units a second is only 0.8 away when the second ends, so it
  // leaves no print.
  timeLeft -= Time::deltaTime();
  if (timeLeft <= 0) {
    timeLeft = timerSteps;
    latePos = currentPos;
  }
}

}  // namespace noctel
