/*
 * Converts points between screen pixels and the world, and picks the main camera. The two pixel
 * conversions undo each other: one centres, scales, turns and shifts, and the other takes those
 * steps back in reverse order. The viewport forms rescale 0..1 to pixels or back and leave the
 * rest to them.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/render/Screen.h"

namespace noctel {

NOCTEL_REGISTER(Camera)

namespace {
Vec2 Rotate(Vec2 p, float degrees) {
  if (degrees == 0) return p;
  float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}
}  // namespace

Camera* Camera::main() {
  // Asked several times a frame: the few cameras are searched, not every object's tag.
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c->enabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return Screen::aspect(); }
float Camera::unitsPerPixel() const {
  // Height alone sets the scale, so a wider screen shows more world. Size 5 on 1000 rows gives
  // 0.01 units per pixel.
  return 2 * orthographicSize / static_cast<float>(Screen::height());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  float k = unitsPerPixel();
  Vec2 offset{(screen.x - Screen::width() * 0.5f) * k, (screen.y - Screen::height() * 0.5f) * k};
  Transform& t = transform();
  Vec3 cam = t.position();
  Vec2 w = Rotate(offset, t.rotation());
  return {cam.x + w.x, cam.y + w.y, cam.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Transform& t = transform();
  Vec3 cam = t.position();
  // The shift comes before the turn, because the camera rotates about its own position and not the
  // world's origin.
  Vec2 local = Rotate({world.x - cam.x, world.y - cam.y}, -t.rotation());
  float k = unitsPerPixel();
  return {local.x / k + Screen::width() * 0.5f, local.y / k + Screen::height() * 0.5f,
          world.z - cam.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  return ScreenToWorldPoint({v.x * Screen::width(), v.y * Screen::height(), v.z});
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 s = WorldToScreenPoint(world);
  return {s.x / Screen::width(), s.y / Screen::height(), s.z};
}

}  // namespace noctel
