#pragma once
// A zombie's lethal touch, on a trigger area that is a child of the zombie: the player or a
// person to rescue entering it loses their Life. Every touch of the player also reports the
// death, with the name of the zombie's object, to analytics.
#include <string>

#include "platform/Reflection.h"

namespace noctel {

class Kill : public Component {
  NOCTEL_COMPONENT(Kill)
 public:
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<Kill>&) {}

 private:
  std::string ZombieName() const;
};

}  // namespace noctel
