#pragma once
// A 2D point light: an additive glow of its colour around its object, fading to nothing at
// `radius` world units. `intensity` scales it (0 = off; above 1 the glow saturates).
#include "platform/GameObject.h"
#include "platform/Reflection.h"

namespace noctel {

class Light2D : public Component {
  NOCTEL_COMPONENT(Light2D)
 public:
  float intensity = 1;
  Color color = Color::white();
  float radius = 2;

  static void Reflect(TypeBuilder<Light2D>& t) {
    t.Field("intensity", &Light2D::intensity)
        .Field("color", &Light2D::color)
        .Field("radius", &Light2D::radius);
  }
};

}  // namespace noctel
