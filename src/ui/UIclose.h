#pragma once
// Closes a set of interface objects when its own button is pressed: deactivates them
// (setActiveFalse) or moves them far off the screen, and remembers that it was pressed.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reflection.h"

namespace noctel {

class UIclose : public Component {
  NOCTEL_COMPONENT(UIclose)
 public:
  static constexpr Vec3 kHiddenPosition{-999, -99, 0};

  std::vector<Ref<GameObject>> targetUI;
  bool setActiveFalse = false;
  // True once ClosePanel has run; a trigger action waits on it to learn its panel was closed.
  bool close = false;

  void Start() override;
  void ClosePanel();

  static void Reflect(TypeBuilder<UIclose>& t) {
    t.Field("targetUI", &UIclose::targetUI)
        .Field("setActiveFalse", &UIclose::setActiveFalse)
        .Field("close", &UIclose::close)
        .Op("ClosePanel", &UIclose::ClosePanel);
  }
};

}  // namespace noctel
