#pragma once
// Marks a button as the way back: Escape (the phone's back button) presses it. Of the ones a tap
// could press now (on the screen, not covered), the UI presses the one shown last, then the one
// drawn on top: the newest open panel's way back wins over the screen's own.
#include <cstdint>

#include "platform/GameObject.h"
#include "platform/Reflection.h"

namespace noctel {

class BackButton : public Component {
  NOCTEL_COMPONENT(BackButton)
 public:
  uint64_t shownAt() const { return shownAt_; }
  void OnEnable() override;

  static void Reflect(TypeBuilder<BackButton>&) {}

 private:
  uint64_t shownAt_ = 0;  // the frame it was last activated
};

}  // namespace noctel
