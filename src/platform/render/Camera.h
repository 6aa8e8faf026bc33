#pragma once
// The orthographic camera looking down the z axis at the level. The main camera is the first
// enabled Camera on an active object tagged "MainCamera". Screen points are pixels from the
// lower-left corner; world points are level units.
#include "platform/GameObject.h"
#include "platform/Reflection.h"

namespace noctel {

class Camera : public Component {
  NOCTEL_COMPONENT(Camera)
 public:
  float orthographicSize = 5;  // half the visible height, in world units
  Color backgroundColor = Color::black();

  static Camera* main();

  // z of the result is the camera's z plus the screen point's z (its distance from the camera).
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // World units per screen pixel.
  float unitsPerPixel() const;

  static void Reflect(TypeBuilder<Camera>& t) {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor);
  }
};

}  // namespace noctel
