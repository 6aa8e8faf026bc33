/*
 * Keeps the mark, the countdown and the next foot from one frame to the next. Start overwrites
 * latePos and foot, whatever they held before.
 */
#pragma once
// Lets a walker (a zombie, say) leave alternating footprints, one every distanceStep of travel
// made within timerSteps seconds, while makeVisualSteps is on.
#include <vector>

#include "platform/Reflection.h"
#include "platform/SceneFile.h"
#include "platform/render/SpriteRenderer.h"

namespace noctel {

class StepFader : public Component {
  NOCTEL_COMPONENT(StepFader)
 public:
  enum class Foot { left = 0, right = 1 };

  PrefabRef stepsFoot;
  float timerSteps = 1;
  float distanceStep = 1;
  Foot foot = Foot::right;
  // Begins at 0, so the first Update normally runs it out, refills it from timerSteps and sets the
  // mark again.
  float timeLeft = 0;
  Vec2 latePos;
  Vec2 currentPos;
  float distance = 0;
  Ref<GameObject> stepFootInst;
  bool makeVisualSteps = false;
  // Child renderers of the newest print, without one on its root. Index 0 is shown for a right
  // step and index 1 for a left one, so the order of the prefab's children matters.
  std::vector<Ref<SpriteRenderer>> spriteFeets;

  bool GetMakeVisualSteps() const { return makeVisualSteps; }
  void SetMakeVisualSteps(bool on) { makeVisualSteps = on; }

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<StepFader>& t) {
    t.Field("stepsFoot", &StepFader::stepsFoot)
        .Field("timerSteps", &StepFader::timerSteps)
        .Field("distanceStep", &StepFader::distanceStep)
        .Field("foot", &StepFader::foot)
        .Field("timeLeft", &StepFader::timeLeft)
        .Field("latePos", &StepFader::latePos)
        .Field("currentPos", &StepFader::currentPos)
        .Field("distance", &StepFader::distance)
        .Field("stepFootInst", &StepFader::stepFootInst)
        .Field("makeVisualSteps", &StepFader::makeVisualSteps)
        .Field("spriteFeets", &StepFader::spriteFeets);
  }
};

}  // namespace noctel

NOCTEL_ENUM_NAMES(noctel::StepFader::Foot, "left", "right")
