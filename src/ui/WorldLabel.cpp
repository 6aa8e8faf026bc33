/*
 * Start and LateUpdate both run Place, which turns the target's world position into a canvas
 * position, after the frame's updates have moved things.
 */
#include "ui/WorldLabel.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace noctel {

NOCTEL_REGISTER(WorldLabel)

void WorldLabel::Place() {
  if (!target) {
    // The label of something no longer there has nothing left to say.
    if (placed_) gameObject().SetActive(false);
    return;
  }
  auto* rt = GetComponent<RectTransform>();
  Camera* cam = Camera::main();
  if (!rt || !cam) return;
  placed_ = true;
  Vec3 screen = cam->WorldToScreenPoint(target->transform.position() + Vec3{offset.x, offset.y, 0});
  const Canvas* canvas = GetComponentInParent<Canvas>();
  // Screen pixels become canvas units: at a scale of 2, x 400 becomes 200.
  const float s = canvas ? canvas->scaleFactor() : 1.f;
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetAnchoredPosition({screen.x / s, screen.y / s});
}

}  // namespace noctel
